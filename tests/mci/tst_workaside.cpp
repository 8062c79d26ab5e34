// Slow work of a command runs off the UI thread: meanwhile timers (and so
// repaints) go on, but no socket notification (D-Bus, the signal pipe) and
// no input is handled until it returns.
#include "platform/mci/WorkAside.h"

#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>
#include <unistd.h>

class TestWorkAside : public QObject {
    Q_OBJECT
private slots:
    void slowWorkPumpsTimersOnly();
    void quickWorkLeavesTheLoopAlone();
};

void TestWorkAside::slowWorkPumpsTimersOnly() {
    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
    std::atomic<bool> working{false};
    bool notifiedWhileWorking = false, notified = false;
    connect(&notifier, &QSocketNotifier::activated, this, [&] {
        notifiedWhileWorking |= working.load();
        notified = true;
        char c;
        [[maybe_unused]] const auto n = ::read(fds[0], &c, 1);
    });
    QTimer timer;
    std::atomic<int> ticks{0};
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(10);
    QVERIFY(::write(fds[1], "x", 1) == 1); // a signal's byte, say
    const quint32 code = platform::mci::runAside([&] {
        working = true;
        // The work lasts until the timer has ticked five times, however
        // slowly the machine runs; the deadline is only a guard.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ticks < 5 && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        working = false;
        return 7u;
    });
    QCOMPARE(code, 7u);
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks.load())));
    QVERIFY(!notified);
    // Once the command has returned, the notification is handled.
    QTRY_VERIFY(notified);
    QVERIFY(!notifiedWhileWorking);
    ::close(fds[0]);
    ::close(fds[1]);
}

void TestWorkAside::quickWorkLeavesTheLoopAlone() {
    QTimer timer;
    int ticks = 0;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(0);
    QCOMPARE(platform::mci::runAside([] { return 3u; }), 3u);
    QCOMPARE(ticks, 0);
}

QTEST_GUILESS_MAIN(TestWorkAside)
#include "tst_workaside.moc"
