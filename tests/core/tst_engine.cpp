// The repeat engine against a scripted service: the exact commands, the
// restart on "stopped", the end on 263, and single play. The loop sleeps as
// in the program: until the service's word that a file has ended, or the
// next event (a clock tick, a press).

#include "core/modMCI.h"
#include "platform/mci/mciSendString.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"

#include <QTest>
#include <QTimer>

using modMCI::PlayMidi;
using modMCI::PlayWave;

namespace {

const QString path = QStringLiteral("\"/music/my song.mid\"");

// A clock beside the loop, as the main window's: each tick gives the waiting
// loop a turn while a file plays on.
class Ticking {
public:
    Ticking() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(1);
    }

private:
    QTimer timer_;
};

QStringList playSequence(const QString& alias, const QString& type, const QString& p) {
    return {QStringLiteral("stop %1 ").arg(alias), QStringLiteral("close %1").arg(alias),
            QStringLiteral("open %1 type %2 alias %3").arg(p, type, alias),
            QStringLiteral("play %1 from 0").arg(alias)};
}

} // namespace

class tst_engine : public QObject {
    Q_OBJECT
private slots:
    void stopRequestSendsStopAndClose_data();
    void stopRequestSendsStopAndClose();
    void playThenStopFromInsidePump_data();
    void playThenStopFromInsidePump();
    void restartsOnStoppedInAnyCase_data();
    void restartsOnStoppedInAnyCase();
    void otherStatusFailuresKeepLooping();
    void loopSleepsWhileTheFilePlaysOn();
    void unopenableFileReturnsAfterOnePump();
    void playOnceReturnsAtOnce();
    void nestedSinglePlayEndsOuterLoop();
};

void tst_engine::stopRequestSendsStopAndClose_data() {
    QTest::addColumn<bool>("midi");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("midi") << true
                          << QStringList{QStringLiteral("stop midifile "),
                                         QStringLiteral("close midifile")};
    QTest::newRow("wave") << false
                          << QStringList{QStringLiteral("stop wavefile "),
                                         QStringLiteral("close wavefile")};
}

void tst_engine::stopRequestSendsStopAndClose() {
    QFETCH(bool, midi);
    QFETCH(QStringList, expected);
    TestApp t;
    ScriptedMci mci;
    modMCI::LoopFlag = 1;
    const qint16 once = 0;
    midi ? PlayMidi(QString(), once) : PlayWave(QString(), once);
    QCOMPARE(mci.commands, expected);
    QCOMPARE(modMCI::LoopFlag, qint16(1)); // a stop leaves the flag alone
    QVERIFY(t.boxes.isEmpty());
}

void tst_engine::playThenStopFromInsidePump_data() {
    QTest::addColumn<bool>("midi");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("type");
    QTest::newRow("midi") << true << "midifile"
                          << "sequencer";
    QTest::newRow("wave") << false << "wavefile"
                          << "waveaudio";
}

void tst_engine::playThenStopFromInsidePump() {
    QFETCH(bool, midi);
    QFETCH(QString, alias);
    QFETCH(QString, type);
    TestApp t;
    ScriptedMci mci;
    const qint16 once = 0;
    // A file that ends at once, three times; at the third end the user
    // presses stop: the stop runs nested in the loop's pump, and the next
    // query ends the loop.
    mci.modes[alias] = QStringList(3, QStringLiteral("stopped"));
    mci.onStatus = [&](int n) {
        if (n == 3)
            QMetaObject::invokeMethod(
                qApp, [&] { midi ? PlayMidi(QString(), once) : PlayWave(QString(), once); },
                Qt::QueuedConnection);
    };
    midi ? PlayMidi(path, once) : PlayWave(path, once);

    QStringList expected = playSequence(alias, type, path);
    const QString status = QStringLiteral("status %1 mode").arg(alias);
    const QString play = QStringLiteral("play %1 from 0").arg(alias);
    expected << status << play << status << play << status << play
             << QStringLiteral("stop %1 ").arg(alias) << QStringLiteral("close %1").arg(alias)
             << status;
    QCOMPARE(mci.commands, expected);
    QCOMPARE(modMCI::LoopFlag, qint16(1));
}

void tst_engine::restartsOnStoppedInAnyCase_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("restarts");
    QTest::newRow("stopped") << "stopped" << true;
    QTest::newRow("STOPPED") << "STOPPED" << true;
    QTest::newRow("Stopped, longer") << "Stoppedxyz" << true;
    QTest::newRow("paused") << "paused" << false;
    QTest::newRow("playing") << "playing" << false;
    QTest::newRow("stoppe") << "stoppe" << false;
}

void tst_engine::restartsOnStoppedInAnyCase() {
    QFETCH(QString, mode);
    QFETCH(bool, restarts);
    TestApp t;
    ScriptedMci mci;
    const Ticking clock;
    mci.modes[QStringLiteral("midifile")] = {mode};
    const qint16 once = 0;
    mci.onStatus = [&](int n) {
        if (n == 1)
            QMetaObject::invokeMethod(
                qApp, [&] { PlayMidi(QString(), once); }, Qt::QueuedConnection);
    };
    PlayMidi(path, once);
    const QStringList afterFirstStatus = mci.commands.mid(5, 1);
    QCOMPARE(afterFirstStatus.value(0) == QLatin1String("play midifile from 0"), restarts);
}

void tst_engine::otherStatusFailuresKeepLooping() {
    TestApp t;
    ScriptedMci mci;
    const Ticking clock;
    const qint16 once = 0;
    // A query that fails with another code leaves the blanks in the reply,
    // which read as no mode: the loop goes on without a restart.
    QStringList seen;
    platform::setMciService([&](const QString& c, QString& r, quint32, quintptr) -> quint32 {
        seen << c;
        if (c.startsWith(QLatin1String("status"))) {
            if (seen.count(c) == 3)
                return platform::MCIERR_INVALID_DEVICE_NAME;
            return r == QString(16, QLatin1Char(' ')) ? platform::MCIERR_FILE_READ : 0;
        }
        return 0;
    });
    PlayMidi(path, once);
    QCOMPARE(seen.count(QStringLiteral("status midifile mode")), 3);
    QCOMPARE(seen.count(QStringLiteral("play midifile from 0")), 1);
}

void tst_engine::loopSleepsWhileTheFilePlaysOn() {
    TestApp t;
    ScriptedMci mci;
    const qint16 once = 0;
    // Once what was pending at the start is handled, nothing ends for a
    // tenth of a second: the loop asks once, for the first look (an event
    // itself), and sleeps.
    int settled = -1, later = -1;
    // The second look is set up by the first, so that a stalled machine
    // cannot bring both in one wake-up.
    QTimer::singleShot(50, qApp, [&] {
        settled = mci.statusQueries;
        QTimer::singleShot(100, qApp, [&] {
            later = mci.statusQueries;
            PlayMidi(QString(), once);
        });
    });
    PlayMidi(path, once);
    QVERIFY(settled >= 0);
    QCOMPARE(later, settled + 1);
}

void tst_engine::unopenableFileReturnsAfterOnePump() {
    TestApp t;
    ScriptedMci mci;
    mci.unopenable.insert(path);
    const qint16 once = 0;
    PlayMidi(path, once);
    QStringList expected =
        playSequence(QStringLiteral("midifile"), QStringLiteral("sequencer"), path);
    expected << QStringLiteral("status midifile mode");
    QCOMPARE(mci.commands, expected);
    QVERIFY(t.boxes.isEmpty());
}

void tst_engine::playOnceReturnsAtOnce() {
    TestApp t;
    ScriptedMci mci;
    modMCI::LoopFlag = 1;
    const qint16 once = 1;
    PlayWave(path, once);
    QCOMPARE(mci.commands,
             playSequence(QStringLiteral("wavefile"), QStringLiteral("waveaudio"), path));
    QCOMPARE(modMCI::LoopFlag, qint16(0));
    QVERIFY(mci.isOpen(QStringLiteral("wavefile")));
}

void tst_engine::nestedSinglePlayEndsOuterLoop() {
    TestApp t;
    ScriptedMci mci;
    const Ticking clock;
    const qint16 repeat = 0, once = 1;
    // A single-play start nested in the loop's pump ends the loop beneath it
    // at its next turn, without a restart and without a further query.
    mci.onStatus = [&](int n) {
        if (n == 1) {
            mci.modes[QStringLiteral("midifile")] = {QStringLiteral("stopped")};
            QMetaObject::invokeMethod(
                qApp, [&] { PlayWave(path, once); }, Qt::QueuedConnection);
        }
    };
    PlayMidi(path, repeat);
    QCOMPARE(mci.statusQueries, 1);
    QCOMPARE(mci.commands.count(QStringLiteral("play midifile from 0")), 1);
    QCOMPARE(modMCI::LoopFlag, qint16(0));
}

QTEST_MAIN(tst_engine)
#include "tst_engine.moc"
