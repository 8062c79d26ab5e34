// The mini window "Ico Menu" and the now-playing window: the strip's
// buttons, keys and play-button swap, minimising to it and back, and the
// path window's width, refill and closing.

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmDIRFile.h"
#include "forms/frmIndiction.h"
#include "forms/frmMain.h"
#include "forms/frmOpen.h"
#include "forms/frmSubMain.h"
#include "forms/modFrom.h"
#include "platform/forms/Fonts.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"
#include "support/Twips.h"

#include <QTest>
#include <QTimer>

namespace {

// Tops of the two play buttons in twips, as one pair, so that a single comparison shows which of
// them stands in the strip. A top of 0 is in the strip; 720 is the designed place below it, and
// 600 is where a button goes once a swap has moved it out. form<> loads a window that is not
// loaded yet, so calling this has that side effect.
QPair<float, float> playTops() {
    const frmSubMain& strip = form<frmSubMain>();
    return {strip.cbtPlay[0].Top(), strip.cbtPlay[1].Top()};
}

// The main window shown, then minimised: the strip is up.
frmSubMain& minimised() {
    // The main window is loaded and shown before the command runs, because the tag "Main" makes
    // CmdMini act on that window. The strip comes up as a result of the minimising; the last line
    // just fetches it.
    frmMain& main = form<frmMain>();
    main.Show();
    modInKey::CmdMini(QStringLiteral("Main"));
    return form<frmSubMain>();
}

} // namespace

// Each test builds its own TestApp as a local, so the windows belong to one test run. CurrentFile
// and PlayFlag in modMain are plain shared variables, which is why a test that plays sets the file
// first and ends with playback stopped.
class tst_miniwindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so stored window places
    // cannot carry over. A test that needs settings writes them again itself, before it creates
    // its TestApp.
    void init() { writeSettingsFile({}); }
    void buttons_data();
    void buttons();
    void setUpAndPlace();
    void oneRowShows();
    void keys_data();
    void keys();
    void playButtonsSwap();
    void startFromMainLeavesTheStrip();
    void syncTops_data();
    void syncTops();
    void refusedFileLeavesPlayingArrangement();
    void openedDuringPlaybackShowsStop();
    void minimiseAndRestore();
    void firstShowPlacesTheStripUnseen();
    void pathWidth_data();
    void pathWidth();
    void pathRefilledOnEachShow();
    void pathClosedByMiniAndReloadedAtDesign();
    void exitUnloadsEveryWindow();
};

// The number in "which" is an index into the array in buttons(), so both lists must keep the same
// order. Buttons stand 360 twips apart: 330 of width and a gap of 30. The two play buttons share
// the left edge 720 and differ in their tops, 0 and 720.
void tst_miniwindow::buttons_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("tip");
    QTest::newRow("cbtAbout") << 0 << QPointF(0, 0) << "about"
                              << "Version 情報";
    QTest::newRow("cbtOpen") << 1 << QPointF(360, 0) << "open"
                             << "ファイルを開く";
    QTest::newRow("cbtPlay(0)") << 2 << QPointF(720, 0) << "play"
                                << "再生";
    QTest::newRow("cbtPlay(1)") << 3 << QPointF(720, 720) << "stop"
                                << "停止";
    QTest::newRow("cbtFile") << 4 << QPointF(1080, 0) << "file"
                             << "再生ファイル表示";
    QTest::newRow("cbtMini") << 5 << QPointF(1440, 0) << "mini"
                             << "\"ico menu\"aを閉じる";
    QTest::newRow("cbtExit") << 6 << QPointF(1800, 0) << "exit"
                             << "終了";
}

void tst_miniwindow::buttons() {
    QFETCH(int, which);
    QFETCH(QPointF, at);
    QFETCH(QString, picture);
    QFETCH(QString, tip);
    TestApp t;
    frmSubMain& f = form<frmSubMain>();
    const platform::SSCommand* b[] = {&f.cbtAbout, &f.cbtOpen, &f.cbtPlay[0], &f.cbtPlay[1],
                                      &f.cbtFile,  &f.cbtMini, &f.cbtExit};
    // Measured in twips at 15 to the pixel, so 330 by 330 is a button of 22 by 22 pixels around a
    // picture of 16 by 16.
    QCOMPARE(twips(*b[which]), QRectF(at, QSizeF(330, 330)));
    QCOMPARE(b[which]->ToolTipText(), tip);
    QVERIFY(b[which]->Caption().isEmpty());
    QCOMPARE(b[which]->Picture().size(), QSize(16, 16));
    // QImage equality takes the pixel format into account, so both sides are brought to ARGB32
    // first; otherwise equal pictures in different formats would count as different.
    QCOMPARE(b[which]->Picture().toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(":/pictures/" + picture + ".png").convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(b[which]->parentWidget(), &f);
    // A count of UTF-16 units that does not depend on the row: ten for the quoted words with their
    // quotes, one for the letter after them and four for the Japanese ending.
    QCOMPARE(f.cbtMini.ToolTipText().size(), 15);
}

void tst_miniwindow::setUpAndPlace() {
    TestApp t; // 800 x 600 pixels: 12000 x 9000 twips
    const frmSubMain& f = form<frmSubMain>();
    // Fetching a form loads it without showing it; every check here is made on the window in that
    // state.
    QVERIFY(!f.isVisible());
    QCOMPARE(f.Caption(), QStringLiteral("Ico Menu"));
    QVERIFY(!f.hasCloseItem());
    QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(f.KeyPreview);
    // Centred on the screen: (12000 - 2220) / 2 = 4890 from the left and (9000 - 720) / 2 = 4140
    // from the top.
    QCOMPARE(twips(f), QRectF(4890, 4140, 2220, 720));
    QCOMPARE(f.windowIcon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(":/pictures/submain.png").convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(f.font().family(), platform::StandInFamily(QStringLiteral("ＭＳ ゴシック")));
    QCOMPARE(f.cbtPlay[1].Index, qint16(1));
}

// At its default size the strip shows one row of six buttons; the second
// play button lies below it. A taller stored size reveals it.
void tst_miniwindow::oneRowShows() {
    // The second play button begins 720 twips, or 48 pixels, down and ends at 70. A stored height
    // of 1500 twips is 100 pixels, which still reaches past it when the 25 pixels of title bar and
    // lower border are taken off.
    for (const bool tall : {false, true}) {
        writeSettingsFile(tall ? "[Position]\nSubMainHeight=1500\n" : "");
        TestApp t;
        // Set before any window is loaded, so that the main window and the strip are both laid out
        // with this frame.
        t.app().Forms.setFrameEstimate({3, 22, 3, 3}); // a title bar, as on a desktop
        frmSubMain& f = minimised();
        QVERIFY(f.isVisible());
        QList<const QWidget*> seen;
        // (Leaving out the masked cover over what lies beyond the design.)
        for (const QWidget* w : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->mask().isEmpty() && f.rect().intersects(w->geometry()))
                seen << w;
        QCOMPARE(seen.size(), tall ? 7 : 6);
        QCOMPARE(seen.contains(&f.cbtPlay[1]), tall);
        for (const QWidget* w : seen)
            if (w != &f.cbtPlay[1])
                QCOMPARE(w->y(), 0);
        // The strip goes while its TestApp still exists; the next pass writes other settings and
        // loads a new one. The reference f must not be used after this.
        Unload<frmSubMain>();
    }
}

// The effect names what the key should bring about, and an empty text means nothing at all.
// Letters appear in both cases because the strip must treat them alike; the last group holds keys
// that must do nothing.
void tst_miniwindow::keys_data() {
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QString>("effect");
    for (QChar c : {QChar('f'), QChar('F')})
        QTest::newRow(qPrintable(QString(c))) << c << "path";
    for (QChar c : {QChar('m'), QChar('M')})
        QTest::newRow(qPrintable(QString(c))) << c << "restore";
    for (QChar c : {QChar('o'), QChar('O')})
        QTest::newRow(qPrintable(QString(c))) << c << "open";
    for (QChar c : {QChar('s'), QChar('S')})
        QTest::newRow(qPrintable(QString(c))) << c << "play";
    for (QChar c : {QChar('x'), QChar('X')})
        QTest::newRow(qPrintable(QString(c))) << c << "exit";
    for (QChar c : {QChar('c'), QChar('d'), QChar('E'), QChar('l'), QChar('b'), QChar('1')})
        QTest::newRow(qPrintable(QStringLiteral("nothing ") + c)) << c << "";
}

void tst_miniwindow::keys() {
    QFETCH(QChar, key);
    QFETCH(QString, effect);
    TestApp t;
    ScriptedMci mci;
    frmSubMain& strip = minimised();
    modMain::CurrentFile = QStringLiteral("/m/a.mid");
    bool played = false;
    // Starting does not return until playback ends, and the script's status callback runs inside
    // that loop. It therefore stops playback itself; otherwise previewKey would never come back
    // for the "s" rows.
    mci.onStatus = [&](int) {
        played = true;
        modInKey::CmdStart(QStringLiteral("SubMain"));
    };
    // A dialog that a wrong key would open is closed again at once.
    QTimer guard;
    connect(&guard, &QTimer::timeout, [] { Unload<frmDIRFile>(); });
    guard.start(10);
    // The key comes back as its upper-case code whether or not it has an effect: "f" (102) returns
    // 70, "F" stays 70, and "1" stays 49.
    const qint16 back = strip.previewKey(qint16(key.unicode()));
    QCOMPARE(back, qint16(key.toUpper().unicode()));
    QCOMPARE(played, effect == QLatin1String("play"));
    QCOMPARE(t.opens.size(), effect == QLatin1String("open") ? 1 : 0);
    QCOMPARE(isLoaded<frmIndiction>(), effect == QLatin1String("path"));
    QCOMPARE(modMain::QuitFlag, qint16(effect == QLatin1String("exit") ? -1 : 0));
    // Restoring closes the strip and exit unloads it with the rest; with every other key it must
    // still be there.
    QCOMPARE(isLoaded<frmSubMain>(), effect != QLatin1String("restore") && effect != "exit");
    QVERIFY(!isLoaded<frmDIRFile>());
    QVERIFY(t.boxes.isEmpty());
    QVERIFY(t.helps.isEmpty());
    // After exit the main window is not asked for its state, since form<frmMain>() would load it
    // afresh.
    if (effect == QLatin1String("restore"))
        QCOMPARE(form<frmMain>().WindowState(), platform::vbNormal);
    else if (effect != QLatin1String("exit"))
        QCOMPARE(form<frmMain>().WindowState(), platform::vbMinimized);
}

// Whichever button stands in the strip toggles playback; the other one
// takes its place.
void tst_miniwindow::playButtonsSwap() {
    TestApp t;
    ScriptedMci mci;
    frmSubMain& strip = minimised();
    modMain::CurrentFile = QStringLiteral("/m/a.mid");
    QCOMPARE(playTops(), qMakePair(0.f, 720.f)); // as designed
    QPair<float, float> playing;
    QString mainCaption;
    // Runs inside the first click, which returns once playback is over. The tops and the caption
    // are copied here because they change back as soon as the second click stops the file.
    mci.onStatus = [&](int) {
        playing = playTops();
        mainCaption = form<frmMain>().cbtStart.Caption();
        QTest::mouseClick(&strip.cbtPlay[1], Qt::LeftButton); // the square, now in the strip
    };
    QTest::mouseClick(&strip.cbtPlay[0], Qt::LeftButton);
    QCOMPARE(playing, qMakePair(600.f, 0.f));
    QCOMPARE(mainCaption, QStringLiteral("停止(&S)"));
    // The stop button goes to 600 and not back to its designed 720, so the strip after one round
    // differs from a strip just loaded: 0 and 600 against 0 and 720.
    QCOMPARE(playTops(), qMakePair(0.f, 600.f));
    QCOMPARE(form<frmMain>().cbtStart.Caption(), QStringLiteral("再生(&S)"));
    QCOMPARE(modMain::PlayFlag, qint16(0));
}

// The strip is open while playback is started and stopped with the tag "Main". The tag decides
// whose buttons change, so the strip keeps its designed 0 and 720 throughout.
void tst_miniwindow::startFromMainLeavesTheStrip() {
    TestApp t;
    ScriptedMci mci;
    form<frmMain>();
    modMain::CurrentFile = QStringLiteral("/m/a.mid");
    form<frmSubMain>().Show();
    QPair<float, float> during;
    mci.onStatus = [&](int) {
        during = playTops();
        modInKey::CmdStart(QStringLiteral("Main"));
    };
    modInKey::CmdStart(QStringLiteral("Main"));
    QCOMPARE(during, qMakePair(0.f, 720.f));
    QCOMPARE(playTops(), qMakePair(0.f, 720.f));
}

// Flag values are -1 for playing and 0 for stopped. Any other value, here 1, must move nothing, so
// that row expects the designed tops.
void tst_miniwindow::syncTops_data() {
    QTest::addColumn<qint16>("flag");
    QTest::addColumn<float>("top0");
    QTest::addColumn<float>("top1");
    QTest::newRow("playing") << qint16(-1) << 600.f << 0.f;
    QTest::newRow("stopped") << qint16(0) << 0.f << 600.f;
    QTest::newRow("neither") << qint16(1) << 0.f << 720.f;
}

void tst_miniwindow::syncTops() {
    QFETCH(qint16, flag);
    QFETCH(float, top0);
    QFETCH(float, top1);
    TestApp t;
    frmMain& main = form<frmMain>();
    form<frmSubMain>();
    // The flag is set by hand and no file is opened, so the result depends on SyncPlayButtons
    // alone. It is put back to 0 at the end because it is shared and other code reads it as the
    // playing state.
    modMain::PlayFlag = flag;
    modMain::SyncPlayButtons(QStringLiteral("SubMain"));
    QCOMPARE(playTops(), qMakePair(top0, top1));
    QCOMPARE(main.cbtStart.Caption(), QStringLiteral("再生(&S)")); // only the strip changes
    modMain::PlayFlag = 0;
}

// The refusal shows one message box and PlayFlag ends at 0, while the strip keeps the arrangement
// it took on the click. The main window's caption is checked as well, since the strip's command
// does not touch it here.
void tst_miniwindow::refusedFileLeavesPlayingArrangement() {
    TestApp t;
    ScriptedMci mci;
    frmSubMain& strip = minimised();
    modMain::CurrentFile = QStringLiteral("/m/notes.txt");
    QTest::mouseClick(&strip.cbtPlay[0], Qt::LeftButton);
    QCOMPARE(t.boxes.size(), 1);
    QCOMPARE(t.boxes[0].buttons, 48);
    QCOMPARE(modMain::PlayFlag, qint16(0));
    QCOMPARE(playTops(), qMakePair(600.f, 0.f));
    QCOMPARE(form<frmMain>().cbtStart.Caption(), QStringLiteral("再生(&S)"));
}

void tst_miniwindow::openedDuringPlaybackShowsStop() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    main.Show();
    modMain::CurrentFile = QStringLiteral("/m/a.mid");
    QPair<float, float> opened;
    // The argument counts the status queries from 1. The first one minimises the main window in
    // the middle of playback, so the strip is loaded while PlayFlag is -1; the next one stops
    // through the strip.
    mci.onStatus = [&](int n) {
        if (n == 1) {
            modInKey::CmdMini(QStringLiteral("Main"));
            opened = playTops();
        } else {
            modInKey::CmdStart(QStringLiteral("SubMain"));
        }
    };
    modInKey::CmdStart(QStringLiteral("Main"));
    QCOMPARE(opened, qMakePair(600.f, 0.f));
    // Playback began under the tag "Main" but was stopped under "SubMain", so it is the strip that
    // returns to its stopped order.
    QCOMPARE(playTops(), qMakePair(0.f, 600.f));
}

void tst_miniwindow::minimiseAndRestore() {
    TestApp t;
    frmMain& main = form<frmMain>();
    main.Show();
    // Asked with isLoaded, because form<> would load the strip and spoil the question. The later
    // checks put isLoaded before form<> in one condition for the same reason.
    QVERIFY(!isLoaded<frmSubMain>());

    // From the title bar: minimised opens the strip, restored closes it and
    // leaves the path window as it is.
    main.setWindowState(platform::vbMinimized);
    QVERIFY(isLoaded<frmSubMain>() && form<frmSubMain>().isVisible());
    modFrom::ShowIndiction(QStringLiteral("SubMain"));
    main.setWindowState(platform::vbNormal);
    QVERIFY(!isLoaded<frmSubMain>());
    QVERIFY(isLoaded<frmIndiction>() && form<frmIndiction>().isVisible());

    // The main window's 最小化 and the strip's own button.
    QTest::mouseClick(&main.cbtMini, Qt::LeftButton);
    QCOMPARE(main.WindowState(), platform::vbMinimized);
    frmSubMain& strip = form<frmSubMain>();
    QVERIFY(strip.isVisible());
    // The strip's own button goes through the command and takes the path window with it, unlike a
    // restore from the title bar, which closed the strip alone.
    QTest::mouseClick(&strip.cbtMini, Qt::LeftButton);
    QVERIFY(!isLoaded<frmSubMain>());
    QVERIFY(!isLoaded<frmIndiction>());
    QCOMPARE(main.WindowState(), platform::vbNormal);
    QVERIFY(main.isVisible());
    QVERIFY(t.boxes.isEmpty());
}

// Every return of the main window to the normal state loads the strip
// hidden, places it and closes it: a bad stored place is reported then.
void tst_miniwindow::firstShowPlacesTheStripUnseen() {
    // Window places are floats, whose largest value is about 3.4E+38, so 1E+39 cannot be held as
    // one. The settings must be written before TestApp and the main window exist.
    writeSettingsFile("[Position]\nSubMainLeft=1E+39\n");
    TestApp t;
    frmMain& main = form<frmMain>();
    main.Show();
    QCOMPARE(t.boxes.size(), 1);
    QCOMPARE(t.boxes[0].prompt, QStringLiteral("言迷のエラー発動 !!"));
    QVERIFY(!isLoaded<frmSubMain>());
    main.setWindowState(platform::vbMinimized);
    main.setWindowState(platform::vbNormal);
    QCOMPARE(t.boxes.size(), 2); // on opening; closing the open strip loads nothing
}

void tst_miniwindow::pathWidth_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("short") << "/a.mid";
    QTest::newRow("long")
        << "/home/ゆらね/音楽/とても長い名前のフォルダ/夜想曲 第二番 変ホ長調.mid";
}

void tst_miniwindow::pathWidth() {
    QFETCH(QString, path);
    TestApp t;
    form<frmMain>();
    modMain::CurrentFile = path;
    modFrom::ShowIndiction(QStringLiteral("SubMain"));
    const frmIndiction& f = form<frmIndiction>();
    QVERIFY(f.isVisible());
    QVERIFY(!f.isModal());
    QCOMPARE(f.Caption(), QStringLiteral("現在再生中のファイル"));
    QCOMPARE(f.lblFileName.Caption(), path);
    QCOMPARE(f.lblFileName.font().family(), platform::StandInFamily(QStringLiteral("ＭＳ 明朝")));
    QCOMPARE(f.lblFileName.font().pointSizeF(), 12.0);
    // The label takes exactly the width its text needs, and the window follows it: a label of 100
    // pixels is 1500 twips wide and gives a window of 1820.
    QCOMPARE(f.lblFileName.width(), f.lblFileName.sizeHint().width()); // sized to the path
    QCOMPARE(f.lblFileName.Width(), float(f.lblFileName.width() * 15));
    QCOMPARE(f.Width(), f.lblFileName.Width() + 320);
    QVERIFY(!f.hasCloseItem());
    QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // A window of fixed size has a maximum width equal to its width, so a larger maximum shows
    // that the border can be dragged.
    QVERIFY(f.maximumWidth() > f.width()); // a sizeable border
}

void tst_miniwindow::pathRefilledOnEachShow() {
    TestApp t;
    form<frmMain>();
    modMain::CurrentFile = QStringLiteral("/home/me/a very long folder name/first.mid");
    modFrom::ShowIndiction(QStringLiteral("SubMain"));
    frmIndiction& f = form<frmIndiction>();
    const float wide = f.Width();
    modMain::CurrentFile = QStringLiteral("/b.wav");
    // Changing the current file does not reach an open path window; its text is filled when
    // ShowIndiction runs.
    QCOMPARE(f.lblFileName.Caption(), QStringLiteral("/home/me/a very long folder name/first.mid"));
    modFrom::ShowIndiction(QStringLiteral("SubMain"));
    // The second call reuses the loaded window, so f stays valid. The width must also shrink for a
    // shorter path and not just grow.
    QCOMPARE(&form<frmIndiction>(), &f);
    QCOMPARE(f.lblFileName.Caption(), QStringLiteral("/b.wav"));
    QVERIFY(f.Width() < wide);
    QCOMPARE(f.Width(), f.lblFileName.Width() + 320);
    QVERIFY(!f.hasCloseItem());

    // A path wider than the screen: the window stops at the screen's width.
    modMain::CurrentFile = QStringLiteral("/") + QString(2000, QChar(u'長'));
    // Two thousand characters at 12 points are far wider than the 800 pixel screen, so the limit
    // decides, and the usual 320 twips are not added on top of it.
    modFrom::ShowIndiction(QStringLiteral("SubMain"));
    QCOMPARE(f.Width(), t.app().ScreenWidth());
}

void tst_miniwindow::pathClosedByMiniAndReloadedAtDesign() {
    TestApp t;
    frmSubMain& strip = minimised();
    modMain::CurrentFile = QStringLiteral("/m/a.mid");
    QTest::mouseClick(&strip.cbtFile, Qt::LeftButton);
    frmIndiction& f = form<frmIndiction>();
    // Kept as a value because CmdMini below destroys the window that f refers to; the new one is
    // fetched under another name.
    const float height = f.Height();
    f.setLeft(3000);
    f.setTop(2000);
    modFrom::ShowIndiction(QStringLiteral("SubMain"));
    QCOMPARE(QPointF(f.Left(), f.Top()), QPointF(3000, 2000)); // filled again in its place
    modInKey::CmdMini(QStringLiteral("SubMain"));
    QVERIFY(!isLoaded<frmIndiction>());
    modFrom::ShowIndiction(QStringLiteral("SubMain"));
    const frmIndiction& again = form<frmIndiction>();
    // A window loaded again starts from its design and remembers nothing of the place 3000, 2000
    // that it was moved to before.
    QCOMPARE(QPointF(again.Left(), again.Top()), QPointF(0, 0));
    QCOMPARE(again.Height(), height);
}

void tst_miniwindow::exitUnloadsEveryWindow() {
    TestApp t;
    frmSubMain& strip = minimised();
    modInKey::CmdOpen(QStringLiteral("SubMain"));
    modFrom::ShowIndiction(QStringLiteral("SubMain"));
    // Both windows must really be open here, or the checks for unloading below would prove nothing
    // about them.
    QVERIFY(isLoaded<frmOpen>() && isLoaded<frmIndiction>());
    QTest::mouseClick(&strip.cbtExit, Qt::LeftButton);
    QCOMPARE(modMain::QuitFlag, qint16(-1));
    for (bool loaded : {isLoaded<frmMain>(), isLoaded<frmSubMain>(), isLoaded<frmOpen>(),
                        isLoaded<frmIndiction>(), isLoaded<frmDIRFile>()})
        QVERIFY(!loaded);
    // The end is reported through the event loop, after the click has returned, so it is waited
    // for. The count must be exactly one.
    QTRY_COMPARE(t.ended, 1);
}

// The class with Q_OBJECT is defined in a .cpp, so the generated meta-object code has to be
// included after it.
QTEST_MAIN(tst_miniwindow)
#include "tst_miniwindow.moc"
