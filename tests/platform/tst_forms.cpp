// The forms layer: load on reference, fresh reload, modal display, key
// preview with write-back, twips, the Close item, and the end of the program.

#include "forms/Forms.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/win32/Win32.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Runs a small probe form through the forms layer and checks what its handlers saw and how the Qt
// window stands afterwards. form<T>() loads a form on its first reference and Unload<T>() ends it;
// frmProbe notes its loads, unloads, resizes and keys in a Counts that outlives the window. init()
// zeroes that Counts before every test function and table row, so the numbers compared belong to
// one run. Apart from the timer test, each test makes a TestApp before it refers to a form. Form
// sizes are given in twips, 15 to the pixel at 96 dpi.
struct Counts {
    int loads = 0, unloads = 0, resizes = 0;
    QList<qint16> keys;
};

// A window that records what happens to it.
class frmProbe : public platform::Form {
public:
    // The design size is in twips: 3000 by 1500 is 200 by 100 pixels at 96 dpi. The edit box is
    // placed in pixels, as Qt counts them.
    frmProbe() {
        edit.setGeometry(0, 0, 100, 20);
        setDesignClientSize(3000, 1500);
    }
    // Static because form<frmProbe>() makes the window without arguments, so a test could not hand
    // it the counts before Form_Load runs. It must be set before the first reference, or the
    // handlers would write through null.
    static inline Counts* counts = nullptr;
    QString state = QStringLiteral("design");
    // A member and a child of the window at once: members are destroyed before the QObject base
    // deletes its children, so the box has left the child list by then and is not deleted twice.
    QLineEdit edit{this};
    // What the key handler writes back for a key; absent: the key unchanged.
    QHash<qint16, qint16> rewrite;

protected:
    void Form_Load() override {
        ++counts->loads;
        state = QStringLiteral("loaded");
    }
    void Form_Unload(qint16&) override { ++counts->unloads; }
    void Form_Resize() override { ++counts->resizes; }
    // The key is noted as typed, before it is replaced through the reference. With 115 mapped to
    // 83, a typed s is recorded as 115 and goes back as 83, S.
    void Form_KeyPress(qint16& key) override {
        counts->keys << key;
        key = rewrite.value(key, key);
    }
};

} // namespace

class tst_forms : public QObject {
    Q_OBJECT
private slots:
    void init() {
        frmProbe::counts = &counts;
        counts = {};
    }
    void referenceLoadsOnceWithoutShowing();
    void shortTimerTicksOnEachSecond();
    void unloadThenReferenceLoadsFresh();
    void unloadDuringOwnUnloadIsIgnored();
    void modalShowReturnsOnUnloadOrHide();
    void keysOnFocusedButton_data();
    void keysOnFocusedButton();
    void keyPreviewWritesBack_data();
    void keyPreviewWritesBack();
    void twipsFollowDpi_data();
    void twipsFollowDpi();
    void absurdSizesSaturate();
    void closeRefusedWithoutCloseItem();
    void dialogWithoutButtonsOffersNone();
    void windowStateRaisesResize();
    void programEndsWhenLastWindowUnloaded();
    void titleBar_data();
    void titleBar();
    void escClicksTheCancelButton();
    void sizeableBorderFollowsTheUser();
    void fittingIntoTheFrameIsNoResize();
    void startsCentredOnTheScreen();
    void thickFrameGrowsTheOuterRectangle_data();
    void thickFrameGrowsTheOuterRectangle();

private:
    Counts counts;
};

void tst_forms::referenceLoadsOnceWithoutShowing() {
    TestApp t;
    frmProbe& a = form<frmProbe>();
    frmProbe& b = form<frmProbe>();
    QCOMPARE(&a, &b);
    QCOMPARE(counts.loads, 1);
    // Form_Load sets this text, so the load handler has finished by the time the reference is
    // handed back.
    QCOMPARE(a.state, QStringLiteral("loaded"));
    QVERIFY(!a.isVisible());
    QVERIFY(isLoaded<frmProbe>());
}

void tst_forms::unloadThenReferenceLoadsFresh() {
    TestApp t;
    frmProbe& first = form<frmProbe>();
    first.setCaption(QStringLiteral("changed"));
    first.Show();
    // From here on first must not be used, as the window it refers to may be gone.
    Unload<frmProbe>();
    QCOMPARE(counts.unloads, 1);
    QVERIFY(!isLoaded<frmProbe>());
    Unload<frmProbe>(); // not loaded: nothing happens
    QCOMPARE(counts.unloads, 1);
    frmProbe& second = form<frmProbe>();
    QCOMPARE(counts.loads, 2);
    QVERIFY(second.Caption().isEmpty());
    QVERIFY(!second.isVisible());
}

void tst_forms::unloadDuringOwnUnloadIsIgnored() {
    TestApp t;
    struct frmSelf : platform::Form {
        int unloads = 0;
        void Form_Unload(qint16&) override {
            ++unloads;
            Unload<frmSelf>(); // the exit command does this from inside
        }
    };
    frmSelf& f = form<frmSelf>();
    QPointer<frmSelf> watch(&f);
    Unload<frmSelf>();
    // An unloaded window still exists until flushUnloaded(), so the count can be read here. It is
    // 1 because the nested Unload did not run the handler a second time.
    QCOMPARE(watch->unloads, 1);
    flushUnloaded();
    QVERIFY(watch.isNull());
}

void tst_forms::modalShowReturnsOnUnloadOrHide() {
    for (bool unload : {true, false}) {
        TestApp t;
        frmProbe& f = form<frmProbe>();
        // Has to be queued before Show: a modal Show does not return until the window is unloaded
        // or hidden, so the checks and the ending must come from the event loop running inside it.
        QTimer::singleShot(0, [&] {
            QVERIFY(f.isVisible());
            QVERIFY(f.isModal());
            unload ? Unload<frmProbe>() : f.Hide();
        });
        f.Show(platform::vbModal);
        // Both ways end the modal Show, but a hidden window stays loaded.
        QCOMPARE(isLoaded<frmProbe>(), !unload);
    }
}

void tst_forms::keysOnFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << false << 1;
    QTest::newRow("Enter of the keypad")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << false << 1;
    QTest::newRow("Enter held: one click only") << int(Qt::Key_Return) << 0 << true << 0;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << 0;
}

void tst_forms::keysOnFocusedButton() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, clicks);
    TestApp t;
    frmProbe& f = form<frmProbe>();
    f.KeyPreview = true; // Enter passes the window's key handler unchanged
    // Declared after t, the button is destroyed before it and takes itself off the window. A
    // window that went first would delete a child living on the stack.
    platform::CommandButton b(&f);
    b.Move(60, 1500, 975, 375);
    int clicked = 0;
    connect(&b, &QPushButton::clicked, [&] { ++clicked; });
    f.Show();
    b.setFocus();
    const auto mods = Qt::KeyboardModifiers(modifiers);
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    // Built by hand because QTest::keyClick cannot mark a press as a repeat. Press and release are
    // both sent, so the count is right whichever of them makes the click.
    QKeyEvent press(QEvent::KeyPress, key, mods, text, autoRepeat);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text, autoRepeat);
    QApplication::sendEvent(&b, &press);
    QApplication::sendEvent(&b, &release);
    QCOMPARE(clicked, clicks);
}

void tst_forms::keyPreviewWritesBack_data() {
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("rewritten"); // 0: consumed
    QTest::addColumn<QString>("received");
    QTest::newRow("upper-cased") << true << QChar('s') << QChar('S') << "S";
    QTest::newRow("unchanged") << true << QChar('x') << QChar('x') << "x";
    QTest::newRow("consumed") << true << QChar('q') << QChar(0) << "";
    // A rewrite to S is set up here too, but with KeyPreview off the window's handler is not asked
    // and the s arrives as typed.
    QTest::newRow("preview off") << false << QChar('s') << QChar('S') << "s";
}

void tst_forms::keyPreviewWritesBack() {
    QFETCH(bool, preview);
    QFETCH(QChar, typed);
    QFETCH(QChar, rewritten);
    QFETCH(QString, received);
    TestApp t;
    frmProbe& f = form<frmProbe>();
    f.KeyPreview = preview;
    // Character codes serve as keys: s to S is entered as 115 to 83, and the consumed q as 113 to
    // 0.
    f.rewrite.insert(qint16(typed.unicode()), qint16(rewritten.unicode()));
    f.Show();
    f.edit.setFocus();
    QTest::keyClicks(&f.edit, QString(typed));
    QCOMPARE(f.edit.text(), received);
    QCOMPARE(counts.keys.size(), preview ? 1 : 0); // seen once, not again by the parent
}

void tst_forms::twipsFollowDpi_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("buttonPx");
    QTest::addColumn<QPoint>("buttonAt");
    QTest::newRow("96 dpi") << 96.0 << QSize(65, 25) << QPoint(4, 100);
    // At 144 dpi a pixel is 10 twips: 975 by 375 makes 97.5 by 37.5, rounded to 98 by 38, and 60,
    // 1500 lands on 6, 150. At 96 dpi the same numbers are divided by 15.
    QTest::newRow("144 dpi") << 144.0 << QSize(98, 38) << QPoint(6, 150);
}

void tst_forms::twipsFollowDpi() {
    QFETCH(double, dpi);
    QFETCH(QSize, buttonPx);
    QFETCH(QPoint, buttonAt);
    TestApp t(dpi);
    frmProbe& f = form<frmProbe>();
    platform::CommandButton b(&f);
    b.Move(60, 1500, 975, 375);
    QCOMPARE(b.size(), buttonPx);
    QCOMPARE(b.pos(), buttonAt);
    // The width comes back as it was set and is not worked out from the pixels: at 144 dpi, 98
    // pixels would give 980.
    QCOMPARE(b.Width(), 975.f);
    f.setWidth(5190);
    f.setHeight(2660);
    f.setLeft(3405);
    f.setTop(3170);
    const double tpp = 1440 / dpi;
    QCOMPARE(f.width(), qRound(5190 / tpp)); // no frame offscreen: outer == client
    QCOMPARE(f.pos(), QPoint(qRound(3405 / tpp), qRound(3170 / tpp)));
    QCOMPARE(f.Left(), 3405.f); // read back as set
    // The test screen is 800 pixels wide, which is 12000 twips at 96 dpi and 8000 at 144.
    QCOMPARE(t.app().ScreenWidth(), float(800 * tpp));
}

void tst_forms::absurdSizesSaturate() {
    TestApp t;
    frmProbe& f = form<frmProbe>();
    // 3e38 twips are about 2e37 pixels, far outside int, and converting such a value to int is
    // undefined in C++. The pixel size has to be limited first, while Width still returns the
    // value as set.
    f.setWidth(3e38f);
    f.setLeft(-3e38f);
    QVERIFY(f.width() > 0);
    QCOMPARE(f.Width(), 3e38f);
}

void tst_forms::closeRefusedWithoutCloseItem() {
    TestApp t;
    QCloseEvent request;
    form<frmProbe>().Show(); // with its Close item, a close request unloads
    QCoreApplication::sendEvent(&form<frmProbe>(), &request);
    QVERIFY(!isLoaded<frmProbe>());

    frmProbe& f = form<frmProbe>();
    f.Show();
    QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(platform::DeleteMenu(platform::GetSystemMenu(&f, 0), platform::SC_CLOSE,
                                 platform::MF_BYCOMMAND));
    // Taking away the Close item takes the title bar's button too. Qt hides a shown widget when
    // its window flags change, so the next check makes sure that the window is visible again.
    QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(f.isVisible());
    QCoreApplication::sendEvent(&f, &request);
    QVERIFY(isLoaded<frmProbe>());
    // The one unload is that of the first window; the refused request did not run Form_Unload.
    QCOMPARE(counts.unloads, 1);
}

void tst_forms::dialogWithoutButtonsOffersNone() {
    // The title bar's boxes reach the window manager as the design has them
    // (hints of its own); a close request it sends anyway does nothing.
    TestApp t;
    frmProbe& f = form<frmProbe>();
    f.setMinButton(false);
    f.setMaxButton(false);
    platform::DeleteMenu(platform::GetSystemMenu(&f, 0), platform::SC_CLOSE,
                         platform::MF_BYCOMMAND);
    f.Show();
    QVERIFY(!f.hasCloseItem());
    QVERIFY(!(f.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                 Qt::WindowMaximizeButtonHint)));
    QCloseEvent request;
    QCoreApplication::sendEvent(&f, &request);
    QVERIFY(isLoaded<frmProbe>() && f.isVisible());
}

void tst_forms::windowStateRaisesResize() {
    TestApp t;
    frmProbe& f = form<frmProbe>();
    f.Show();
    QCOMPARE(counts.resizes, 1); // the first show
    f.setWindowState(platform::vbMinimized);
    QCOMPARE(f.WindowState(), platform::vbMinimized);
    f.setWindowState(platform::vbNormal);
    QCOMPARE(f.WindowState(), platform::vbNormal);
    // The first show, the minimising and the restoring count one resize each.
    QCOMPARE(counts.resizes, 3);
}

void tst_forms::programEndsWhenLastWindowUnloaded() {
    TestApp t;
    struct frmOther : platform::Form {};
    form<frmProbe>();
    form<frmOther>();
    Unload<frmProbe>();
    // Lets the event loop run, so that an end announced too early would be counted. Neither form
    // is shown: being loaded is enough to keep the program going.
    QTest::qWait(5);
    QCOMPARE(t.ended, 0);
    Unload<frmOther>();
    QTRY_COMPARE(t.ended, 1);
}

void tst_forms::titleBar_data() {
    QTest::addColumn<int>("border");
    QTest::addColumn<bool>("controlBox");
    QTest::addColumn<bool>("buttons"); // minimise and maximise
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("titled");
    QTest::addColumn<bool>("systemMenu");
    QTest::newRow("plain window") << platform::vbFixedSingle << true << true << "ゆらね" << true
                                  << true;
    QTest::newRow("no system menu, a caption")
        << platform::vbFixedSingle << false << false << "ﾌｧｲﾙ名を入力してください" << true << false;
    // A title bar needs a border and something to put in it: a control box, a button or a caption.
    // With all three missing the window is frameless, although it has a dialog border.
    QTest::newRow("no system menu, no caption, no buttons")
        << platform::vbFixedDialog << false << false << "" << false << false;
    QTest::newRow("no system menu, buttons only")
        << platform::vbFixedSingle << false << true << "" << true << false;
    QTest::newRow("no border") << platform::vbBSNone << true << true << "Main" << false << false;
}

void tst_forms::titleBar() {
    QFETCH(int, border);
    QFETCH(bool, controlBox);
    QFETCH(bool, buttons);
    QFETCH(QString, caption);
    QFETCH(bool, titled);
    QFETCH(bool, systemMenu);
    TestApp t;
    frmProbe& f = form<frmProbe>();
    f.setBorderStyle(border);
    f.setControlBox(controlBox);
    f.setMinButton(buttons);
    f.setMaxButton(buttons);
    f.setCaption(caption);
    f.Show();
    QCOMPARE(!(f.windowFlags() & Qt::FramelessWindowHint), titled);
    QCOMPARE(bool(f.windowFlags() & Qt::WindowSystemMenuHint), systemMenu);
    QCOMPARE(bool(f.windowFlags() & Qt::WindowCloseButtonHint), systemMenu);
    QVERIFY(f.isVisible());
    if (caption.isEmpty() && !titled) { // a caption given later brings the title bar
        // The window is already on the screen here, so it has to stay visible while its border and
        // title bar change.
        f.setBorderStyle(platform::vbFixedSingle);
        f.setCaption(QStringLiteral("later"));
        QVERIFY(!(f.windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(f.isVisible());
    }
}

void tst_forms::escClicksTheCancelButton() {
    TestApp t;
    frmProbe& f = form<frmProbe>();
    platform::CommandButton cancel(&f);
    int clicks = 0;
    connect(&cancel, &QPushButton::clicked, [&] { ++clicks; });
    f.Show();
    f.edit.setFocus();
    QTest::keyClick(&f.edit, Qt::Key_Escape);
    QCOMPARE(clicks, 0); // no cancel button yet
    f.setCancelButton(&cancel);
    QTest::keyClick(&f.edit, Qt::Key_Escape);
    QCOMPARE(clicks, 1);
    // Neither Shift+Esc nor Esc with the button disabled clicks, so the count stays at the 1 of
    // the plain Esc.
    QTest::keyClick(&f.edit, Qt::Key_Escape, Qt::ShiftModifier);
    cancel.setEnabled(false);
    QTest::keyClick(&f.edit, Qt::Key_Escape);
    QCOMPARE(clicks, 1);
}

void tst_forms::sizeableBorderFollowsTheUser() {
    TestApp t;
    frmProbe& f = form<frmProbe>();
    f.setBorderStyle(platform::vbSizable);
    f.setWidth(3000);
    f.Show();
    QCOMPARE(f.width(), 200);
    f.resize(300, f.height()); // as the window manager does for the user
    QCOMPARE(f.Width(), 4500.f);
    f.setWidth(1500);
    // The outer size, frame included: offscreen's frame, 2 pixels each side,
    // is 2 wider than the reference frame.
    QCOMPARE(f.frameGeometry().width(), 102);
    QVERIFY(f.maximumWidth() > 1000);
}

// Once the window manager's frame is known the client is fitted into it:
// the outer size stays, so the window's resize handler does not run.
void tst_forms::fittingIntoTheFrameIsNoResize() {
    TestApp t;
    frmProbe& f = form<frmProbe>();
    f.setWidth(3000);
    f.Show();
    QCOMPARE(counts.resizes, 1);
    const int before = f.width();
    f.move(f.pos() + QPoint(1, 1)); // the first move after framing
    QCoreApplication::processEvents();
    QCOMPARE(f.frameGeometry().width(), 202); // 2 beyond the reference frame
    QVERIFY(f.width() < before);
    QCOMPARE(counts.resizes, 1);
}

// Centred on the screen as the window is designed, also when its design
// size is set after the position; a window placed by hand stays put.
void tst_forms::startsCentredOnTheScreen() {
    TestApp t(96, QSize(1024, 768));
    frmProbe& f = form<frmProbe>();
    f.setStartUpPosition(platform::vbStartUpScreen);
    f.setDesignClientSize(3000, 1500);
    // The screen is 1024 * 15 = 15360 twips wide; for an outer width of 3000, Left is (15360 -
    // 3000) / 2 = 6180.
    QCOMPARE(f.Left(), (1024 * 15 - f.Width()) / 2);
    QCOMPARE(f.Top(), (768 * 15 - f.Height()) / 2);
    f.setStartUpPosition(platform::vbStartUpManual);
    f.setLeft(0);
    f.setDesignClientSize(1500, 1500);
    QCOMPARE(f.Left(), 0.f);
}

// The client area is what it is inside openbox's thin frame (1, 1, 20, 1)
// whatever frame the window manager draws: a thicker one grows the outer
// rectangle, and the centring measures with that; a thinner one keeps the
// stored outer size. Width and Height stay the stored size.
void tst_forms::thickFrameGrowsTheOuterRectangle_data() {
    QTest::addColumn<QMargins>("frame"); // left, top, right, bottom
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("outer");
    QTest::newRow("openbox") << QMargins(1, 20, 1, 1) << QSize(198, 79) << QSize(200, 100);
    QTest::newRow("xfwm4") << QMargins(5, 29, 5, 5) << QSize(198, 79) << QSize(208, 113);
    QTest::newRow("mutter") << QMargins(0, 37, 0, 0) << QSize(200, 79) << QSize(200, 116);
    QTest::newRow("none") << QMargins() << QSize(200, 100) << QSize(200, 100);
}

void tst_forms::thickFrameGrowsTheOuterRectangle() {
    QFETCH(QMargins, frame);
    QFETCH(QSize, client);
    QFETCH(QSize, outer);
    TestApp t(96, QSize(1024, 768));
    t.app().Forms.setFrameEstimate(frame);
    frmProbe& f = form<frmProbe>();
    f.setWidth(3000);
    f.setHeight(1500);
    f.centreOnScreen();
    QCOMPARE(f.size(), client);
    QCOMPARE(f.outerSize(), QSizeF(outer * 15));
    QCOMPARE(f.Width(), 3000.f);
    QCOMPARE(f.Height(), 1500.f);
    QCOMPARE(f.Left(), (1024 - outer.width()) * 15 / 2.f);
    QCOMPARE(f.Top(), (768 - outer.height()) * 15 / 2.f);
    // Placed by hand on one axis, it stays there; the other stays centred.
    f.setLeft(150);
    f.setHeight(3000);
    QCOMPARE(f.Left(), 150.f);
    QCOMPARE(f.Top(), (768 - outer.height() - 100) * 15 / 2.f);
    // Moved by the user, it stays where it was put.
    f.Show();
    f.move(f.pos() + QPoint(1, 1)); // the frame is known
    QCoreApplication::processEvents();
    f.move(40, 30);
    QCoreApplication::processEvents();
    f.setHeight(1500);
    QCOMPARE(f.Left(), 600.f);
    QCOMPARE(f.Top(), 450.f);
}

void tst_forms::shortTimerTicksOnEachSecond() {
    platform::Timer timer;
    QList<qint64> ticks;
    connect(&timer, &platform::Timer::Tick, [&] { ticks << QDateTime::currentMSecsSinceEpoch(); });
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // Even an interval of 1 ms gives one tick a second, which is why three ticks are allowed up to
    // 4 s.
    timer.setInterval(1);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 4000);
    // The first at once, then one on each wall-clock second, none between.
    QVERIFY(ticks[0] - start < 100);
    for (qsizetype i = 1; i < ticks.size(); ++i) {
        QVERIFY2(ticks[i] % 1000 < 100, qPrintable(QString::number(ticks[i] % 1000)));
        // The seconds must be consecutive, counted from ticks[1] because the first tick may come
        // at any point within a second. With ticks at 5400, 6003 and 7002 ms, i = 2 compares 7
        // with 6 + 2 - 1.
        QCOMPARE(ticks[i] / 1000, ticks[1] / 1000 + i - 1);
    }
    timer.setInterval(0);
    ticks.clear();
    // An interval of 0 stops the timer. The wait is longer than a second, so a timer still running
    // would tick at least once.
    QTest::qWait(1100);
    QVERIFY(ticks.isEmpty());
}

QTEST_MAIN(tst_forms)
#include "tst_forms.moc"
