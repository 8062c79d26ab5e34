#include "platform/mci/WorkAside.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::mci {
namespace {

// Under this, a wait is not noticed and the event loop is left alone.
constexpr std::chrono::milliseconds UNNOTICED{50};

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
    std::thread worker;
    try {
        worker = std::thread([&] {
            const quint32 result = work();
            {
                const std::lock_guard lock(mutex);
                code = result;
                done = true;
            }
            finished.notify_one();
            if (dispatcher)
                dispatcher->wakeUp();
        });
    } catch (const std::system_error&) {
        return work();
    }
    std::unique_lock lock(mutex);
    if (!finished.wait_for(lock, UNNOTICED, [&] { return done; })) {
        if (dispatcher) {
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
    worker.join();
    return code;
}

} // namespace platform::mci
