// The version box: its controls and texts, the version built from the
// application's numbers, its keys and mouse buttons, and its modal display.

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmAbout.h"
#include "forms/frmMain.h"
#include "platform/forms/Fonts.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"
#include "support/Twips.h"

#include <QTest>
#include <QTimer>

namespace {

const QString noSysInfo = QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません");

// Runs fn once the modal loop that the next statement opens is running.
void whenOpen(std::function<void()> fn) {
    // A zero timer fires only when an event loop next runs, so fn waits until the blocking call
    // that follows has started its modal loop. Callers capture locals by reference, which holds
    // because that call does not return before fn has closed the box.
    QTimer::singleShot(0, qApp, std::move(fn));
}

} // namespace

// Each test builds its own TestApp before it touches a form, then loads forms through form<T>().
// Where a slot with the same name and _data exists, Qt Test runs the test once for each of its
// rows.
class tst_about : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each row, so that no setting stored earlier carries over.
    void init() { writeSettingsFile({}); }
    void controls_data();
    void controls();
    void setUpAtLoad();
    void versionTexts_data();
    void versionTexts();
    void keys_data();
    void keys();
    void clicks_data();
    void clicks();
    void iconButtons_data();
    void iconButtons();
    void rightButtonAgainStartsAgain();
    void cmdAboutIsModal();
    void playbackWaitsWhileOpen();
};

void tst_about::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("place");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // Places are left, top, width and height in twips, 15 to the pixel: 1320, 120 is pixel 88, 8.
    QTest::newRow("lblTitle(0)") << "lblTitle0" << QRectF(1320, 120, 1695, 315) << "ＭＳ 明朝"
                                 << 15.75 << true << false;
    QTest::newRow("lblVersion(0)")
        << "lblVersion0" << QRectF(1035, 480, 1890, 240) << "ＭＳ ゴシック" << 12.0 << true << true;
    QTest::newRow("lblVersion(1)")
        << "lblVersion1" << QRectF(1950, 720, 1500, 240) << "ＭＳ ゴシック" << 12.0 << true << true;
    QTest::newRow("lblCopyright") << "lblCopyright" << QRectF(2430, 1080, 945, 195) << "ＭＳ 明朝"
                                  << 9.75 << false << true;
}

void tst_about::controls() {
    QFETCH(QString, name);
    QFETCH(QRectF, place);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    TestApp t;
    frmAbout& f = form<frmAbout>();
    // Rows name their control because no form exists yet when the rows are built. A name without
    // an entry here makes value() return a null pointer, which is dereferenced just below, so a
    // new row needs an entry too.
    const QHash<QString, platform::Label*> labels{{"lblTitle0", &f.lblTitle[0]},
                                                  {"lblVersion0", &f.lblVersion[0]},
                                                  {"lblVersion1", &f.lblVersion[1]},
                                                  {"lblCopyright", &f.lblCopyright}};
    const platform::Label& l = *labels.value(name);
    QCOMPARE(twips(l), sizedToText(l, place));
    // Compared through StandInFamily, so that the check holds for whatever family the platform
    // layer puts in place of the one named in the row.
    QCOMPARE(l.font().family(), platform::StandInFamily(family));
    QCOMPARE(l.font().pointSizeF(), points);
    QCOMPARE(l.font().bold(), bold);
    QCOMPARE(l.font().italic(), italic);
    QVERIFY(!l.autoFillBackground());
    // Every text shows whole inside the box.
    QVERIFY(f.rect().contains(l.geometry()));
}

void tst_about::setUpAtLoad() {
    TestApp t;
    frmAbout& f = form<frmAbout>();
    QCOMPARE(f.Caption(), QStringLiteral("Version 情報"));
    QVERIFY(!f.hasCloseItem());
    QVERIFY(f.KeyPreview);
    QCOMPARE(f.font().family(), platform::StandInFamily(QStringLiteral("ＭＳ ゴシック")));
    QCOMPARE(f.lblTitle[0].Caption(), QStringLiteral("ゆらね"));
    QCOMPARE(f.lblCopyright.Caption(), t.app().LegalCopyright);
    QCOMPARE(twips(f.lblIco), QRectF(60, 60, 855, 855));
    QCOMPARE(f.lblIco.palette().color(QPalette::Window), QColor(0, 128, 128));
    QCOMPARE(twips(f.imgYRN), QRectF(240, 240, 480, 480));
    // Both sides are converted to one format because QImage's comparison also looks at the pixel
    // format: equal pixels stored differently would count as different.
    QCOMPARE(f.imgYRN.Picture().toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(":/icons/yrne-32.png").convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(twips(f.Label1), QRectF(60, 990, 3390, 45));
    // Centred on the 800 x 600 screen (12000 x 9000 twips).
    QCOMPARE(f.Left() + f.Width() / 2, 6000.0f);
    QCOMPARE(f.Top() + f.Height() / 2, 4500.0f);
}

void tst_about::versionTexts_data() {
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("shown");
    QTest::newRow("minor 50") << 50 << "(0.50.1018)";
    // Minor goes in without padding: 5 gives 0.5, not 0.05.
    QTest::newRow("minor 5") << 5 << "(0.5.1018)";
}

void tst_about::versionTexts() {
    QFETCH(int, minor);
    QFETCH(QString, shown);
    TestApp t;
    // Set before form<frmAbout>() loads the box, so that texts built during loading see the row's
    // number.
    t.app().Minor = minor;
    frmAbout& f = form<frmAbout>();
    QCOMPARE(f.lblVersion[1].Caption(), shown);
    // The first label does not follow Minor: in the row with 5 it still reads 0.50β.
    QCOMPARE(f.lblVersion[0].Caption(), QStringLiteral("Version 0.50β"));
}

void tst_about::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << true;
    QTest::newRow("A") << int(Qt::Key_A) << false;
    QTest::newRow("X") << int(Qt::Key_X) << false;
    QTest::newRow("space") << int(Qt::Key_Space) << false;
}

void tst_about::keys() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    TestApp t;
    frmAbout& f = form<frmAbout>();
    f.Show();
    QTest::keyClick(&f, Qt::Key(key));
    // A closing key has unloaded the form by now, so the check asks isLoaded and no longer uses
    // the reference.
    QCOMPARE(isLoaded<frmAbout>(), !closes);
    // The test itself loads no main window, so this catches a box that brings it in while loading
    // or closing.
    QVERIFY(!isLoaded<frmMain>());
}

void tst_about::clicks_data() {
    QTest::addColumn<QString>("on");
    QTest::addColumn<bool>("closes");
    QTest::newRow("lblIco") << "lblIco" << true;
    QTest::newRow("lblTitle(0)") << "lblTitle0" << false;
    QTest::newRow("lblVersion(0)") << "lblVersion0" << false;
    QTest::newRow("lblVersion(1)") << "lblVersion1" << false;
    QTest::newRow("Label1") << "Label1" << false;
    QTest::newRow("lblCopyright") << "lblCopyright" << false;
}

void tst_about::clicks() {
    QFETCH(QString, on);
    QFETCH(bool, closes);
    TestApp t;
    frmAbout& f = form<frmAbout>();
    f.Show();
    const QHash<QString, QWidget*> controls{{"lblIco", &f.lblIco},
                                            {"lblTitle0", &f.lblTitle[0]},
                                            {"lblVersion0", &f.lblVersion[0]},
                                            {"lblVersion1", &f.lblVersion[1]},
                                            {"Label1", &f.Label1},
                                            {"lblCopyright", &f.lblCopyright}};
    // Label1 is 45 twips high, which is 3 pixels, so y = 2 is its last pixel row; an offset
    // further down would miss it.
    QTest::mouseClick(controls.value(on), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(isLoaded<frmAbout>(), !closes);
    QVERIFY(t.boxes.isEmpty());
}

void tst_about::iconButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("startsTool");
    QTest::newRow("left") << int(Qt::LeftButton) << true << false;
    QTest::newRow("right") << int(Qt::RightButton) << false << true;
    // The middle button does what left and right do, one after the other, so this row is where the
    // order of closing and starting can be checked.
    QTest::newRow("middle") << int(Qt::MiddleButton) << true << true;
    QTest::newRow("back") << int(Qt::BackButton) << false << false;
}

void tst_about::iconButtons() {
    QFETCH(int, button);
    QFETCH(bool, closes);
    QFETCH(bool, startsTool);
    TestApp t;
    bool openDuringMessage = false;
    t.onBox = [&](const platform::MsgBoxCall&) { openDuringMessage = isLoaded<frmAbout>(); };
    frmAbout& f = form<frmAbout>();
    f.Show();
    // The press acts; the release after it changes nothing more.
    QTest::mousePress(&f.imgYRN, Qt::MouseButton(button), {}, QPoint(16, 16));
    QCOMPARE(isLoaded<frmAbout>(), !closes);
    // An attempt to start the tool shows itself as one message box. Checking the count first also
    // means that the false start value of openDuringMessage cannot pass for a message that never
    // came.
    QCOMPARE(t.boxes.size(), startsTool ? 1 : 0);
    if (startsTool) {
        QCOMPARE(t.boxes[0].prompt, noSysInfo);
        // The middle button closes the box before the tool is started.
        QCOMPARE(openDuringMessage, !closes);
    }
}

void tst_about::rightButtonAgainStartsAgain() {
    TestApp t;
    frmAbout& f = form<frmAbout>();
    f.Show();
    // Presses without releases: each press acts by itself. The right button leaves the box loaded,
    // so the reference stays usable through all three.
    for (int i = 0; i < 3; ++i)
        QTest::mousePress(&f.imgYRN, Qt::RightButton, {}, QPoint(16, 16));
    QCOMPARE(t.boxes.size(), 3);
    QVERIFY(isLoaded<frmAbout>());
}

void tst_about::cmdAboutIsModal() {
    TestApp t;
    form<frmMain>().Show();
    bool modal = false;
    // Must be queued before CmdAbout, which returns only when the box has closed. The Esc at the
    // end is what lets it return.
    whenOpen([&] {
        frmAbout& f = form<frmAbout>();
        // Only recorded here and checked after CmdAbout: a failing QVERIFY would leave just this
        // lambda, skip the Esc and keep the modal loop running.
        modal = f.isVisible() && QApplication::activeModalWidget() == &f;
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    modInKey::CmdAbout();
    QVERIFY(modal);
    QVERIFY(!isLoaded<frmAbout>());
    QVERIFY(form<frmMain>().isVisible());
}

void tst_about::playbackWaitsWhileOpen() {
    TestApp t;
    ScriptedMci mci;
    form<frmMain>();
    modMain::CurrentFile = QStringLiteral("/music/a.mid");
    // Every query finds the file at its end; the engine restarts it each time.
    mci.modes[QStringLiteral("midifile")] = QStringList(50, QStringLiteral("stopped"));
    // Stays -1, and so fails the check for 0, if the box was never measured.
    int queriesWhileOpen = -1;
    mci.onStatus = [&](int n) {
        // Only the second query opens the box; otherwise each further query would queue another
        // one.
        if (n != 2)
            return;
        // Queued, so that the box opens from the event loop and not from inside the status query
        // that playback is waiting on.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                const int before = mci.statusQueries;
                // qWait keeps events running for 50 ms while the box is up, which gives a polling
                // loop time to ask again. The difference from before must then be 0.
                whenOpen([&, before] {
                    QTest::qWait(50);
                    queriesWhileOpen = mci.statusQueries - before;
                    QTest::keyClick(&form<frmAbout>(), Qt::Key_Escape);
                });
                modInKey::CmdAbout();
                // A second start command while the file plays stops it. Without it the file would
                // be restarted again and the outer CmdStart would not return to the checks.
                modInKey::CmdStart(QStringLiteral("Main"));
            },
            Qt::QueuedConnection);
    };
    modInKey::CmdStart(QStringLiteral("Main"));
    QCOMPARE(queriesWhileOpen, 0);
    QCOMPARE(modMain::PlayFlag, qint16(0));
}

QTEST_MAIN(tst_about)
#include "tst_about.moc"
