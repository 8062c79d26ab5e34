// The main window: its controls as designed and set up, its keys, the file
// display, and the commands that belong to it alone.

#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "forms/modFrom.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/SysColor.h"
#include "platform/runtime/Conversions.h"
#include "platform/settings/Settings.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"
#include "support/Twips.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Checks frmMain from the outside: a test builds a TestApp, loads the form with form<frmMain>(),
// then reads its controls or drives it by key, click or stored setting. TestApp collects the
// message boxes and help calls the form makes, and ScriptedMci answers the player's commands, so a
// test can see what a command set off. The current file and the quit flag live in modMain, not in
// the form, and loading the form fills in the current file. A test that wants another file
// therefore sets it after the load.
class tst_mainwindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each data row too, so a PlayFile written by one row of fileDisplay
    // cannot reach the next test.
    void init() { writeSettingsFile({}); }
    void buttons_data();
    void buttons();
    void panels_data();
    void panels();
    void setUpAtLoad();
    void keysInEitherCase_data();
    void keysInEitherCase();
    void fileDisplay_data();
    void fileDisplay();
    void defaultFileIsTheSample();
    void listShowsItsMessage();
    void helpCallsTheViewer();
    void miniMinimises();
    void clockTicks();
};

void tst_mainwindow::buttons_data() {
    // The index into the array b of buttons(). The captions, tips and places below follow the same
    // order, so a new button has to go in at the same position in all four.
    QTest::addColumn<int>("which");
    QTest::addColumn<QRectF>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    const QStringList captions{"開く(&O)", "再生(&S)",   "設定(&E)", "ﾊﾞｰｼﾞｮﾝ(&A)",
                               "ﾍﾙﾌﾟ(&C)", "最小化(&M)", "順番(&L)", "終了(&X)"};
    const QStringList tips{
        "ファイルを開く", "ファイルの再生／停止",           "動作設定", "Version情報", "ヘルプ",
        "最小化",         "再生するファイルのリストを表示", "終了"};
    // Twips, 15 to a pixel at 96 DPI: 975 x 375 is 65 x 25 pixels. Neighbours share a one-pixel
    // edge: the first button ends at 60 + 975 = 1035 and the second starts at 1020; the second row
    // starts at 1860, 15 above the first row's end at 1875.
    const QList<QRectF> places{{60, 1500, 975, 375},   {1020, 1500, 975, 375},
                               {1980, 1500, 975, 375}, {2940, 1500, 1155, 375},
                               {4080, 1500, 975, 375}, {60, 1860, 975, 375},
                               {1020, 1860, 975, 375}, {1980, 1860, 975, 375}};
    for (int i = 0; i < 8; ++i)
        QTest::newRow(qPrintable(captions[i])) << i << places[i] << captions[i] << tips[i];
}

void tst_mainwindow::buttons() {
    QFETCH(int, which);
    QFETCH(QRectF, place);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    TestApp t;
    frmMain& f = form<frmMain>();
    platform::CommandButton* b[] = {&f.cbtOpen, &f.cbtStart, &f.cbtSetup, &f.cbtAbout,
                                    &f.cbtHelp, &f.cbtMini,  &f.cbtList,  &f.cbtExit};
    QCOMPARE(twips(*b[which]), place);
    QCOMPARE(b[which]->Caption(), caption);
    QCOMPARE(b[which]->ToolTipText(), tip);
    // A widget's position is relative to its parent, so the place above is a place on the form
    // only while the form is the parent.
    QCOMPARE(b[which]->parentWidget(), &f);
}

void tst_mainwindow::panels_data() {
    // The key into the hash of panels(), written without brackets: the row "pnlTime(0)" looks up
    // "pnlTime0".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("back");
    QTest::newRow("pnlDIRName") << "pnlDIRName" << QRectF(120, 120, 555, 255) << "ﾌｫﾙﾀﾞ"
                                << "" << platform::COLOR_ACTIVECAPTION;
    QTest::newRow("pnlFileName") << "pnlFileName" << QRectF(120, 420, 555, 255) << "ﾌｧｲﾙ"
                                 << "" << platform::COLOR_ACTIVECAPTION;
    QTest::newRow("pnlTimeName") << "pnlTimeName" << QRectF(120, 720, 555, 255) << "時間"
                                 << "" << platform::COLOR_ACTIVECAPTION;
    // Panels that show a value have the highlight colour behind them, those that name one the
    // active caption colour. The two times stand 3 pixels apart: 720 + 915 = 1635, and the next
    // starts at 1680.
    QTest::newRow("pnlTime(0)") << "pnlTime0" << QRectF(720, 720, 915, 255) << "00:00:00"
                                << "このファイルの総再生時間" << platform::COLOR_HIGHLIGHT;
    QTest::newRow("pnlTime(1)") << "pnlTime1" << QRectF(1680, 720, 915, 255) << "00:00:00"
                                << "YRNを起動してからの総再生時間" << platform::COLOR_HIGHLIGHT;
    QTest::newRow("pnlNumberName(0)") << "pnlNumberName0" << QRectF(2700, 720, 615, 255) << "全曲数"
                                      << "" << platform::COLOR_ACTIVECAPTION;
    QTest::newRow("pnlNumber(0)") << "pnlNumber0" << QRectF(3360, 720, 315, 255) << "1"
                                  << "全曲数" << platform::COLOR_HIGHLIGHT;
    QTest::newRow("pnlNumber(1)") << "pnlNumber1" << QRectF(3780, 720, 315, 255) << "1"
                                  << "" << platform::COLOR_HIGHLIGHT;
    QTest::newRow("pnlNumberName(1)") << "pnlNumberName1" << QRectF(4140, 720, 510, 255) << "曲目"
                                      << "" << platform::COLOR_ACTIVECAPTION;
}

void tst_mainwindow::panels() {
    QFETCH(QString, name);
    QFETCH(QRectF, place);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    QFETCH(int, back);
    TestApp t;
    frmMain& f = form<frmMain>();
    const QHash<QString, platform::SSPanel*> byName{{"pnlDIRName", &f.pnlDIRName},
                                                    {"pnlFileName", &f.pnlFileName},
                                                    {"pnlTimeName", &f.pnlTimeName},
                                                    {"pnlTime0", &f.pnlTime[0]},
                                                    {"pnlTime1", &f.pnlTime[1]},
                                                    {"pnlNumberName0", &f.pnlNumberName[0]},
                                                    {"pnlNumber0", &f.pnlNumber[0]},
                                                    {"pnlNumber1", &f.pnlNumber[1]},
                                                    {"pnlNumberName1", &f.pnlNumberName[1]}};
    // value() gives a null pointer for a name the hash lacks, so a new row in panels_data() needs
    // its entry above before it can run.
    const platform::SSPanel& p = *byName.value(name);
    QCOMPARE(twips(p), place);
    QCOMPARE(p.Caption(), caption);
    QCOMPARE(p.ToolTipText(), tip);
    QCOMPARE(p.BackColor(), platform::GetSysColor(back));
    // The panels sit on f.Panel, so their places count from its corner and not from the form's,
    // unlike those of the buttons.
    QCOMPARE(p.parentWidget(), &f.Panel);
    // The form asks for the design font but gets the installed one that stands in for it, so the
    // design name itself would not match here.
    QCOMPARE(p.font().family(), platform::StandInFamily(QStringLiteral("ＭＳ ゴシック")));
}

void tst_mainwindow::setUpAtLoad() {
    TestApp t;
    frmMain& f = form<frmMain>();
    QCOMPARE(f.Caption(), QStringLiteral("ゆらね"));
    QVERIFY(!f.hasCloseItem());
    QVERIFY(f.KeyPreview);
    QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    // The caption is made from the test's own clock, t.now, which lets it be compared exactly,
    // with no second ticking over in between.
    QCOMPARE(f.pnlDayTime.Caption(), platform::DateTimeText(t.now));
    // The clock's right edge lines up with that of L below: 3060 + 1995 and 60 + 4995 are both
    // 5055.
    QCOMPARE(twips(f.pnlDayTime), QRectF(3060, 1980, 1995, 255));
    QCOMPARE(f.pnlDayTime.ToolTipText(), QStringLiteral("現在の時刻"));
    QCOMPARE(twips(f.lblDIR), QRectF(720, 120, 3675, 255));
    QCOMPARE(f.lblDIR.ToolTipText(), QStringLiteral("ディレクトリ名"));
    QCOMPARE(twips(f.lblFile), QRectF(720, 420, 3675, 255));
    QCOMPARE(f.lblFile.ToolTipText(), QStringLiteral("ﾌｧｲﾙ名"));
    QCOMPARE(f.cbtDIR[0].Caption(), QStringLiteral("&D"));
    QCOMPARE(f.cbtDIR[1].Caption(), QStringLiteral("&F"));
    QCOMPARE(twips(f.cbtDIR[1]), QRectF(4380, 360, 255, 315));
    // The two buttons are members of a control array; Index tells which one it is.
    QCOMPARE(f.cbtDIR[1].Index, qint16(1));
    QCOMPARE(twips(f.Panel), QRectF(180, 180, 4755, 1095));
    QCOMPARE(twips(f.L), QRectF(60, 60, 4995, 1380));
    // One millisecond, so the first tick comes as soon as events are handled; clockTicks() relies
    // on a tick coming soon.
    QCOMPARE(f.tmrDay.Interval(), 1);
    QCOMPARE(f.font().family(), platform::StandInFamily(QStringLiteral("ＭＳ ゴシック")));
    QCOMPARE(f.font().pointSizeF(), 9.0);
}

void tst_mainwindow::keysInEitherCase_data() {
    QTest::addColumn<QChar>("key");
    // What the key should set off, as keysInEitherCase() compares it. An empty effect makes its
    // comparisons expect no box, no help call, no playing, no quitting and a normal window.
    QTest::addColumn<QString>("effect");
    for (QChar c : {QChar('l'), QChar('L')})
        QTest::newRow(qPrintable(QString(c))) << c << "list";
    for (QChar c : {QChar('c'), QChar('C')})
        QTest::newRow(qPrintable(QString(c))) << c << "help";
    for (QChar c : {QChar('m'), QChar('M')})
        QTest::newRow(qPrintable(QString(c))) << c << "minimise";
    for (QChar c : {QChar('s'), QChar('S')})
        QTest::newRow(qPrintable(QString(c))) << c << "play";
    for (QChar c : {QChar('x'), QChar('X')})
        QTest::newRow(qPrintable(QString(c))) << c << "exit";
    for (QChar c : {QChar('b'), QChar('1'), QChar(' '), QChar('z')})
        QTest::newRow(qPrintable(QStringLiteral("other ") + c)) << c << "";
    // Upper case that is not one character runs nothing; one that is does.
    QTest::newRow("ß (upper case SS)") << QChar(u'ß') << "";
    // QChar::toUpper() maps one character to one character, so this one, like ß, comes back
    // unchanged, while ſ becomes a plain S and plays.
    QTest::newRow("ﬆ (upper case ST)") << QChar(u'ﬆ') << "";
    QTest::newRow("ŉ (upper case ʼN)") << QChar(u'ŉ') << "";
    QTest::newRow("ſ (upper case S)") << QChar(u'ſ') << "play";
}

void tst_mainwindow::keysInEitherCase() {
    QFETCH(QChar, key);
    QFETCH(QString, effect);
    TestApp t;
    ScriptedMci mci;
    frmMain& f = form<frmMain>();
    f.Show();
    // Set after the load, which would otherwise put the file from the settings, or the default
    // one, in its place.
    modMain::CurrentFile = QStringLiteral("/m/a.mid");
    bool played = false;
    // Called while the file plays, inside previewKey(). Stopping here ends the playback, so the
    // key call can return and played can be read straight after it.
    mci.onStatus = [&](int) {
        played = true;
        modMain::StopPlay(QStringLiteral("Main"));
    };
    // The key code is a signed 16-bit number: "l" goes in as 108 and comes back as 76. A character
    // above 32767 wraps: ﬆ is 64262 and goes in as -1274. The expected value goes through the same
    // cast, so the two still match.
    const qint16 back = f.previewKey(qint16(key.unicode()));
    QCOMPARE(back, qint16(key.toUpper().unicode())); // written back in upper case
    QCOMPARE(t.boxes.size(), effect == QLatin1String("list") ? 1 : 0);
    QCOMPARE(t.helps.size(), effect == QLatin1String("help") ? 1 : 0);
    QCOMPARE(played, effect == QLatin1String("play"));
    QCOMPARE(modMain::QuitFlag, qint16(effect == QLatin1String("exit") ? -1 : 0));
    QCOMPARE(isLoaded<frmMain>(), effect != QLatin1String("exit"));
    // The exit key has unloaded the form by now, so f may be read only for the other keys.
    if (isLoaded<frmMain>())
        QCOMPARE(f.WindowState(),
                 effect == QLatin1String("minimise") ? platform::vbMinimized : platform::vbNormal);
}

void tst_mainwindow::fileDisplay_data() {
    QTest::addColumn<QByteArray>("stored");
    // The path is split after its last slash: the folder keeps that slash, the file is the rest,
    // and with no slash the folder is empty.
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("file");
    QTest::newRow("folder and file") << QByteArray("/home/me/Music/a.mid") << "/home/me/Music/"
                                     << "a.mid";
    QTest::newRow("no folder") << QByteArray("song.mid") << ""
                               << "song.mid";
    // In Shift-JIS the second byte of both 表 and ソ is that of a backslash, so a split working on
    // such bytes would cut this folder's name short.
    QTest::newRow("Japanese folder") << QByteArray("/音楽/表ソ/ゆらね.rmi") << "/音楽/表ソ/"
                                     << "ゆらね.rmi";
    QTest::newRow("backslash is a file name character")
        << QByteArray("/m/C:\\Music\\a.mid") << "/m/"
        << "C:\\Music\\a.mid";
    QTest::newRow("markup shown as text") << QByteArray("/m/<b>&x.mid") << "/m/"
                                          << "<b>&x.mid";
}

void tst_mainwindow::fileDisplay() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, dir);
    QFETCH(QString, file);
    // Written before the form loads, as the load is what reads PlayFile and fills the labels.
    writeSettingsFile("[MusicFile]\nPlayFile=" + stored + "\n");
    TestApp t;
    const frmMain& f = form<frmMain>();
    QCOMPARE(modMain::CurrentFile, QString::fromUtf8(stored));
    QCOMPARE(f.lblDIR.Caption(), dir);
    QCOMPARE(f.lblFile.Caption(), file);
    // A QLabel left to choose for itself would take "<b>" for markup and hide it.
    QCOMPARE(f.lblFile.textFormat(), Qt::PlainText);
}

void tst_mainwindow::defaultFileIsTheSample() {
    TestApp t;
    const frmMain& f = form<frmMain>();
    // Asked for and not spelled out, as the folder depends on the machine the test runs on.
    const QString dir = modMain::GetWindowsDir();
    QCOMPARE(modMain::CurrentFile, dir + QStringLiteral("/MEDIA/Canyon.mid"));
    QCOMPARE(f.lblDIR.Caption(), dir + QStringLiteral("/MEDIA/"));
    QCOMPARE(f.lblFile.Caption(), QStringLiteral("Canyon.mid"));
    modMain::CurrentFile.clear();
    // Changing CurrentFile leaves the labels as they were; this call brings them up to date, and
    // an empty path empties both.
    modMain::ShowFileName();
    QVERIFY(f.lblDIR.Caption().isEmpty() && f.lblFile.Caption().isEmpty());
}

void tst_mainwindow::listShowsItsMessage() {
    TestApp t;
    ScriptedMci mci;
    frmMain& f = form<frmMain>();
    QTest::mouseClick(&f.cbtList, Qt::LeftButton);
    QCOMPARE(t.boxes.size(), 1);
    QCOMPARE(t.boxes[0].prompt, QStringLiteral("現在、制作中です。\rVersion 0.5xで完成予定です。"));
    QCOMPARE(t.boxes[0].title, QStringLiteral("Sorry <(_ _)>"));
    QCOMPARE(t.boxes[0].buttons, 64);
    // The list button only shows its message: nothing reaches the player.
    QVERIFY(mci.commands.isEmpty());
}

void tst_mainwindow::helpCallsTheViewer() {
    TestApp t;
    frmMain& f = form<frmMain>();
    t.app().HelpFile = QStringLiteral("/opt/yrne/YRNE.HLP");
    int pointerDuring = -1;
    // Takes the place of TestApp's own handler, so it has to add the call to t.helps itself. The
    // pointer is read in here because it is back to the default by the time the click returns.
    t.app().services.winHelp = [&](platform::Form* owner, const QString& file, quint32 cmd,
                                   quintptr data) {
        t.helps << HelpCall{owner, file, cmd, data};
        pointerDuring = f.MousePointer();
        return 0;
    };
    QTest::mouseClick(&f.cbtHelp, Qt::LeftButton);
    QCOMPARE(t.helps.size(), 1);
    QCOMPARE(t.helps[0].owner, &f);
    QCOMPARE(t.helps[0].file, QStringLiteral("/opt/yrne/YRNE.HLP"));
    QCOMPARE(t.helps[0].command, 11u);
    QCOMPARE(t.helps[0].data, quintptr(0));
    QCOMPARE(pointerDuring, platform::vbArrowHourglass);
    QCOMPARE(f.MousePointer(), platform::vbDefault);
}

void tst_mainwindow::miniMinimises() {
    TestApp t;
    frmMain& f = form<frmMain>();
    f.Show();
    QTest::mouseClick(&f.cbtMini, Qt::LeftButton);
    QCOMPARE(f.WindowState(), platform::vbMinimized);
    QCOMPARE(f.MousePointer(), platform::vbDefault);
}

void tst_mainwindow::clockTicks() {
    TestApp t;
    frmMain& f = form<frmMain>();
    // Moved on after the load, so the caption still holds the old time and only a tick of the
    // timer can make it match. QTRY_COMPARE handles events while it waits for that.
    t.now = t.now.addSecs(3600);
    QTRY_COMPARE(f.pnlDayTime.Caption(), platform::DateTimeText(t.now));
}

QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
