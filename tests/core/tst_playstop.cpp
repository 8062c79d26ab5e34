// Play/stop from the main window through the scripted service: every row of
// the player's state table, the choice of player, the refusal, and exit.

#include "core/modInKey.h"
#include "core/modMCI.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

using modInKey::CmdExit;
using modInKey::CmdStart;
using modMain::CurrentFile;
using modMain::PlayFlag;

namespace {

// The captions name what the next press does, so the play button reads "stop" while a file plays
// and "play" while none does.
const QString playing = QStringLiteral("停止(&S)");
const QString stopped = QStringLiteral("再生(&S)");
// Both players are stopped whichever was playing, the MIDI one first. The blank at the end of each
// stop command is part of the text sent, and the tests compare it exactly.
const QStringList stopBoth{QStringLiteral("stop midifile "), QStringLiteral("close midifile"),
                           QStringLiteral("stop wavefile "), QStringLiteral("close wavefile")};

// Runs fn in the engine's event pump at the given status query.
void atQuery(ScriptedMci& mci, int query, std::function<void()> fn) {
    // The handler is kept in mci and called long after this function returns, so query and fn are
    // copied into it. What fn itself captures by reference must still be alive when the query
    // comes.
    mci.onStatus = [=](int n) {
        // Equality, not "at least", makes fn run once. Queuing it lets the status command return
        // first, so fn runs from the loop's event handling and not from inside the query.
        if (n == query)
            QMetaObject::invokeMethod(qApp, fn, Qt::QueuedConnection);
    };
}

// Where typed keys go: the focused control, first seen by the window.
QWidget* keyTarget(frmMain& main) {
    main.cbtStart.setFocus();
    return &main.cbtStart;
}

// Queues a typed key or a click, as a burst of input faster than it is
// handled leaves them.
void postKey(QWidget* target, char16_t key) {
    // The event queue takes ownership of a posted event and deletes it, so it must come from new.
    // The key code is taken from the upper-case letter and the text from the letter as given: u's'
    // gives key S with the text "s".
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress,
                                                      Qt::Key(QChar(key).toUpper().unicode()),
                                                      Qt::NoModifier, QString(QChar(key))));
}

void postClick(QWidget* button) {
    const QPointF at = button->rect().center();
    const QPointF global = button->mapToGlobal(at);
    // A button counts a click only when a press is followed by a release over it. The left button
    // is listed as held during the press and as no longer held at the release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            button,
            new QMouseEvent(type, at, global, Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
}

} // namespace

class tst_playstop : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test and each data row, so that a window position written by one row is not
    // read by the next.
    void cleanup() { writeSettingsFile({}); }
    void choosesPlayerByLastThreeCharacters_data();
    void choosesPlayerByLastThreeCharacters();
    void startThenStopFromPump();
    void refusedFileWarnsAndEndsStopped();
    void unopenableFileStaysPlaying();
    void otherFlagValuesDoNothing();
    void syncPlayButtonsFollowsFlag();
    void exitWhileStoppedEndsWithoutTick();
    void exitWhilePlayingEndsTheProgram();
    void exitWhilePlayingLoadsNoWindowAgain_data();
    void exitWhilePlayingLoadsNoWindowAgain();
    void queuedPressesEndInTheStateTheirCountGives_data();
    void queuedPressesEndInTheStateTheirCountGives();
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
    // The choice looks at the last three characters alone: "songmid" ends in "mid" and is played,
    // while "a.midi" below ends in "idi" and is refused.
    QTest::newRow("no dot") << "/m/songmid"
                            << "midifile";
    QTest::newRow("midi refused") << "/m/a.midi" << QString();
    QTest::newRow("mp3 refused") << "/m/a.mp3" << QString();
    // Fewer than three characters, and then none at all: both must end in the refusal, not in a
    // failure to cut the ending off.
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
    // A start does not return while the file repeats, so the stop has to be arranged beforehand. A
    // refused file sends no status query, and this second call then never happens.
    atQuery(mci, 1, [] { CmdStart(QStringLiteral("Main")); });
    CmdStart(QStringLiteral("Main"));
    const QStringList opens = mci.commands.filter(QStringLiteral("open "));
    if (alias.isEmpty()) {
        QVERIFY(opens.isEmpty());
        QCOMPARE(t.boxes.size(), 1);
    } else {
        QCOMPARE(opens.size(), 1);
        // The file name goes into the open command in double quotes, with its letter case kept,
        // and the alias is the last word.
        QVERIFY(opens[0].endsWith(QLatin1String("alias ") + alias));
        QVERIFY(opens[0].startsWith(QLatin1String("open \"") + file + QLatin1String("\" type")));
        QVERIFY(t.boxes.isEmpty());
    }
    // Played and stopped, or refused: both ways end with the flag at 0.
    QCOMPARE(PlayFlag, qint16(0));
}

void tst_playstop::startThenStopFromPump() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    CurrentFile = QStringLiteral("/m/a.mid");
    qint16 flagWhilePlaying = 0;
    QString captionWhilePlaying;
    // By the second query the loop is well under way, so the flag and caption seen here are those
    // of a playing file. The locals may be captured by reference because the outer click below
    // returns only after this has run.
    atQuery(mci, 2, [&] {
        flagWhilePlaying = PlayFlag;
        captionWhilePlaying = main.cbtStart.Caption();
        // An hourglass set on purpose, so that the default pointer checked at the end shows that
        // the stop resets it.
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
    // The loop asks for the status once more after the stop and only then ends. Of the last five
    // commands the first four are therefore the two stops and closes, and the fifth, that last
    // query, is left out.
    QCOMPARE(mci.commands.mid(mci.commands.size() - 5, 4), stopBoth);
}

void tst_playstop::refusedFileWarnsAndEndsStopped() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    CurrentFile = QStringLiteral("/m/a.txt");
    QString captionDuringBox;
    // The caption is read while the box is up, since the user sees the button behind it: it must
    // already read "play" at that point, not just after the box closes.
    t.onBox = [&](const platform::MsgBoxCall&) { captionDuringBox = main.cbtStart.Caption(); };
    CmdStart(QStringLiteral("Main"));
    // The stops go out even for a refused file, but no open follows them.
    QCOMPARE(mci.commands, stopBoth);
    QCOMPARE(t.boxes.size(), 1);
    const platform::MsgBoxCall& box = t.boxes[0];
    // The text has 16 characters in its first line, 2 for the line break and 22 in the second,
    // which makes 40. The 32 blanks at the end bring it to 72.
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
    // The engine gives up on a file that will not open and returns by itself, so no stop has to be
    // queued here. The flag and the caption stay as for a playing file, and no box tells the user.
    QCOMPARE(PlayFlag, qint16(-1));
    QCOMPARE(main.cbtStart.Caption(), playing);
    QVERIFY(t.boxes.isEmpty());
    // With the flag still at -1 this press takes the stop branch, although no loop is running
    // beneath it.
    CmdStart(QStringLiteral("Main")); // the next press stops
    QCOMPARE(PlayFlag, qint16(0));
    QCOMPARE(main.cbtStart.Caption(), stopped);
}

void tst_playstop::otherFlagValuesDoNothing() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    CurrentFile = QStringLiteral("/m/a.mid");
    // Only 0 and -1 are states of the player. With another value neither a press nor a sync may
    // act: no command is sent, and the flag and caption stay as they were.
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
    // The flag is already 0, so a tag matched without regard to case would change the caption
    // here. That it still reads "stop" shows the call was ignored.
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
    // The windows are gone as soon as the exit returns, but the end of the program is reported
    // from the event loop, so it has to be waited for.
    QTRY_COMPARE(t.ended, 1);
    QVERIFY(!isLoaded<frmMain>());
}

void tst_playstop::exitWhilePlayingEndsTheProgram() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    main.Show();
    CurrentFile = QStringLiteral("/m/a.wav");
    // The exit is pressed inside the loop's event handling, with the start still on the call
    // stack. The click below returns only when the loop has noticed the stop and unwound.
    atQuery(mci, 2, [&] { QTest::mouseClick(&main.cbtExit, Qt::LeftButton); });
    QTest::mouseClick(&main.cbtStart, Qt::LeftButton);
    // The engine has unwound; nothing plays, and the program is ending.
    QVERIFY(!mci.isOpen(QStringLiteral("wavefile")));
    QCOMPARE(PlayFlag, qint16(0));
    QCOMPARE(modMain::QuitFlag, qint16(-1));
    QTRY_COMPARE(t.ended, 1);
    QCOMPARE(t.app().Forms.count(), 0);
}

void tst_playstop::exitWhilePlayingLoadsNoWindowAgain_data() {
    QTest::addColumn<QByteArray>("place");
    QTest::newRow("NaN") << QByteArray("NaN");
    QTest::newRow("inf") << QByteArray("inf");
    // The largest single-precision number is about 3.4E+38, so this one is a valid double but does
    // not fit a single.
    QTest::newRow("too large for a single") << QByteArray("1E+39");
}

void tst_playstop::exitWhilePlayingLoadsNoWindowAgain() {
    QFETCH(QByteArray, place);
    // Loading the main window reads the position, so the settings must be written before the
    // window is first asked for.
    writeSettingsFile("[Position]\nMainLeft=" + place + "\n");
    TestApp t;
    // A box runs its own event loop while it is up; the clock ticks in it.
    t.onBox = [](const platform::MsgBoxCall&) { QTest::qWait(20); };
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    // Loading with such a position may itself bring up boxes. They are counted here, so that the
    // later comparison catches only boxes added by the exit.
    const qsizetype boxesAtStart = t.boxes.size();
    main.Show();
    CurrentFile = QStringLiteral("/m/a.wav");
    QWidget* keys = keyTarget(main);
    atQuery(mci, 2, [&] { postKey(keys, u'x'); });
    // The key is only queued here. The wait below delivers it, so the whole play, with the exit
    // nested in it, runs inside that wait.
    postKey(keys, u's');
    QTRY_VERIFY(modMain::QuitFlag == -1);
    // Back from the engine: the settings were not read again, and no window
    // was loaded to complete the exit.
    QVERIFY(!isLoaded<frmMain>());
    QCOMPARE(t.boxes.size(), boxesAtStart);
    QTRY_COMPARE(t.ended, 1);
    QCOMPARE(t.app().Forms.count(), 0);
    QVERIFY(!mci.isOpen(QStringLiteral("wavefile")));
}

void tst_playstop::queuedPressesEndInTheStateTheirCountGives_data() {
    QTest::addColumn<bool>("clicks");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("exitAfter"); // X queued after this many presses; -1: none
    QTest::newRow("1 key") << false << 1 << -1;
    QTest::newRow("2 keys") << false << 2 << -1;
    QTest::newRow("3000 keys") << false << 3000 << -1;
    QTest::newRow("3001 keys") << false << 3001 << -1;
    QTest::newRow("2000 clicks") << true << 2000 << -1;
    QTest::newRow("2001 clicks") << true << 2001 << -1;
    // The exit goes in ahead of the press with index 1500, so 1500 presses come before it and 1501
    // are still queued behind it when the program starts to end.
    QTest::newRow("X amid 3001 keys") << false << 3001 << 1500;
}

void tst_playstop::queuedPressesEndInTheStateTheirCountGives() {
    QFETCH(bool, clicks);
    QFETCH(int, presses);
    QFETCH(int, exitAfter);
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    main.Show();
    CurrentFile = QStringLiteral("/m/a.mid");
    const QString alias = QStringLiteral("midifile");
    struct State {
        qint16 flag;
        QString caption;
        bool open;
    };
    // Stays empty until the state has been recorded, which also keeps the stop below from being
    // queued twice: a second press would start the file again.
    std::optional<State> after;
    bool queueDone = false;
    int deepest = 0;
    // The first query once every press is handled shows the state they left;
    // then the test stops the file.
    mci.onStatus = [&](int) {
        // Sampled at each status query, so the greatest depth is known even though the loops have
        // unwound by the time it is checked.
        deepest = std::max(deepest, modMCI::RepeatLoops());
        if (queueDone && !after) {
            after = State{PlayFlag, main.cbtStart.Caption(), mci.isOpen(alias)};
            QMetaObject::invokeMethod(
                qApp, [] { CmdStart(QStringLiteral("Main")); }, Qt::QueuedConnection);
        }
    };
    QWidget* keys = keyTarget(main);
    for (int i = 0; i < presses; ++i) {
        if (i == exitAfter)
            postKey(keys, u'x');
        clicks ? postClick(&main.cbtStart) : postKey(keys, u's');
    }
    // Posted events are delivered in the order they were posted, so this one comes after the last
    // press.
    QMetaObject::invokeMethod(
        qApp, [&] { queueDone = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(queueDone);
    // Thousands of presses must not put one loop on top of another, or the call stack would grow
    // with the length of the queue. Two is the limit however many presses are waiting.
    QVERIFY2(deepest <= 2, qPrintable(QStringLiteral("%1 loops nested").arg(deepest)));
    QVERIFY(t.boxes.isEmpty());
    if (exitAfter >= 0) {
        QTRY_COMPARE(t.ended, 1);
        QVERIFY(!isLoaded<frmMain>());
        QCOMPARE(PlayFlag, qint16(0));
        QVERIFY(!mci.isOpen(alias));
        return;
    }
    // Each press toggles the state, so an odd count leaves the file playing: 3001 plays and 3000
    // does not. This local hides the caption constant of the same name, which is why the captions
    // are written out below.
    const bool playing = presses % 2 == 1;
    // After an even count nothing plays, so no further query may come to record the state, and it
    // is read directly.
    if (!after)
        after = State{PlayFlag, main.cbtStart.Caption(), mci.isOpen(alias)};
    QCOMPARE(after->flag, playing ? qint16(-1) : qint16(0));
    QCOMPARE(after->caption, playing ? QStringLiteral("停止(&S)") : QStringLiteral("再生(&S)"));
    QCOMPARE(after->open, playing);
    QCOMPARE(PlayFlag, qint16(0));
    QVERIFY(!mci.isOpen(alias));
}

QTEST_MAIN(tst_playstop)
#include "tst_playstop.moc"
