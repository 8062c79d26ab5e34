// Start-up: the windows it loads and shows, the player state and help file
// it sets, and the refusal of a second copy.

#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "forms/frmSplash.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

class tst_startup : public QObject {
    Q_OBJECT
private slots:
    void mainShowsTheMainWindow();
    void splashShowsWhileMainLoads();
    void identityOfTheProgram();
    void secondCopyRefusesToStart();
    void copiesStartedTogetherLetOneRun();
    void lockHoldsWhateverHappensInItsFolder_data();
    void lockHoldsWhateverHappensInItsFolder();
};

void tst_startup::mainShowsTheMainWindow() {
    TestApp t;
    // A value that start-up would never leave, so the 0 checked below must have been set by Main.
    modMain::PlayFlag = 7;
    QVERIFY(modMain::Main());
    QVERIFY(!isLoaded<frmSplash>());
    QVERIFY(isLoaded<frmMain>());
    QVERIFY(form<frmMain>().isVisible());
    QCOMPARE(modMain::PlayFlag, qint16(0));
    QCOMPARE(modMain::QuitFlag, qint16(0));
    QCOMPARE(t.app().HelpFile, t.app().Path() + QStringLiteral("/YRNE.HLP"));
    QVERIFY(t.boxes.isEmpty());
}

void tst_startup::splashShowsWhileMainLoads() {
    TestApp t;
    // The main window's set-up reads the clock: see what is on screen then.
    bool splashUp = false, mainUp = true;
    t.app().services.now = [&] {
        // Asking for a form loads it, so isLoaded comes first; otherwise the check would create
        // the very window it looks for.
        splashUp = isLoaded<frmSplash>() && form<frmSplash>().isVisible();
        mainUp = isLoaded<frmMain>() && form<frmMain>().isVisible();
        return t.now;
    };
    QVERIFY(modMain::Main());
    QVERIFY(splashUp);
    QVERIFY(!mainUp);
    QVERIFY(!isLoaded<frmSplash>());
}

void tst_startup::identityOfTheProgram() {
    TestApp t;
    const platform::Application& app = t.app();
    QCOMPARE(app.Title, QStringLiteral("YRNE"));
    QCOMPARE(app.ProductName, QStringLiteral("ゆらね"));
    QCOMPARE(app.Major, 0);
    QCOMPARE(app.Minor, 50);
    QCOMPARE(app.Revision, 1018);
}

void tst_startup::secondCopyRefusesToStart() {
    // Takes the lock before TestApp exists, so the application set up next finds it held. It stays
    // held to the end of the test.
    const platform::InstanceLock running; // the first copy
    QVERIFY(running.held());
    TestApp t;
    QVERIFY(t.app().PrevInstance());
    QVERIFY(!modMain::Main());
    // Main tells the user in two boxes, one after the other, and then returns false without
    // loading a window.
    QCOMPARE(t.boxes.size(), 2);
    QCOMPARE(t.boxes[0].prompt, QStringLiteral("二重起動をしました。"));
    QCOMPARE(t.boxes[1].prompt, QStringLiteral("終了します。"));
    for (const auto& box : t.boxes) {
        QCOMPARE(box.title, QStringLiteral("ゆらね"));
        QCOMPARE(box.buttons, 64);
    }
    QCOMPARE(t.app().Forms.count(), 0);
}

void tst_startup::copiesStartedTogetherLetOneRun() {
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/lock_probe");
    std::vector<std::unique_ptr<QProcess>> copies;
    // All eight are started before the first answer is read, so that they really compete for the
    // lock. Each is held by pointer because a QProcess can be neither copied nor moved.
    for (int i = 0; i < 8; ++i) {
        copies.push_back(std::make_unique<QProcess>());
        copies.back()->start(probe);
    }
    QStringList said;
    for (auto& p : copies) {
        QVERIFY(p->waitForStarted(10000));
        // Output may arrive in pieces, so it is read only once a whole line is there.
        while (!p->canReadLine())
            QVERIFY(p->waitForReadyRead(10000));
        said << QString::fromLatin1(p->readLine()).trimmed();
    }
    for (auto& p : copies) {
        // A copy keeps running until its input closes. Closing comes after all eight answers are
        // in: if the first copy ended sooner, the lock would be free and a later one could also
        // say "first".
        p->closeWriteChannel(); // now they may end
        QVERIFY(p->waitForFinished(10000));
    }
    QCOMPARE(said.count(QStringLiteral("first")), 1);
    QCOMPARE(said.count(QStringLiteral("second")), 7);
}

void tst_startup::lockHoldsWhateverHappensInItsFolder_data() {
    QTest::addColumn<QString>("what");
    // What cleaning up or tampering with the runtime folder leaves at the
    // name an earlier lock file had.
    QTest::newRow("unlinked") << QString();
    QTest::newRow("directory") << QStringLiteral("directory");
    QTest::newRow("symlink") << QStringLiteral("symlink");
    QTest::newRow("unreadable") << QStringLiteral("unreadable");
}

void tst_startup::lockHoldsWhateverHappensInItsFolder() {
    QFETCH(QString, what);
    const platform::InstanceLock running;
    QVERIFY(running.held());
    QDir folder(running.path());
    // The system filter also lists dangling links and special files, which would otherwise be left
    // behind. Leaving out the dot entries keeps the removal inside the folder.
    for (const QString& entry :
         folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        QVERIFY(QFile::remove(folder.filePath(entry)) ||
                QDir(folder.filePath(entry)).removeRecursively());
    const QString name = folder.filePath(QStringLiteral("yrne.lock"));
    if (what == QStringLiteral("directory"))
        QVERIFY(folder.mkdir(QStringLiteral("yrne.lock")));
    // The target does not exist, so following the link finds nothing to open.
    if (what == QStringLiteral("symlink"))
        QVERIFY(QFile::link(QStringLiteral("/nonexistent/yrne.lock"), name));
    if (what == QStringLiteral("unreadable")) {
        // The file is created first and then loses all its permissions, so the name is taken by
        // something that cannot be opened in the ordinary way.
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.setPermissions(QFileDevice::Permissions()));
    }
    // Runs even when a check below fails, so the next row does not find this one's obstacle. The
    // name may be a file, a link or a directory, hence the two ways of removing it.
    const auto cleanUp =
        qScopeGuard([&] { QFile::remove(name) || QDir(name).removeRecursively(); });

    // A copy started as a process of its own, and one in this process.
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lock_probe"));
    QVERIFY(probe.waitForStarted(10000));
    while (!probe.canReadLine())
        QVERIFY(probe.waitForReadyRead(10000));
    // The first lock is still held by this process, so the probe must come second despite what
    // stands at the name.
    QCOMPARE(QString::fromLatin1(probe.readLine()).trimmed(), QStringLiteral("second"));
    probe.closeWriteChannel();
    QVERIFY(probe.waitForFinished(10000));

    TestApp t;
    QVERIFY(!modMain::Main());
    // value(0) gives an empty entry when no box was shown, so the comparison fails cleanly instead
    // of reading past the end of the list.
    QCOMPARE(t.boxes.value(0).prompt, QStringLiteral("二重起動をしました。"));
}

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
