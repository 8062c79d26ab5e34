// The desktop's media controls over a private session bus, as a desktop shell
// sees them from its own connection: the player's identity and state, the
// methods that start and stop it (each answered at once), their silence
// while a modal window is up, Raise, and the change signals.
// Run under dbus-run-session.

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "forms/frmSetup.h"
#include "forms/frmSubMain.h"
#include "forms/modMpris.h"
#include "platform/mpris/MprisPlayer.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDialog>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

using modMain::CurrentFile;
using modMain::PlayFlag;

namespace {

const QString service = QStringLiteral("org.mpris.MediaPlayer2.yrne");
const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The desktop's side: a connection of its own to the same bus.
QDBusConnection desktop() {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
}

QDBusPendingCall send(const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    return desktop().asyncCall(m);
}

// Waits as the program's own event loop does, sleeping until the next event
// (the player announces its changes when the loop goes to sleep).
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QEventLoop loop;
    QTimer poll;
    poll.callOnTimeout([&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

QDBusMessage answer(QDBusPendingCall call) {
    if (!waitFor([&] { return call.isFinished(); }))
        qWarning("no answer from the player");
    return call.reply();
}

QVariantMap asMap(const QVariant& v) {
    return v.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(v.value<QDBusArgument>())
                                         : v.toMap();
}

QVariantMap properties(const QString& interface) {
    const QDBusMessage reply =
        answer(send(propertiesInterface, QStringLiteral("GetAll"), {interface}));
    return reply.arguments().isEmpty() ? QVariantMap() : asMap(reply.arguments().first());
}

QVariant readProperty(const QString& interface, const QString& name) {
    const QDBusMessage reply =
        answer(send(propertiesInterface, QStringLiteral("Get"), {interface, name}));
    return reply.arguments().isEmpty() ? QVariant()
                                       : reply.arguments().first().value<QDBusVariant>().variant();
}

// Time for the requests queued so far to run.
void settle() {
    waitFor([] { return false; }, 100);
}

} // namespace

// The player interface's PropertiesChanged signals, as the desktop hears them.
class Changes : public QObject {
    Q_OBJECT
public:
    Changes() {
        desktop().connect(service, path, propertiesInterface, QStringLiteral("PropertiesChanged"),
                          this, SLOT(changed(QString, QVariantMap, QStringList)));
    }
    ~Changes() override {
        desktop().disconnect(service, path, propertiesInterface,
                             QStringLiteral("PropertiesChanged"), this,
                             SLOT(changed(QString, QVariantMap, QStringList)));
    }
    QList<QVariantMap> seen;
    QStringList statuses() const {
        QStringList s;
        for (const QVariantMap& m : seen)
            if (m.contains(QStringLiteral("PlaybackStatus")))
                s << m.value(QStringLiteral("PlaybackStatus")).toString();
        return s;
    }

public slots:
    void changed(const QString& interface, const QVariantMap& props, const QStringList&) {
        if (interface == playerInterface)
            seen << props;
    }
};

class tst_mpris : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> t;
    std::unique_ptr<ScriptedMci> mci;

private slots:
    void initTestCase() { QVERIFY2(desktop().isConnected(), "run under dbus-run-session"); }
    void init();
    void cleanup();
    void identityAndAbilities_data();
    void identityAndAbilities();
    void metadataNamesTheCurrentFile_data();
    void metadataNamesTheCurrentFile();
    void fromStoppedStartsAndAnswersAtOnce_data();
    void fromStoppedStartsAndAnswersAtOnce();
    void fromStoppedNothingToDo_data();
    void fromStoppedNothingToDo();
    void fromPlaying_data();
    void fromPlaying();
    void withTheStripOpenCommandsCarryItsTag();
    void modalWindowHoldsTheCommands();
    void afterExitNothingLoadsAgain();
    void fileChangeIsAnnounced();
    void raiseBringsUpTheShownMainWindow();
    void raiseBringsUpTheStripOfAMinimisedMainWindow();
    void raiseBringsUpTheSetupDialogNotTheMainWindowItHides();
    void noBusOrNameTakenPublishesNothing();
};

void tst_mpris::init() {
    t = std::make_unique<TestApp>();
    mci = std::make_unique<ScriptedMci>();
    form<frmMain>().Show();
    CurrentFile = QStringLiteral("/m/a.mid");
    modMpris::PublishPlayer();
}

void tst_mpris::cleanup() {
    mci.reset();
    t.reset();
}

void tst_mpris::identityAndAbilities_data() {
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    const auto row = [](const QString& i, const char* n, const QVariant& v) {
        QTest::addRow("%s", n) << i << QString::fromLatin1(n) << v;
    };
    row(rootInterface, "Identity", QStringLiteral("ゆらね"));
    row(rootInterface, "DesktopEntry", QStringLiteral("io.github.yrne.yrne"));
    row(rootInterface, "CanRaise", true);
    row(rootInterface, "CanQuit", false);
    row(rootInterface, "HasTrackList", false);
    row(playerInterface, "PlaybackStatus", QStringLiteral("Stopped"));
    row(playerInterface, "CanPlay", true);
    row(playerInterface, "CanPause", true);
    row(playerInterface, "CanControl", true);
    row(playerInterface, "CanSeek", false);
    row(playerInterface, "CanGoNext", false);
    row(playerInterface, "CanGoPrevious", false);
    row(playerInterface, "Rate", 1.0);
}

void tst_mpris::identityAndAbilities() {
    QFETCH(QString, interface);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    const QVariantMap all = properties(interface);
    QVERIFY2(all.contains(name), qPrintable(name + " is missing"));
    QCOMPARE(all.value(name), value);
    QCOMPARE(readProperty(interface, name), value);
}

void tst_mpris::metadataNamesTheCurrentFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "/m/a.mid"
                           << "a.mid"
                           << "file:///m/a.mid";
    QTest::newRow("Japanese") << "/home/me/夜の曲.mid"
                              << "夜の曲.mid"
                              << "file:///home/me/%E5%A4%9C%E3%81%AE%E6%9B%B2.mid";
    QTest::newRow("blank, hash, percent") << "/m/a b#1%.wav"
                                          << "a b#1%.wav"
                                          << "file:///m/a%20b%231%25.wav";
}

void tst_mpris::metadataNamesTheCurrentFile() {
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, url);
    CurrentFile = file;
    const QVariantMap m = asMap(readProperty(playerInterface, QStringLiteral("Metadata")));
    QCOMPARE(m.value(QStringLiteral("xesam:title")).toString(), title);
    QCOMPARE(m.value(QStringLiteral("xesam:url")).toString(), url);
    QVERIFY(m.value(QStringLiteral("mpris:trackid")).canConvert<QDBusObjectPath>());
}

void tst_mpris::fromStoppedStartsAndAnswersAtOnce_data() {
    QTest::addColumn<QString>("method");
    QTest::newRow("Play") << "Play";
    QTest::newRow("PlayPause") << "PlayPause";
}

void tst_mpris::fromStoppedStartsAndAnswersAtOnce() {
    QFETCH(QString, method);
    Changes changes;
    QDBusPendingCall call = send(playerInterface, method);
    // Inside the repeat loop: once the answer is in, look, then stop.
    qint16 flagAtAnswer = 0;
    QString statusAtAnswer;
    mci->onStatus = [&](int) {
        if (!call.isFinished() || !statusAtAnswer.isEmpty())
            return;
        flagAtAnswer = PlayFlag;
        statusAtAnswer = QStringLiteral("answered");
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                waitFor([&] { return !changes.statuses().isEmpty(); });
                statusAtAnswer =
                    readProperty(playerInterface, QStringLiteral("PlaybackStatus")).toString();
                send(playerInterface, QStringLiteral("Stop"));
            },
            Qt::QueuedConnection);
    };
    QTRY_COMPARE(statusAtAnswer, QStringLiteral("Playing"));
    QTRY_COMPARE(PlayFlag, qint16(0));
    QCOMPARE(flagAtAnswer, qint16(-1));
    QVERIFY(call.isValid() && !call.isError());
    QCOMPARE(mci->commands.filter(QStringLiteral("open ")).size(), 1);
    QVERIFY(waitFor([&] { return changes.statuses().size() == 2; }));
    QCOMPARE(changes.statuses(), (QStringList{"Playing", "Stopped"}));
    QCOMPARE(form<frmMain>().cbtStart.Caption(), QStringLiteral("再生(&S)"));
}

void tst_mpris::fromStoppedNothingToDo_data() {
    QTest::addColumn<QString>("method");
    QTest::newRow("Stop") << "Stop";
    QTest::newRow("Pause") << "Pause";
    QTest::newRow("Next") << "Next";
    QTest::newRow("Previous") << "Previous";
    QTest::newRow("Quit") << "Quit";
}

void tst_mpris::fromStoppedNothingToDo() {
    QFETCH(QString, method);
    const QString interface = method == QLatin1String("Quit") ? rootInterface : playerInterface;
    QVERIFY(answer(send(interface, method)).type() != QDBusMessage::ErrorMessage);
    settle();
    QCOMPARE(PlayFlag, qint16(0));
    QVERIFY(mci->commands.isEmpty());
    QVERIFY(isLoaded<frmMain>());
}

void tst_mpris::fromPlaying_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("stops");
    QTest::newRow("Play") << "Play" << false;
    QTest::newRow("Stop") << "Stop" << true;
    QTest::newRow("PlayPause") << "PlayPause" << true;
    QTest::newRow("Pause") << "Pause" << true;
}

void tst_mpris::fromPlaying() {
    QFETCH(QString, method);
    QFETCH(bool, stops);
    qint16 flagAfter = 1;
    mci->onStatus = [&](int n) {
        if (n != 1)
            return;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                answer(send(playerInterface, method));
                settle();
                flagAfter = PlayFlag;
                if (PlayFlag == -1)
                    modInKey::CmdStart(QStringLiteral("Main"));
            },
            Qt::QueuedConnection);
    };
    modInKey::CmdStart(QStringLiteral("Main"));
    QCOMPARE(flagAfter, stops ? qint16(0) : qint16(-1));
    QCOMPARE(PlayFlag, qint16(0));
    QCOMPARE(mci->commands.filter(QStringLiteral("open ")).size(), 1);
}

void tst_mpris::withTheStripOpenCommandsCarryItsTag() {
    modInKey::CmdMini(QStringLiteral("Main"));
    frmSubMain& strip = form<frmSubMain>();
    const auto tops = [&] { return QPair(strip.cbtPlay[0].Top(), strip.cbtPlay[1].Top()); };
    QPair<float, float> topsWhilePlaying;
    mci->onStatus = [&](int n) {
        if (n != 1)
            return;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                topsWhilePlaying = tops();
                answer(send(playerInterface, QStringLiteral("Stop")));
            },
            Qt::QueuedConnection);
    };
    answer(send(playerInterface, QStringLiteral("PlayPause")));
    QTRY_COMPARE(topsWhilePlaying, QPair(600.0f, 0.0f));
    QTRY_COMPARE(PlayFlag, qint16(0));
    QCOMPARE(tops(), QPair(0.0f, 600.0f));
    QCOMPARE(form<frmMain>().WindowState(), platform::vbMinimized);
}

void tst_mpris::modalWindowHoldsTheCommands() {
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &box);
    for (const char* method : {"Play", "PlayPause"})
        answer(send(playerInterface, QString::fromLatin1(method)));
    answer(send(rootInterface, QStringLiteral("Raise")));
    settle();
    QCOMPARE(PlayFlag, qint16(0));
    QVERIFY(mci->commands.isEmpty());
    QVERIFY(box.isVisible());
}

void tst_mpris::afterExitNothingLoadsAgain() {
    // The player outlives the windows for a moment at the end.
    modMain::QuitFlag = -1;
    for (const char* method : {"Play", "PlayPause"})
        answer(send(playerInterface, QString::fromLatin1(method)));
    Unload<frmMain>();
    answer(send(playerInterface, QStringLiteral("PlayPause")));
    answer(send(rootInterface, QStringLiteral("Raise")));
    settle();
    QVERIFY(!isLoaded<frmMain>());
    QCOMPARE(mci->commands.filter(QStringLiteral("open ")).size(), 0);
}

void tst_mpris::fileChangeIsAnnounced() {
    Changes changes;
    properties(playerInterface); // the desktop is listening
    CurrentFile = QStringLiteral("/m/次の曲.wav");
    QVERIFY(waitFor([&] { return !changes.seen.isEmpty(); }));
    const QVariantMap m = asMap(changes.seen[0].value(QStringLiteral("Metadata")));
    QCOMPARE(m.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("次の曲.wav"));
    QVERIFY(!changes.seen[0].contains(QStringLiteral("PlaybackStatus")));
    // Nothing changed, nothing said.
    settle();
    QCOMPARE(changes.seen.size(), 1);
}

void tst_mpris::raiseBringsUpTheShownMainWindow() {
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    answer(send(rootInterface, QStringLiteral("Raise")));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form<frmMain>()));
}

void tst_mpris::raiseBringsUpTheStripOfAMinimisedMainWindow() {
    modInKey::CmdMini(QStringLiteral("Main"));
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    answer(send(rootInterface, QStringLiteral("Raise")));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form<frmSubMain>()));
    QCOMPARE(form<frmMain>().WindowState(), platform::vbMinimized);
}

void tst_mpris::raiseBringsUpTheSetupDialogNotTheMainWindowItHides() {
    modInKey::CmdSetup();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    answer(send(rootInterface, QStringLiteral("Raise")));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form<frmSetup>()));
    settle();
    QVERIFY(form<frmMain>().isHidden());
}

void tst_mpris::noBusOrNameTakenPublishesNothing() {
    const platform::MprisHost host{QStringLiteral("x"),
                                   QStringLiteral("x"),
                                   [] { return false; },
                                   [] { return QString(); },
                                   [] {},
                                   [] {},
                                   [](const QString&, const QString&) {},
                                   [] { return qint64(0); },
                                   [](double) {}};
    platform::MprisPlayer unconnected(host);
    QVERIFY(!unconnected.publish(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                      QStringLiteral("none")),
        QStringLiteral("yrne")));
    // The program's own player holds the name already.
    platform::MprisPlayer second(host);
    QVERIFY(!second.publish(desktop(), QStringLiteral("yrne")));
    QCOMPARE(readProperty(rootInterface, QStringLiteral("Identity")).toString(),
             QStringLiteral("ゆらね"));
}

QTEST_MAIN(tst_mpris)
#include "tst_mpris.moc"
