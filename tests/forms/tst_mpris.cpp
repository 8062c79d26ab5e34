// The desktop's media controls over a private session bus, as a desktop shell
// sees them from its own connection: the player's identity and state, the
// methods that start and stop it (each answered at once), their silence
// while a modal window is up, Raise, and the change signals.
// Run under dbus-run-session.

#include "core/modInKey.h"
#include "core/modMCI.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/MediaControls.h"
#include "forms/frmMain.h"
#include "forms/frmSetup.h"
#include "forms/frmSubMain.h"
#include "platform/desktop/CommandLine.h"
#include "platform/mci/HeldCommands.h"
#include "platform/mci/WorkAside.h"
#include "platform/mpris/MprisPlayer.h"
#include "platform/runtime/BytePath.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDialog>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <future>

using modMain::CurrentFile;
using modMain::PlayFlag;

namespace {

// The bus name is the MPRIS prefix with the name given to publish() added: "yrnevolume" further
// down answers at org.mpris.MediaPlayer2.yrnevolume. Object path and interface names are set by
// the standard and are the same for every player here.
const QString service = QStringLiteral("org.mpris.MediaPlayer2.yrne");
const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The desktop's side: a connection of its own to the same bus.
QDBusConnection desktop() {
    // Qt keeps connections by name, so each call returns the one opened first. That lets Changes
    // disconnect from the connection it connected to.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
}

// Sends without waiting. Test and player share one thread, and a blocking call would stop the very
// loop that has to answer it. Nothing is delivered until an event loop runs, so a caller can still
// set up its callbacks after this returns.
QDBusPendingCall send(const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    return desktop().asyncCall(m);
}

// Waits as the program's own event loop does, sleeping until the next event
// (the player announces its changes when the loop goes to sleep).
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    // The condition is tried once before the loop starts, then every 10 ms. The time limit is tied
    // to the loop object and vanishes with it. The result is a fresh look at the condition, so a
    // false return means that the time ran out. Calls may nest, as they do when a test waits from
    // inside playback.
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

// When no answer comes in time, the reply is an invalid message without arguments; the property
// readers below turn that into an empty map or an empty value.
QDBusMessage answer(QDBusPendingCall call) {
    if (!waitFor([&] { return call.isFinished(); }))
        qWarning("no answer from the player");
    return call.reply();
}

// A dictionary nested in a variant arrives as a QDBusArgument still to be unpacked, while one that
// Qt has converted already is a plain map. Metadata is read in both ways, so both forms are
// accepted.
QVariantMap asMap(const QVariant& v) {
    return v.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(v.value<QDBusArgument>())
                                         : v.toMap();
}

QVariantMap properties(const QString& interface) {
    const QDBusMessage reply =
        answer(send(propertiesInterface, QStringLiteral("GetAll"), {interface}));
    return reply.arguments().isEmpty() ? QVariantMap() : asMap(reply.arguments().first());
}

// Get wraps its result in a D-Bus variant, which is taken off here so that callers compare the
// bare value.
QVariant readProperty(const QString& interface, const QString& name) {
    const QDBusMessage reply =
        answer(send(propertiesInterface, QStringLiteral("Get"), {interface, name}));
    return reply.arguments().isEmpty() ? QVariant()
                                       : reply.arguments().first().value<QDBusVariant>().variant();
}

// Time for the requests queued so far to run.
void settle() {
    // The condition is never true, so the loop simply runs for 100 ms. Requests are answered
    // before their command runs; a test that expects nothing to happen has to give the command
    // this chance first.
    waitFor([] { return false; }, 100);
}

} // namespace

// The player interface's PropertiesChanged signals, as the desktop hears them.
class Changes : public QObject {
    Q_OBJECT
public:
    // The subscription must exist before the change that a test wants to hear, since signals are
    // not repeated. The slot is named by text, so its parameter types have to match the signature
    // of changed().
    Changes() {
        desktop().connect(service, path, propertiesInterface, QStringLiteral("PropertiesChanged"),
                          this, SLOT(changed(QString, QVariantMap, QStringList)));
    }
    // The connection is shared and outlives this object, so the subscription is taken back
    // explicitly.
    ~Changes() override {
        desktop().disconnect(service, path, propertiesInterface,
                             QStringLiteral("PropertiesChanged"), this,
                             SLOT(changed(QString, QVariantMap, QStringList)));
    }
    // One map for each signal, in order of arrival, holding just the properties that the signal
    // named.
    QList<QVariantMap> seen;
    // Signals about other properties are passed over, so a new file or volume adds to seen but not
    // to this list.
    QStringList statuses() const {
        QStringList s;
        for (const QVariantMap& m : seen)
            if (m.contains(QStringLiteral("PlaybackStatus")))
                s << m.value(QStringLiteral("PlaybackStatus")).toString();
        return s;
    }

public slots:
    // All interfaces at this path share one PropertiesChanged signal, and its first argument says
    // which one it concerns. Changes of the root interface are dropped here.
    void changed(const QString& interface, const QVariantMap& props, const QStringList&) {
        if (interface == playerInterface)
            seen << props;
    }
};

// The application and the scripted device are members because init() and cleanup() renew them
// around each data row. Most callbacks set on mci hold a test's locals by reference, so playback
// has to be over before a test returns.
class tst_mpris : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> t;
    std::unique_ptr<ScriptedMci> mci;

private slots:
    // Runs once before the others. A failure here makes Qt Test skip them all, so a missing bus
    // gives one clear message instead of a row of time-outs.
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
    void openUriPlaysTheFile_data();
    void openUriPlaysTheFile();
    void openUriWhilePlayingStopsTheOldFileFirst();
    void openUriOfAnotherSchemeIsRefused();
    void openUriWaitsForTheModalBox();
    void loopStatusStaysTrack();
    void volumeIsClampedReadBackAndAnnounced();
    void positionAndRounds();
    void handOverReachesTheRunningPlayer();
    void exitGivesUpTheNameAtOnce();
    void requestsDuringAnOpenWaitForIt_data();
    void requestsDuringAnOpenWaitForIt();
};

// A player of its own, with a host that records what it is asked.
struct RecordingHost {
    bool playing = false;
    // In microseconds, the unit MPRIS uses for positions; the tests move it by hand to act as the
    // sound.
    qint64 position = 0;
    QList<QPair<QString, QString>> opened;
    QList<double> volumes;
    // The functions hold this object by its address, so the recorder must outlive the player built
    // from it. The tests declare it first for that reason. The entries are matched by position and
    // have to follow the order of the members in MprisHost.
    platform::MprisHost host() {
        return {QStringLiteral("test"),
                QStringLiteral("test"),
                [this] { return playing; },
                [] { return QStringLiteral("/m/a.mid"); },
                [] {},
                [] {},
                [this](const QString& p, const QString& token) { opened << qMakePair(p, token); },
                [this] { return position; },
                [this](double v) { volumes << v; },
                {}};
    }
};

// The scripted device is in place before the main window loads, and the file is set before the
// player is published, so that the desktop finds a known file from the start.
void tst_mpris::init() {
    t = std::make_unique<TestApp>();
    mci = std::make_unique<ScriptedMci>();
    form<frmMain>().Show();
    CurrentFile = QStringLiteral("/m/a.mid");
    MediaControls::PublishPlayer();
}

// Taken down in the reverse order of init(): the device goes while the application still exists.
void tst_mpris::cleanup() {
    mci.reset();
    t.reset();
}

void tst_mpris::identityAndAbilities_data() {
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    // The property's name doubles as the name of the row, so a failure names the property at once.
    const auto row = [](const QString& i, const char* n, const QVariant& v) {
        QTest::addRow("%s", n) << i << QString::fromLatin1(n) << v;
    };
    row(rootInterface, "Identity", QStringLiteral("ゆらね"));
    row(rootInterface, "DesktopEntry", QStringLiteral("io.github.yrne.yrne"));
    row(rootInterface, "CanRaise", true);
    // The player refuses to quit from the desktop, and the "Quit" row of fromStoppedNothingToDo
    // checks that the call is indeed without effect.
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
    // The same value must come from GetAll and from Get, as a desktop may use either.
    QCOMPARE(all.value(name), value);
    QCOMPARE(readProperty(interface, name), value);
}

// Titles are for reading and URLs for finding the file again. The blank becomes %20, the hash %23
// and the percent sign %25; a bare hash would begin a fragment and cut the name short.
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
    // The byte E9 alone is not valid UTF-8. The title shows the replacement character for it,
    // while the URL keeps the byte itself as %E9, so the real file can still be reached.
    QTest::newRow("not UTF-8") << platform::pathFromBytes("/m/caf\xe9.wav") << "caf\uFFFD.wav"
                               << "file:///m/caf%E9.wav";
}

void tst_mpris::metadataNamesTheCurrentFile() {
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, url);
    CurrentFile = file;
    const QVariantMap m = asMap(readProperty(playerInterface, QStringLiteral("Metadata")));
    QCOMPARE(m.value(QStringLiteral("xesam:title")).toString(), title);
    QCOMPARE(m.value(QStringLiteral("xesam:url")).toString(), url);
    // MPRIS wants the track id as an object path, and a string of the same text would not pass.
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
    // Only queued at this point: the command first runs inside the waiting checks below, after the
    // callback has been set.
    QDBusPendingCall call = send(playerInterface, method);
    // Inside the repeat loop: once the answer is in, look, then stop.
    qint16 flagAtAnswer = 0;
    QString statusAtAnswer;
    // Waits for the first status query at which the answer has arrived, and acts once: the text
    // "answered" keeps later queries out. Seeing the answer here at all means that it was sent
    // while the file was playing and not after playback had ended.
    mci->onStatus = [&](int) {
        if (!call.isFinished() || !statusAtAnswer.isEmpty())
            return;
        flagAtAnswer = PlayFlag;
        statusAtAnswer = QStringLiteral("answered");
        // Posted to the event loop, because reading a property waits in a loop of its own and
        // should not do so inside the device's callback.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                // The first announcement must be out before playback is stopped. Changes are
                // announced when the loop goes to sleep, so a quick stop could otherwise leave
                // "Playing" unheard.
                waitFor([&] { return !changes.statuses().isEmpty(); });
                statusAtAnswer =
                    readProperty(playerInterface, QStringLiteral("PlaybackStatus")).toString();
                send(playerInterface, QStringLiteral("Stop"));
            },
            Qt::QueuedConnection);
    };
    // The text goes from empty to "answered" to the status read over the bus. The wait for
    // PlayFlag comes second, as the flag is 0 before playback begins too.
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
    // Quit belongs to the root interface, the other rows to the player interface.
    const QString interface = method == QLatin1String("Quit") ? rootInterface : playerInterface;
    QVERIFY(answer(send(interface, method)).type() != QDBusMessage::ErrorMessage);
    settle();
    QCOMPARE(PlayFlag, qint16(0));
    // No command may have reached the device, and the main window must survive Quit.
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
    // Starts at a value that neither outcome uses, so the test fails if the posted step never ran.
    qint16 flagAfter = 1;
    mci->onStatus = [&](int n) {
        if (n != 1)
            return;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                // After the answer, settle() gives the command time to take effect before the flag
                // is read. For "Play" the file goes on playing, and the test then stops it itself,
                // or the start below would not return.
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
    // One open command in total: Play during playback neither opens the file again nor restarts
    // it.
    QCOMPARE(mci->commands.filter(QStringLiteral("open ")).size(), 1);
}

// With the main window minimised, the desktop's commands must act in the name of the strip. The
// sign of it is that the strip's buttons swap, 600 and 0 while playing and then 0 and 600, which a
// command tagged "Main" would leave undone.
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
    // The start may run within this wait or after it, so the results are polled for and not read
    // straight away.
    answer(send(playerInterface, QStringLiteral("PlayPause")));
    QTRY_COMPARE(topsWhilePlaying, QPair(600.0f, 0.0f));
    QTRY_COMPARE(PlayFlag, qint16(0));
    QCOMPARE(tops(), QPair(0.0f, 600.0f));
    QCOMPARE(form<frmMain>().WindowState(), platform::vbMinimized);
}

// The calls are answered, so the desktop does not hang, but none of them acts while the box is up:
// nothing is opened and the box stays.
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
    // A full round trip to the bus and back, so the subscription made just before is in force when
    // the file changes.
    properties(playerInterface); // the desktop is listening
    CurrentFile = QStringLiteral("/m/次の曲.wav");
    QVERIFY(waitFor([&] { return !changes.seen.isEmpty(); }));
    const QVariantMap m = asMap(changes.seen[0].value(QStringLiteral("Metadata")));
    QCOMPARE(m.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("次の曲.wav"));
    // A signal carries what has changed and nothing else, so the status is absent when just the
    // file is new.
    QVERIFY(!changes.seen[0].contains(QStringLiteral("PlaybackStatus")));
    // Nothing changed, nothing said.
    settle();
    QCOMPARE(changes.seen.size(), 1);
}

void tst_mpris::raiseBringsUpTheShownMainWindow() {
    QWidget other;
    other.show();
    other.activateWindow();
    // Another window must have the focus first, or the check after Raise could pass without Raise
    // doing anything. Activation takes effect through the window system, so it is waited for.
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
    // Raise brings up the strip in place of the main window and must not restore it.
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
    // The main window is hidden while the dialog is open; the pause would let a late command show
    // it before the last check looks.
    settle();
    QVERIFY(form<frmMain>().isHidden());
}

// An inert host will do, since neither player gets as far as being asked anything. Both ways to
// fail, a bus that cannot be reached and a name already owned, must come back as false.
void tst_mpris::noBusOrNameTakenPublishesNothing() {
    const platform::MprisHost host{QStringLiteral("x"),
                                   QStringLiteral("x"),
                                   [] { return false; },
                                   [] { return QString(); },
                                   [] {},
                                   [] {},
                                   [](const QString&, const QString&) {},
                                   [] { return qint64(0); },
                                   [](double) {},
                                   {}};
    platform::MprisPlayer unconnected(host);
    QVERIFY(!unconnected.publish(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                      QStringLiteral("none")),
        QStringLiteral("yrne")));
    // The program's own player holds the name already.
    platform::MprisPlayer second(host);
    QVERIFY(!second.publish(desktop(), QStringLiteral("yrne")));
    // The failed attempt must leave the first owner in place and still answering.
    QCOMPARE(readProperty(rootInterface, QStringLiteral("Identity")).toString(),
             QStringLiteral("ゆらね"));
}

// The part after the question mark is not taken into the file name, and "localhost" means the same
// as no host. Percent codes are undone as bytes, so %E9 gives the same non-UTF-8 path that
// pathFromBytes builds.
void tst_mpris::openUriPlaysTheFile_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "file:///m/b.wav"
                           << "/m/b.wav";
    QTest::newRow("blank and Japanese, encoded")
        << "file:///home/me/%E5%A4%9C%E3%81%AE%20%E6%9B%B2.mid"
        << "/home/me/夜の 曲.mid";
    QTest::newRow("with a token") << "file:///m/b.wav?activation-token=x%2By"
                                  << "/m/b.wav";
    QTest::newRow("localhost") << "file://localhost/m/b.wav"
                               << "/m/b.wav";
    QTest::newRow("not UTF-8, encoded")
        << "file:///m/caf%E9.wav" << platform::pathFromBytes("/m/caf\xe9.wav");
}

void tst_mpris::openUriPlaysTheFile() {
    QFETCH(QString, uri);
    QFETCH(QString, file);
    frmMain& main = form<frmMain>();
    // A leftover time from an earlier file, so that the reset to zeros can be seen; the expected
    // text ends in three blanks.
    main.pnlTime[0].setCaption(QStringLiteral("01:02:03"));
    mci->onStatus = [&](int) {
        if (CurrentFile == file)
            QMetaObject::invokeMethod(
                qApp, [] { modInKey::CmdStart(QStringLiteral("Main")); }, Qt::QueuedConnection);
    };
    const QDBusMessage reply = answer(send(playerInterface, QStringLiteral("OpenUri"), {uri}));
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    // Asked before PlayFlag, because the flag is 0 before the start as well, and waiting for it
    // alone could succeed too early.
    QTRY_VERIFY(mci->statusQueries > 0);
    QTRY_COMPARE(PlayFlag, qint16(0));
    QCOMPARE(CurrentFile, file);
    QCOMPARE(main.lblFile.Caption(),
             platform::shownPath(file.mid(file.lastIndexOf(QLatin1Char('/')) + 1)));
    QCOMPARE(main.pnlTime[0].Caption(), QStringLiteral("00:00:00   "));
    const QStringList opens = mci->commands.filter(QStringLiteral("open "));
    QCOMPARE(opens.size(), 1);
    // The path stands in quotation marks in the command, which the rows with blanks in their names
    // rely on.
    QVERIFY2(opens[0].startsWith(QStringLiteral("open \"%1\"").arg(file)), qPrintable(opens[0]));
}

void tst_mpris::openUriWhilePlayingStopsTheOldFileFirst() {
    Changes changes;
    properties(playerInterface);
    // The first query sends the new file while the old one plays. Later queries wait until the new
    // file is current and its alias is open, and then stop it so that the outer start can return.
    mci->onStatus = [&](int n) {
        if (n == 1)
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    send(playerInterface, QStringLiteral("OpenUri"),
                         {QStringLiteral("file:///m/b.mid")});
                },
                Qt::QueuedConnection);
        else if (CurrentFile == QLatin1String("/m/b.mid") &&
                 mci->isOpen(QStringLiteral("midifile")))
            QMetaObject::invokeMethod(
                qApp, [] { modInKey::CmdStart(QStringLiteral("Main")); }, Qt::QueuedConnection);
    };
    modInKey::CmdStart(QStringLiteral("Main"));
    QTRY_COMPARE(PlayFlag, qint16(0));
    // Reduced to opens and closes, the expected list is open a, close, open b, close. The search
    // for the close begins at the open of a, at index 0, and finds 1; the open of b, at 2, must
    // come after it.
    const QStringList opens = mci->commands.filter(QRegularExpression("^(open|close midifile)"));
    QCOMPARE(opens.filter(QStringLiteral("open ")).size(), 2);
    QVERIFY(opens.indexOf(QRegularExpression("^open .*b\\.mid.*")) >
            opens.indexOf(QStringLiteral("close midifile"),
                          opens.indexOf(QRegularExpression("^open .*a\\.mid.*"))));
    QVERIFY(waitFor([&] { return changes.statuses().size() >= 2; }));
    // The last status is compared and not the whole list, as the switch between the files may or
    // may not be heard as a status of its own.
    QCOMPARE(changes.statuses().last(), QStringLiteral("Stopped"));
}

// Another scheme, a file on another host and a text that is no URI each get an error reply. The
// file and the device must be untouched afterwards.
void tst_mpris::openUriOfAnotherSchemeIsRefused() {
    for (const char* uri : {"http://example.org/a.mid", "file://elsewhere/m/a.mid", "nonsense"}) {
        const QDBusMessage reply =
            answer(send(playerInterface, QStringLiteral("OpenUri"), {QString::fromLatin1(uri)}));
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        // The one line the command line gives for the same URI.
        if (platform::looksLikeUri(QString::fromLatin1(uri)))
            QCOMPARE(reply.errorMessage(),
                     platform::readCommandLine({QByteArray(uri)}, QStringLiteral("/")).problem);
    }
    settle();
    QCOMPARE(CurrentFile, QStringLiteral("/m/a.mid"));
    QVERIFY(mci->commands.isEmpty());
    QCOMPARE(readProperty(rootInterface, QStringLiteral("SupportedUriSchemes")).toStringList(),
             QStringList{"file"});
    const QStringList types =
        readProperty(rootInterface, QStringLiteral("SupportedMimeTypes")).toStringList();
    for (const char* type : {"audio/midi", "audio/x-wav"})
        QVERIFY2(types.contains(QLatin1String(type)), type);
}

// Unlike Play under a modal window, the request for a file is kept: it is answered at once,
// changes nothing while the box is open, and runs when the box closes.
void tst_mpris::openUriWaitsForTheModalBox() {
    auto box = std::make_unique<QDialog>();
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    QTRY_VERIFY(QApplication::activeModalWidget() == box.get());
    answer(send(playerInterface, QStringLiteral("OpenUri"), {QStringLiteral("file:///m/b.wav")}));
    settle();
    QCOMPARE(CurrentFile, QStringLiteral("/m/a.mid"));
    QVERIFY(mci->commands.isEmpty());
    // Set before the box closes, because closing lets the waiting file start, and something has to
    // end that playback.
    mci->onStatus = [&](int) {
        QMetaObject::invokeMethod(
            qApp, [] { modInKey::CmdStart(QStringLiteral("Main")); }, Qt::QueuedConnection);
    };
    box->close();
    QTRY_COMPARE(CurrentFile, QStringLiteral("/m/b.wav"));
    QTRY_VERIFY(mci->statusQueries > 0);
    QTRY_COMPARE(PlayFlag, qint16(0));
    QCOMPARE(mci->commands.filter(QStringLiteral("open ")).size(), 1);
}

// Set is answered for each value, yet the property keeps reading "Track".
void tst_mpris::loopStatusStaysTrack() {
    QCOMPARE(readProperty(playerInterface, QStringLiteral("LoopStatus")).toString(),
             QStringLiteral("Track"));
    for (const char* value : {"None", "Playlist", "Track"}) {
        answer(send(propertiesInterface, QStringLiteral("Set"),
                    {playerInterface, QStringLiteral("LoopStatus"),
                     QVariant::fromValue(QDBusVariant(QString::fromLatin1(value)))}));
        QCOMPARE(readProperty(playerInterface, QStringLiteral("LoopStatus")).toString(),
                 QStringLiteral("Track"));
    }
}

void tst_mpris::volumeIsClampedReadBackAndAnnounced() {
    RecordingHost recording;
    platform::MprisPlayer player(recording.host());
    // This player sits on the desktop's own connection, so the calls to it are sent from the
    // session connection instead and still cross the bus between two parties.
    QVERIFY(player.publish(desktop(), QStringLiteral("yrnevolume")));
    const auto setVolume = [](double v) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.yrnevolume"),
                                           path, propertiesInterface, QStringLiteral("Set"));
        m.setArguments(
            {playerInterface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(v))});
        return answer(QDBusConnection::sessionBus().asyncCall(m));
    };
    QCOMPARE(player.volume(), 1.0);
    // Pairs of the value sent and the value kept: below 0 becomes 0, above 1 becomes 1, and NaN
    // leaves the 0.25 before it standing.
    for (const auto& [set, kept] : {QPair(0.5, 0.5), QPair(-0.25, 0.0), QPair(3.0, 1.0),
                                    QPair(0.25, 0.25), QPair(std::nan(""), 0.25)}) {
        QVERIFY(setVolume(set).type() == QDBusMessage::ReplyMessage);
        QCOMPARE(player.volume(), kept);
    }
    // Four entries for five calls: the host receives clamped values, and NaN is not passed on to
    // it.
    QCOMPARE(recording.volumes, (QList<double>{0.5, 0.0, 1.0, 0.25}));
    // The program's own player reads back what was set.
    answer(
        send(propertiesInterface, QStringLiteral("Set"),
             {playerInterface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.5))}));
    QCOMPARE(readProperty(playerInterface, QStringLiteral("Volume")).toDouble(), 0.5);
    Changes changes;
    // Ensures that the subscription is in force. The value then goes from 0.5 to 0.75, since
    // setting the same volume again would be no change.
    properties(playerInterface);
    answer(
        send(propertiesInterface, QStringLiteral("Set"),
             {playerInterface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.75))}));
    QVERIFY(waitFor([&] { return !changes.seen.isEmpty(); }));
    QCOMPARE(changes.seen.last().value(QStringLiteral("Volume")).toDouble(), 0.75);
}

// The position as the host reads it from the sound; a round begins where it
// goes back, and the desktop hears Seeked(0).
class SeekedSignals : public QObject {
    Q_OBJECT
public:
    // Takes the bus name as an argument, because it listens to a player that a test has published
    // under a name of its own.
    explicit SeekedSignals(const QString& name) {
        desktop().connect(name, path, playerInterface, QStringLiteral("Seeked"), this,
                          SLOT(seeked(qlonglong)));
    }
    QList<qlonglong> seen;
public slots:
    void seeked(qlonglong at) { seen << at; }
};

void tst_mpris::positionAndRounds() {
    RecordingHost recording;
    platform::MprisPlayer player(recording.host());
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.yrnerounds");
    // A connection separate from the desktop's and from the program's player, which already uses
    // the same object path.
    QVERIFY(player.publish(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("rounds")),
        QStringLiteral("yrnerounds")));
    SeekedSignals seeked(name);
    const auto position = [&] {
        QDBusMessage m =
            QDBusMessage::createMethodCall(name, path, propertiesInterface, QStringLiteral("Get"));
        m.setArguments({playerInterface, QStringLiteral("Position")});
        const QDBusMessage r = answer(desktop().asyncCall(m));
        // Without an answer the argument list is empty, and value(0) then leads to 0 instead of
        // reading past its end.
        return r.arguments().value(0).value<QDBusVariant>().variant().toLongLong();
    };
    // The host reports 400000, but while it is not playing the property must read 0.
    recording.position = 400000;
    QCOMPARE(position(), 0); // stopped: nothing stands anywhere
    recording.playing = true;
    recording.position = 0;
    QVERIFY(waitFor([&] { return seeked.seen.size() == 1; })); // the first round
    // Positions that rise belong to the same round, so each is passed on as it is and no signal
    // follows, even over jumps of more than half a second.
    for (const qint64 at : {250000, 900000, 1450000}) {
        recording.position = at;
        QCOMPARE(position(), at);
    }
    settle();
    QCOMPARE(seeked.seen.size(), 1);
    // 20000 lies below the 1450000 before it, so a new round has begun. The signal says 0, where
    // the round starts, while the property gives the 20000 reached by now.
    recording.position = 20000; // the next round
    QVERIFY(waitFor([&] { return seeked.seen.size() == 2; }));
    QCOMPARE(position(), 20000);
    recording.position = 700000;
    // Nobody asks for the position here. The player has to look at the host itself, and the pause
    // gives it time to see 700000 before the fall to 5000.
    settle();
    recording.position = 5000;
    QVERIFY(waitFor([&] { return seeked.seen.size() == 3; }));
    QCOMPARE(seeked.seen, (QList<qlonglong>{0, 0, 0}));
}

void tst_mpris::handOverReachesTheRunningPlayer() {
    RecordingHost recording;
    platform::MprisPlayer player(recording.host());
    QVERIFY(player.publish(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("handover")),
        QStringLiteral("yrnehandover")));
    // As a second start does it, from a connection of its own and waiting.
    const auto handOver = [](const QString& name, const QString& file, const QString& token) {
        // handOver waits for its answer for up to 2000 ms, and the player can answer only from
        // this thread's loop. The call therefore runs in a thread of its own, with its arguments
        // copied, while waitFor keeps the loop turning and looks for the result.
        auto done = std::async(std::launch::async, [=] {
            return platform::MprisPlayer::handOver(desktop(), name, file, token, 2000);
        });
        waitFor(
            [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return done.get();
    };
    // Blank, hash, question mark, plus, ampersand and equals sign all have a meaning inside a URI;
    // file and token must arrive exactly as they were given.
    QVERIFY(handOver(QStringLiteral("yrnehandover"), QStringLiteral("/m/夜の 曲#1?.mid"),
                     QStringLiteral("host+1_TIME123 ?&=")));
    QTRY_COMPARE(recording.opened.size(), 1);
    QCOMPARE(recording.opened[0],
             qMakePair(QStringLiteral("/m/夜の 曲#1?.mid"), QStringLiteral("host+1_TIME123 ?&=")));
    QVERIFY(handOver(QStringLiteral("yrnehandover"), QStringLiteral("/m/b.wav"), QString()));
    QTRY_COMPARE(recording.opened.size(), 2);
    QCOMPARE(recording.opened[1], qMakePair(QStringLiteral("/m/b.wav"), QString()));
    // Nobody there: no answer, at once.
    QVERIFY(!handOver(QStringLiteral("nobody"), QStringLiteral("/m/b.wav"), QString()));
}

// A second start in the exit's last moments finds no player to hand its file
// to, and goes on as a second copy does.
void tst_mpris::exitGivesUpTheNameAtOnce() {
    QVERIFY(desktop().interface()->isServiceRegistered(service));
    modInKey::CmdExit();
    // Asked directly after the command, with no event loop run between them, so the name has to be
    // released inside CmdExit and not by some later clean-up.
    QVERIFY(!desktop().interface()->isServiceRegistered(service));
    // Called from this thread without the helper thread used above, since no player here is
    // expected to answer.
    QVERIFY(!platform::MprisPlayer::handOver(desktop(), QStringLiteral("yrne"),
                                             QStringLiteral("/m/b.wav"), QString(), 2000));
    QCOMPARE(answer(send(playerInterface, QStringLiteral("OpenUri"),
                         {QStringLiteral("file:///m/b.wav")}))
                 .type(),
             QDBusMessage::ErrorMessage);
    QCOMPARE(CurrentFile, QStringLiteral("/m/a.mid"));
}

// The lists give the files opened, beginning with the a.mid that is being opened when the requests
// arrive. "PlayPause" twice stops a.mid and starts it again, hence two opens. Volume and Raise
// open nothing but must keep their place in the order.
void tst_mpris::requestsDuringAnOpenWaitForIt_data() {
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("playing");
    // OpenUri opens /m/b.wav, as a second start hands it over.
    QTest::newRow("OpenUri") << QStringList{"OpenUri"} << QStringList{"a.mid", "b.wav"} << "b.wav"
                             << true;
    QTest::newRow("PlayPause twice") << QStringList{"PlayPause", "PlayPause"}
                                     << QStringList{"a.mid", "a.mid"} << "a.mid" << true;
    QTest::newRow("Stop then Play")
        << QStringList{"Stop", "Play"} << QStringList{"a.mid", "a.mid"} << "a.mid" << true;
    QTest::newRow("PlayPause then OpenUri")
        << QStringList{"PlayPause", "OpenUri"} << QStringList{"a.mid", "b.wav"} << "b.wav" << true;
    QTest::newRow("Volume, Raise, OpenUri") << QStringList{"Volume", "Raise", "OpenUri"}
                                            << QStringList{"a.mid", "b.wav"} << "b.wav" << true;
}

// A slow open waits in the event loop, where the desktop's requests arrive:
// none runs a command inside it, and all run in their order once it returns.
void tst_mpris::requestsDuringAnOpenWaitForIt() {
    QFETCH(QStringList, requests);
    QFETCH(QStringList, opened);
    QFETCH(QString, current);
    QFETCH(bool, playing);
    bool requestsRan = false;
    bool playingAfter = false;
    // Starts at -1, so a run that never reached the open cannot pass for one that sent no commands
    // during it.
    qsizetype sentDuringOpen = -1;
    // Kept outside the callback so that the watchers live on after the open has returned.
    std::vector<std::unique_ptr<QDBusPendingCallWatcher>> answers;
    bool inOpen = false;
    // Sends the requests from inside the open and holds it there until every answer is in. That is
    // the moment at which a command run too early would reach the device in the middle of another.
    mci->duringOpen = [&] {
        inOpen = true;
        const qsizetype before = mci->commands.size();
        std::promise<void> in;
        std::future<void> allIn = in.get_future();
        for (const QString& r : requests) {
            const QDBusPendingCall call =
                r == QLatin1String("OpenUri")
                    ? send(playerInterface, r, {QStringLiteral("file:///m/b.wav")})
                : r == QLatin1String("Volume")
                    ? send(propertiesInterface, QStringLiteral("Set"),
                           {playerInterface, r, QVariant::fromValue(QDBusVariant(0.5))})
                : r == QLatin1String("Raise") ? send(rootInterface, r)
                                              : send(playerInterface, r);
            answers.push_back(std::make_unique<QDBusPendingCallWatcher>(call));
        }
        // Each request was queued before its answer went out; once all are
        // answered, the mark queued now comes after them.
        int left = int(answers.size());
        for (const auto& a : answers)
            connect(a.get(), &QDBusPendingCallWatcher::finished, [&] {
                if (--left > 0)
                    return;
                platform::postCommand([&] {
                    requestsRan = true;
                    playingAfter = PlayFlag == -1;
                });
                in.set_value();
            });
        // The wait happens in the work given to runAside while this thread's event loop goes on,
        // as with a real slow device. Waiting here directly would block the loop that has to
        // deliver the answers.
        platform::mci::runAside([&] {
            allIn.wait();
            return 0U;
        });
        // Commands sent between the start of the open and its end; it must be 0, as the requests
        // are answered but not yet carried out.
        sentDuringOpen = mci->commands.size() - before;
        inOpen = false;
    };
    // Once the last request is done, what still plays is stopped, once.
    bool stopped = false;
    mci->onStatus = [&](int) {
        // A loop inside the open would never let it return: it is ended, so
        // that the failure shows.
        if (inOpen)
            modMCI::LoopFlag = 0;
        // Holds off until the mark has run and the expected number of files has been opened, so
        // the stop cannot cut the sequence short.
        if (requestsRan && mci->commands.filter(QStringLiteral("open ")).size() == opened.size())
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    // Several queries may each have posted this step before the first one runs.
                    // CmdStart toggles, so a second call would start the file again; exchange lets
                    // one through.
                    if (PlayFlag == -1 && !std::exchange(stopped, true))
                        modInKey::CmdStart(QStringLiteral("Main"));
                },
                Qt::QueuedConnection);
    };
    // Posted and not called, because the start does not return until playback ends; it runs inside
    // the wait below, whose time limit then covers it.
    QMetaObject::invokeMethod(
        qApp, [] { modInKey::CmdStart(QStringLiteral("Main")); }, Qt::QueuedConnection);
    // A flag of 0 is also the state before anything began, so the mark must have run and no repeat
    // loop may be left either.
    QTRY_VERIFY(requestsRan && modMCI::RepeatLoops() == 0 && PlayFlag == 0);
    QCOMPARE(sentDuringOpen, 0);
    QStringList files;
    for (const QString& open : mci->commands.filter(QStringLiteral("open ")))
        files << open.section(QLatin1Char('/'), -1).section(QLatin1Char('"'), 0, 0);
    QCOMPARE(files, opened);
    QCOMPARE(CurrentFile, QStringLiteral("/m/") + current);
    // Recorded by the mark when all requests had run, before the test's own stop could change it.
    QCOMPARE(playingAfter, playing);
}

QTEST_MAIN(tst_mpris)
#include "tst_mpris.moc"
