// SIGTERM, SIGINT and SIGHUP end the program as an exit does: while stopped,
// while a file plays, and while a box is open, in the test's own process and
// in the built program.

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "platform/forms/MsgBox.h"
#include "platform/signals/TerminationSignals.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

namespace {

// The moment at which the signal arrives. The last case has one box opened from within another, so
// both must close before the exit can go on.
enum class When { Stopped, Playing, BoxOpen, TwoBoxesOpen };

// The built program has its handlers in place: the kernel lists the signal
// as caught.
bool catches(qint64 pid, int signal) {
    // Linux describes each process in this file. The SigCgt line holds a hexadecimal mask in which
    // signal n is bit n - 1: SIGTERM is 15, so its bit is 14 and its mask 4000. A process that
    // cannot be read counts as not catching, and the caller asks again.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

} // namespace

// A test data column stores its values in a QVariant, which needs the type declared to Qt. The
// macro must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(When)

class tst_signals : public QObject {
    Q_OBJECT
private slots:
    void endsTheProgram_data();
    void endsTheProgram();
    void endsTheBuiltProgram_data();
    void endsTheBuiltProgram();
};

void tst_signals::endsTheProgram_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<When>("when");
    // The first element names std::pair so that the others can be plain braces. Three signals at
    // four moments give twelve rows.
    for (const auto& [name, number] :
         {std::pair{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}}) {
        QTest::addRow("%s while stopped", name) << number << When::Stopped;
        QTest::addRow("%s while playing", name) << number << When::Playing;
        QTest::addRow("%s while a box is open", name) << number << When::BoxOpen;
        QTest::addRow("%s while a box is open over the version box", name)
            << number << When::TwoBoxesOpen;
    }
}

void tst_signals::endsTheProgram() {
    QFETCH(int, signal);
    QFETCH(When, when);
    TestApp t;
    ScriptedMci mci;
    platform::TerminationSignals ending(modInKey::CmdExit);
    // Must come before a signal is raised: with no handler in place the default action would kill
    // the test process itself.
    ending.arm();
    // The desktop's own box, closed by the signal as its OK closes it.
    t.app().services.msgBox = platform::desktopServices().msgBox;
    frmMain& main = form<frmMain>();
    main.Show();
    modMain::CurrentFile = QStringLiteral("/m/a.mid");
    // Neither of the values the program gives the flag, so a box that never returned cannot pass
    // for one that returned before the exit.
    qint16 quitFlagWhenBoxReturned = 1;
    mci.onStatus = [&](int n) {
        if (n != 2)
            return;
        // Raised in the middle of a status query, the least convenient moment for the engine; the
        // box cases are queued instead, since they need the event loop.
        if (when == When::Playing)
            std::raise(signal);
        if (when == When::TwoBoxesOpen)
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    // The inner box opens from inside the version box.
                    QTimer::singleShot(0, [&] {
                        std::raise(signal);
                        platform::MsgBox(QStringLiteral("box"));
                        quitFlagWhenBoxReturned = modMain::QuitFlag;
                    });
                    modInKey::CmdAbout();
                },
                Qt::QueuedConnection);
        if (when == When::BoxOpen)
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    // MsgBox blocks until it is answered, so the signal has to be raised before
                    // it. The handling waits for the event loop, which next runs inside the box.
                    std::raise(signal);
                    platform::MsgBox(QStringLiteral("box"));
                    quitFlagWhenBoxReturned = modMain::QuitFlag;
                },
                Qt::QueuedConnection);
    };
    if (when == When::Stopped)
        std::raise(signal);
    else
        modInKey::CmdStart(QStringLiteral("Main"));
    QTRY_COMPARE(t.ended, 1);
    QCOMPARE(modMain::QuitFlag, qint16(-1));
    QCOMPARE(modMain::PlayFlag, qint16(0));
    QCOMPARE(t.app().Forms.count(), 0);
    QVERIFY(!mci.isOpen(QStringLiteral("midifile")));
    QVERIFY(mci.commands.contains(QStringLiteral("close midifile")));
    // The box had its answer before the exit ran beneath it.
    if (when == When::BoxOpen || when == When::TwoBoxesOpen)
        QCOMPARE(quitFlagWhenBoxReturned, qint16(0));
}

void tst_signals::endsTheBuiltProgram_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("TERM") << SIGTERM;
    QTest::newRow("INT") << SIGINT;
    QTest::newRow("HUP") << SIGHUP;
}

void tst_signals::endsTheBuiltProgram() {
    QFETCH(int, signal);
    // Declared before the process, and so destroyed after it: the folder is still there while the
    // program runs.
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config")));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("runtime")));
    // The runtime directory is expected to be accessible to its owner alone.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The rest of the environment is passed on, so the program still finds the display. Only the
    // settings and runtime folders are replaced, which keeps the user's own out of the test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    QProcess yrne;
    yrne.setProcessEnvironment(env);
    yrne.setProcessChannelMode(QProcess::ForwardedChannels);
    yrne.start(QStringLiteral(YRNE_PROGRAM));
    QVERIFY(yrne.waitForStarted(10000));
    // A started process has not yet installed its handlers, and a signal sent too early would
    // simply kill it. The wait therefore looks for the handler itself.
    QTRY_VERIFY_WITH_TIMEOUT(catches(yrne.processId(), signal), 20000);
    QVERIFY(::kill(pid_t(yrne.processId()), signal) == 0);
    QVERIFY(yrne.waitForFinished(20000));
    // Qt reports a process killed by a signal as crashed, so a normal exit with code 0 shows that
    // the program ended itself.
    QCOMPARE(yrne.exitStatus(), QProcess::NormalExit);
    QCOMPARE(yrne.exitCode(), 0);
}

QTEST_MAIN(tst_signals)
#include "tst_signals.moc"
