// The help command starting the real viewer: with the help file's topics,
// once (a second call goes to the open viewer), and never holding up the
// repeat loop.

#include "core/modInKey.h"
#include "core/modMCI.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "platform/help/HelpChannel.h"
#include "platform/help/HelpLauncher.h"
#include "platform/win32/Win32.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// A stand-in viewer: waits until the file "go" exists, then writes its
// arguments, one a line, to "started".
QString scriptViewer(const QTemporaryDir& dir) {
    const QByteArray here = QFile::encodeName(dir.path());
    QFile f(dir.filePath(QStringLiteral("viewer")));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the viewer");
    // The list is written under another name and then renamed, because a rename in one directory
    // is atomic: a test polling for "started" sees either no file or the whole list, never half of
    // it.
    f.write("#!/bin/sh\nwhile [ ! -e '" + here +
            "/go' ]; do sleep 0.05; done\nprintf '%s\\n' \"$@\" > '" + here +
            "/started.new'\nmv '" + here + "/started.new' '" + here + "/started'\n");
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return f.fileName();
}

// Gives an empty list while the viewer has not written yet, so callers poll it with QTRY_COMPARE.
// Skipping empty parts drops the piece after the last newline; an empty argument would vanish the
// same way.
QStringList startedWith(const QTemporaryDir& dir) {
    QFile f(dir.filePath(QStringLiteral("started")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The file's existence is the signal, so it stays empty. A failed QVERIFY leaves only this helper;
// the calling test runs on and then fails at its own wait.
void go(const QTemporaryDir& dir) {
    QFile f(dir.filePath(QStringLiteral("go")));
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QString shippedHelp() {
    return qEnvironmentVariable("YRNE_TEST_SOURCE_DIR") +
           QStringLiteral("/resources/help/YRNE.HLP");
}

// Probes by connecting and drops the connection at once without sending a request. One try waits
// at most 100 ms, so callers repeat it.
bool listening(const QString& channel) {
    QLocalSocket s;
    s.connectToServer(channel);
    return s.waitForConnected(100);
}

} // namespace

class tst_helplaunch : public QObject {
    Q_OBJECT
private slots:
    void viewerStartsOnTheTopics();
    void secondCallBringsTheOpenViewer();
    void secondViewerHandsOverAndEnds();
    void missingViewerSaysSo();
    void otherCommandsDoNothing();
    void helpDuringPlaybackKeepsRepeating();
};

void tst_helplaunch::viewerStartsOnTheTopics() {
    TestApp t;
    QTemporaryDir dir;
    platform::HelpLauncher launch{scriptViewer(dir), dir.filePath(QStringLiteral("channel"))};
    const QString cwd = QDir::currentPath();
    // A failed QCOMPARE returns early, so the guard is what restores the directory for later
    // tests. Declared after dir, it runs before dir is deleted.
    const auto back = qScopeGuard([&] { QDir::setCurrent(cwd); });
    QDir::setCurrent(dir.path());
    // The viewer is still held up, as "go" does not exist yet: the 1 comes back without waiting
    // for it.
    QCOMPARE(launch(nullptr, QStringLiteral("-odd name.HLP"), platform::HELP_FINDER, 0), 1);
    go(dir);
    // Made absolute, and after "--": a name can never read as an option.
    QTRY_COMPARE(startedWith(dir), (QStringList{"--topics", "--", dir.filePath("-odd name.HLP")}));
    QVERIFY(t.boxes.isEmpty());
}

void tst_helplaunch::secondCallBringsTheOpenViewer() {
    TestApp t;
    QTemporaryDir dir;
    QList<qint64> viewers;
    platform::HelpLauncher launch{QStringLiteral(YRNE_HELP_VIEWER), {}};
    // Starts the viewer for real and notes its process id, so the list's size is the number of
    // successful starts.
    launch.start = [&](const QStringList& words) {
        const auto pid = platform::startProgram(words);
        if (pid)
            viewers << *pid;
        return pid;
    };
    const QString file = shippedHelp();
    QCOMPARE(launch(nullptr, file, platform::HELP_FINDER, 0), 1);
    // Also protects the guard below: with no viewer recorded the test returns here, before first()
    // could be called on an empty list.
    QCOMPARE(viewers.size(), 1);
    // Ended before the next test, which must not find this one listening.
    const auto stop = qScopeGuard([&] {
        ::kill(pid_t(viewers.first()), SIGTERM);
        // Signal 0 delivers nothing and only asks whether the process still exists.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(viewers.first()), 0) != 0, 20000);
    });
    // A process that has started may not be listening yet; the later calls need an open viewer to
    // reach.
    QTRY_VERIFY_WITH_TIMEOUT(listening(platform::help::channelName()), 20000);
    QCOMPARE(launch(nullptr, file, platform::HELP_FINDER, 0), 1);
    QCOMPARE(launch(nullptr, file, platform::HELP_FINDER, 0), 1);
    QCOMPARE(viewers.size(), 1);
    QVERIFY(t.boxes.isEmpty());
}

void tst_helplaunch::secondViewerHandsOverAndEnds() {
    const QString file = shippedHelp();
    QProcess first;
    first.start(QStringLiteral(YRNE_HELP_VIEWER), {"--topics", file});
    QVERIFY(first.waitForStarted());
    // Without this wait the second viewer could take the channel before the first and be the one
    // that stays open.
    QTRY_VERIFY_WITH_TIMEOUT(listening(platform::help::channelName()), 20000);
    QCOMPARE(first.state(), QProcess::Running);
    // One started while the first is open gives it the request and ends.
    QProcess second;
    second.start(QStringLiteral(YRNE_HELP_VIEWER), {"--topics", file});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();
    QVERIFY(first.waitForFinished(20000));
}

void tst_helplaunch::missingViewerSaysSo() {
    TestApp t;
    QTemporaryDir dir;
    platform::HelpLauncher launch{dir.filePath(QStringLiteral("no-viewer")),
                                  dir.filePath(QStringLiteral("channel"))};
    QCOMPARE(launch(nullptr, QStringLiteral("/x/YRNE.HLP"), platform::HELP_FINDER, 0), 0);
    QCOMPARE(t.boxes.size(), 1);
    QCOMPARE(
        t.boxes[0].prompt,
        QStringLiteral("ヘルプビューアー「%1」を起動できません。").arg(dir.filePath("no-viewer")));
    QCOMPARE(t.boxes[0].buttons, 48);
}

void tst_helplaunch::otherCommandsDoNothing() {
    TestApp t;
    QTemporaryDir dir;
    int starts = 0;
    platform::HelpLauncher launch{scriptViewer(dir), dir.filePath(QStringLiteral("channel"))};
    // Counts instead of starting anything; the count doubles as the process id returned.
    launch.start = [&](const QStringList&) { return std::optional<qint64>(++starts); };
    QCOMPARE(launch(nullptr, QStringLiteral("/x/YRNE.HLP"), 2, 0), 0);
    QCOMPARE(starts, 0);
}

void tst_helplaunch::helpDuringPlaybackKeepsRepeating() {
    TestApp t;
    ScriptedMci mci;
    QTemporaryDir dir;
    // The viewer does not get going until the loop has gone on: a help call
    // that waited for it would never return.
    t.app().services.winHelp =
        platform::HelpLauncher{scriptViewer(dir), dir.filePath(QStringLiteral("channel"))};
    t.app().HelpFile = dir.filePath(QStringLiteral("YRNE.HLP"));
    frmMain& f = form<frmMain>();
    f.Show();
    mci.modes[QStringLiteral("midifile")] = QStringList(12, QStringLiteral("stopped"));
    // Zero asks for repeating: the tune is played again each time it is found stopped.
    const qint16 once = 0;
    qsizetype atHelp = -1;
    // Both steps are queued, so they run from the event loop while PlayMidi is at work, not inside
    // the status call. Help is asked for at the second status and the closing PlayMidi at the
    // eighth, which leaves several rounds between them to count.
    mci.onStatus = [&](int n) {
        if (n == 2)
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    f.previewKey(qint16('c'));
                    atHelp = mci.commands.size();
                },
                Qt::QueuedConnection);
        if (n == 8)
            QMetaObject::invokeMethod(
                qApp, [&] { modMCI::PlayMidi(QString(), once); }, Qt::QueuedConnection);
    };
    modMCI::PlayMidi(QStringLiteral("\"/m/a.mid\""), once);
    // Still -1 if the key was never handled during playback.
    QVERIFY(atHelp > 0);
    // Only commands sent after the help call count: with atHelp at 5, the first five are left out.
    QVERIFY(mci.commands.mid(atHelp).count(QStringLiteral("play midifile from 0")) >= 4);
    go(dir);
    // Asked from the main window, the viewer opens beside it.
    const QRect r = f.frameGeometry();
    const QString beside =
        QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    // HelpFile was never created on disk; only its name has to reach the viewer. A frame at 10,20
    // sized 300 by 200 gives "10,20,300,200".
    QTRY_COMPARE(startedWith(dir),
                 (QStringList{"--topics", "--beside", beside, "--", t.app().HelpFile}));
}

QTEST_MAIN(tst_helplaunch)
#include "tst_helplaunch.moc"
