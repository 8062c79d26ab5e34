#include "platform/mci/WorkAside.h"

#include "platform/runtime/ThreadStart.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::mci {
namespace {

// Under this a wait goes unnoticed (a stall of 50 ms does not), and the
// event loop is left alone.
constexpr std::chrono::milliseconds UNNOTICED{40};

// Holds back socket notifications while the UI thread waits: not every event
// dispatcher honours ExcludeSocketNotifiers (GLib's does not). A notifier
// that fires is switched off and switched on again afterwards; its data is
// still there, so it fires then.
class NotificationHold : public QObject {
public:
    NotificationHold() { qApp->installEventFilter(this); }
    ~NotificationHold() override {
        qApp->removeEventFilter(this);
        for (const auto& n : held_)
            if (n)
                n->setEnabled(true);
    }
    NotificationHold(const NotificationHold&) = delete;
    NotificationHold& operator=(const NotificationHold&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        auto* notifier =
            event->type() == QEvent::SockAct ? qobject_cast<QSocketNotifier*>(receiver) : nullptr;
        if (!notifier)
            return false;
        notifier->setEnabled(false);
        held_.emplace_back(notifier);
        return true;
    }

private:
    std::vector<QPointer<QSocketNotifier>> held_;
};

} // namespace

quint32 runAside(const std::function<quint32()>& work) {
    QAbstractEventDispatcher* const dispatcher =
        QCoreApplication::instance() && QThread::currentThread() == qApp->thread()
            ? QAbstractEventDispatcher::instance()
            : nullptr;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    quint32 code = 0;
    const auto task = [&] {
        const quint32 result = work();
        {
            const std::lock_guard lock(mutex);
            code = result;
            done = true;
        }
        finished.notify_one();
        if (dispatcher)
            dispatcher->wakeUp();
    };
    // Without a thread, the work is done here, and the wait below ends at once.
    std::thread worker;
    startThreadOr([&] { worker = std::thread(task); }, task);
    std::unique_lock lock(mutex);
    if (!finished.wait_for(lock, UNNOTICED, [&] { return done; })) {
        if (dispatcher) {
            const NotificationHold hold;
            while (!done) {
                lock.unlock();
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                                QEventLoop::ExcludeSocketNotifiers |
                                                QEventLoop::WaitForMoreEvents);
                lock.lock();
            }
        } else {
            finished.wait(lock, [&] { return done; });
        }
    }
    lock.unlock();
    if (worker.joinable())
        worker.join();
    return code;
}

} // namespace platform::mci
