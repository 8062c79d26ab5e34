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

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// A home of its own for the built program: settings and runtime folders.
struct Home {
    QTemporaryDir dir;
    Home() {
        QDir(dir.path()).mkpath(QStringLiteral("config"));
        QDir(dir.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString runtime() const { return dir.filePath(QStringLiteral("runtime")); }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        return env;
    }
};

// An X display that takes the connection and never answers it: the program
// waits in its start for ever.
class SilentDisplay {
public:
    SilentDisplay() {
        for (number_ = 5000; number_ < 5100; ++number_) {
            fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            // The abstract name the X library tries first.
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(number_);
            std::memcpy(a.sun_path + 1, name.constData(), size_t(name.size()));
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), length) == 0 && ::listen(fd_, 1) == 0)
                return;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~SilentDisplay() {
        if (client_ >= 0)
            ::close(client_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;
    QString name() const { return QStringLiteral(":%1").arg(number_); }
    // Waits until a client has connected and asked for the connection's set-up.
    bool asked() {
        pollfd p{fd_, POLLIN, 0};
        if (fd_ < 0 || ::poll(&p, 1, 20000) != 1)
            return false;
        client_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        pollfd q{client_, POLLIN, 0};
        return client_ >= 0 && ::poll(&q, 1, 20000) == 1;
    }

private:
    int number_ = 0;
    int fd_ = -1;
    int client_ = -1;
};

} // namespace

// The copy that runs, as a second start sees it: the single-copy lock held,
// and a player on the bus that takes the hand-over and never answers it.
class SilentPlayer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
public:
    bool asked = false;
    QDBusMessage call;

public slots:
    void OpenUri(const QString&, const QDBusMessage& message) {
        message.setDelayedReply(true);
        call = message;
        asked = true;
    }
};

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
    void endsTheBuiltProgramBeforeItIsUp_data();
    void endsTheBuiltProgramBeforeItIsUp();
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
    platform::TerminationSignals ending;
    ending.watch(modInKey::CmdExit);
    ending.arm();
    // The desktop's own box, closed by the signal as its OK closes it.
    t.app().services.msgBox = platform::desktopServices().msgBox;
    frmMain& main = form<frmMain>();
    main.Show();
    modMain::CurrentFile = QStringLiteral("/m/a.mid");
    qint16 quitFlagWhenBoxReturned = 1;
    mci.onStatus = [&](int n) {
        if (n != 2)
            return;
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
    const Home home;
    const QProcessEnvironment env = home.environment();
    QProcess yrne;
    yrne.setProcessEnvironment(env);
    yrne.setProcessChannelMode(QProcess::ForwardedChannels);
    yrne.start(QStringLiteral(YRNE_PROGRAM));
    QVERIFY(yrne.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(catches(yrne.processId(), signal), 20000);
    QVERIFY(::kill(pid_t(yrne.processId()), signal) == 0);
    QVERIFY(yrne.waitForFinished(20000));
    QCOMPARE(yrne.exitStatus(), QProcess::NormalExit);
    QCOMPARE(yrne.exitCode(), 0);
}

void tst_signals::endsTheBuiltProgramBeforeItIsUp_data() {
    QTest::addColumn<bool>("handingOver");
    QTest::newRow("waiting for the display") << false;
    QTest::newRow("handing its file over") << true;
}

// Before its windows are up a start may wait long: for a display that does
// not answer, or for the copy that runs to take its file. A signal then
// ends it at once, with 0.
void tst_signals::endsTheBuiltProgramBeforeItIsUp() {
    QFETCH(bool, handingOver);
    const Home home;
    QProcessEnvironment env = home.environment();
    SilentDisplay display;
    SilentPlayer player;
    QDBusConnection bus = QDBusConnection::sessionBus();
    int lock = -1;
    if (handingOver) {
        lock = ::open(QFile::encodeName(home.runtime()).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(::flock(lock, LOCK_EX | LOCK_NB) == 0);
        QVERIFY(bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.yrne")));
    } else {
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), display.name());
    }
    QProcess yrne;
    yrne.setProcessEnvironment(env);
    yrne.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString file = home.dir.filePath(QStringLiteral("a.mid"));
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    yrne.start(QStringLiteral(YRNE_PROGRAM), {file});
    QVERIFY(yrne.waitForStarted(10000));
    if (handingOver)
        QTRY_VERIFY_WITH_TIMEOUT(player.asked, 20000);
    else
        QVERIFY(display.asked());
    QVERIFY(::kill(pid_t(yrne.processId()), SIGTERM) == 0);
    QVERIFY(yrne.waitForFinished(20000));
    QCOMPARE(yrne.exitStatus(), QProcess::NormalExit);
    QCOMPARE(yrne.exitCode(), 0);
    if (handingOver) {
        bus.unregisterService(QStringLiteral("org.mpris.MediaPlayer2.yrne"));
        bus.unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
        ::close(lock);
    }
}

QTEST_MAIN(tst_signals)
#include "tst_signals.moc"
