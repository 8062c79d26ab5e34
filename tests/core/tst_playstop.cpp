// Play/stop from the main window through the scripted service: every row of
// the player's state table, the choice of player, the refusal, and exit.

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"

#include <QTest>

using modInKey::CmdExit;
using modInKey::CmdStart;
using modMain::CurrentFile;
using modMain::PlayFlag;

namespace {

const QString playing = QStringLiteral("停止(&S)");
const QString stopped = QStringLiteral("再生(&S)");
const QStringList stopBoth{QStringLiteral("stop midifile "), QStringLiteral("close midifile"),
                           QStringLiteral("stop wavefile "), QStringLiteral("close wavefile")};

// Runs fn in the engine's event pump at the given status query.
void atQuery(ScriptedMci& mci, int query, std::function<void()> fn) {
    mci.onStatus = [=](int n) {
        if (n == query)
            QMetaObject::invokeMethod(qApp, fn, Qt::QueuedConnection);
    };
}

} // namespace

class tst_playstop : public QObject {
    Q_OBJECT
private slots:
    void choosesPlayerByLastThreeCharacters_data();
    void choosesPlayerByLastThreeCharacters();
    void startThenStopFromPump();
    void refusedFileWarnsAndEndsStopped();
    void unopenableFileStaysPlaying();
    void otherFlagValuesDoNothing();
    void syncPlayButtonsFollowsFlag();
    void exitWhileStoppedEndsWithoutTick();
    void exitWhilePlayingEndsTheProgram();
};

void tst_playstop::choosesPlayerByLastThreeCharacters_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("alias"); // empty: refused
    QTest::newRow("mid") << "/m/a.mid"
                         << "midifile";
    QTest::newRow("MID") << "/m/A.MID"
                         << "midifile";
    QTest::newRow("rmi any case") << "/m/a.RmI"
                                  << "midifile";
    QTest::newRow("wav") << "/m/a.wav"
                         << "wavefile";
    QTest::newRow("WAV") << "/m/a.WAV"
                         << "wavefile";
    QTest::newRow("no dot") << "/m/songmid"
                            << "midifile";
    QTest::newRow("midi refused") << "/m/a.midi" << QString();
    QTest::newRow("mp3 refused") << "/m/a.mp3" << QString();
    QTest::newRow("short") << "id" << QString();
    QTest::newRow("empty") << "" << QString();
}

void tst_playstop::choosesPlayerByLastThreeCharacters() {
    QFETCH(QString, file);
    QFETCH(QString, alias);
    TestApp t;
    ScriptedMci mci;
    form<frmMain>();
    CurrentFile = file;
    atQuery(mci, 1, [] { CmdStart(QStringLiteral("Main")); });
    CmdStart(QStringLiteral("Main"));
    const QStringList opens = mci.commands.filter(QStringLiteral("open "));
    if (alias.isEmpty()) {
        QVERIFY(opens.isEmpty());
        QCOMPARE(t.boxes.size(), 1);
    } else {
        QCOMPARE(opens.size(), 1);
        QVERIFY(opens[0].endsWith(QLatin1String("alias ") + alias));
        QVERIFY(opens[0].startsWith(QLatin1String("open \"") + file + QLatin1String("\" type")));
        QVERIFY(t.boxes.isEmpty());
    }
    QCOMPARE(PlayFlag, qint16(0));
}

void tst_playstop::startThenStopFromPump() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    CurrentFile = QStringLiteral("/m/a.mid");
    qint16 flagWhilePlaying = 0;
    QString captionWhilePlaying;
    atQuery(mci, 2, [&] {
        flagWhilePlaying = PlayFlag;
        captionWhilePlaying = main.cbtStart.Caption();
        main.setMousePointer(platform::vbArrowHourglass);
        QTest::mouseClick(&main.cbtStart, Qt::LeftButton); // second press stops
    });
    QTest::mouseClick(&main.cbtStart, Qt::LeftButton);
    QCOMPARE(flagWhilePlaying, qint16(-1));
    QCOMPARE(captionWhilePlaying, playing);
    QCOMPARE(main.cbtStart.Caption(), stopped);
    QCOMPARE(PlayFlag, qint16(0));
    QCOMPARE(main.MousePointer(), platform::vbDefault);
    QVERIFY(!mci.isOpen(QStringLiteral("midifile")));
    QCOMPARE(mci.commands.mid(mci.commands.size() - 5, 4), stopBoth);
}

void tst_playstop::refusedFileWarnsAndEndsStopped() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    CurrentFile = QStringLiteral("/m/a.txt");
    QString captionDuringBox;
    t.onBox = [&](const platform::MsgBoxCall&) { captionDuringBox = main.cbtStart.Caption(); };
    CmdStart(QStringLiteral("Main"));
    QCOMPARE(mci.commands, stopBoth);
    QCOMPARE(t.boxes.size(), 1);
    const platform::MsgBoxCall& box = t.boxes[0];
    QCOMPARE(box.prompt.size(), 72);
    QCOMPARE(box.prompt,
             QStringLiteral(
                 "このファイルは、再生できません。\r\nYRNで再生できるﾌｧｲﾙを選んでください。") +
                 QString(32, QLatin1Char(' ')));
    QCOMPARE(box.buttons, 48);
    QCOMPARE(box.title, QStringLiteral("YRNE"));
    QCOMPARE(captionDuringBox, stopped);
    QCOMPARE(main.cbtStart.Caption(), stopped);
    QCOMPARE(PlayFlag, qint16(0));
}

void tst_playstop::unopenableFileStaysPlaying() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    CurrentFile = QStringLiteral("/gone/a.wav");
    mci.unopenable.insert(QStringLiteral("\"/gone/a.wav\""));
    CmdStart(QStringLiteral("Main"));
    QCOMPARE(PlayFlag, qint16(-1));
    QCOMPARE(main.cbtStart.Caption(), playing);
    QVERIFY(t.boxes.isEmpty());
    CmdStart(QStringLiteral("Main")); // the next press stops
    QCOMPARE(PlayFlag, qint16(0));
    QCOMPARE(main.cbtStart.Caption(), stopped);
}

void tst_playstop::otherFlagValuesDoNothing() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    CurrentFile = QStringLiteral("/m/a.mid");
    for (qint16 v : {qint16(1), qint16(-2), qint16(7)}) {
        PlayFlag = v;
        CmdStart(QStringLiteral("Main"));
        modMain::SyncPlayButtons(QStringLiteral("Main"));
        QCOMPARE(PlayFlag, v);
    }
    QVERIFY(mci.commands.isEmpty());
    QCOMPARE(main.cbtStart.Caption(), stopped);
}

void tst_playstop::syncPlayButtonsFollowsFlag() {
    TestApp t;
    frmMain& main = form<frmMain>();
    PlayFlag = -1;
    modMain::SyncPlayButtons(QStringLiteral("Main"));
    QCOMPARE(main.cbtStart.Caption(), playing);
    PlayFlag = 0;
    modMain::SyncPlayButtons(QStringLiteral("main")); // tags match exactly
    QCOMPARE(main.cbtStart.Caption(), playing);
    modMain::SyncPlayButtons(QStringLiteral("Main"));
    QCOMPARE(main.cbtStart.Caption(), stopped);
}

void tst_playstop::exitWhileStoppedEndsWithoutTick() {
    TestApp t;
    ScriptedMci mci;
    form<frmMain>().Show();
    CmdExit();
    QCOMPARE(modMain::QuitFlag, qint16(-1));
    QCOMPARE(t.app().Forms.count(), 0);
    // The unload ran the exit a second time, nested: both stops twice.
    QCOMPARE(mci.commands, stopBoth + stopBoth);
    QTRY_COMPARE(t.ended, 1);
    QVERIFY(!isLoaded<frmMain>());
}

void tst_playstop::exitWhilePlayingEndsTheProgram() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    main.Show();
    CurrentFile = QStringLiteral("/m/a.wav");
    atQuery(mci, 2, [&] { QTest::mouseClick(&main.cbtExit, Qt::LeftButton); });
    QTest::mouseClick(&main.cbtStart, Qt::LeftButton);
    // The engine has unwound; nothing plays, and the program is ending.
    QVERIFY(!mci.isOpen(QStringLiteral("wavefile")));
    QCOMPARE(PlayFlag, qint16(0));
    QCOMPARE(modMain::QuitFlag, qint16(-1));
    QTRY_COMPARE(t.ended, 1);
    QCOMPARE(t.app().Forms.count(), 0);
}

QTEST_MAIN(tst_playstop)
#include "tst_playstop.moc"
