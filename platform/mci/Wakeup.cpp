/*
 * Turns a write to an eventfd into an activation on the UI thread's event loop. Signals that
 * arrive before the counter is read merge into one.
 */
#include "platform/mci/Wakeup.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::mci {

Wakeup::Wakeup() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Wakeup::~Wakeup() {
    // Null when the application object has already deleted its child; deleting null does nothing.
    delete notifier_.data();
}

void Wakeup::attach() {
    QCoreApplication* app = QCoreApplication::instance();
    if (notifier_ || !app || fd_.get() < 0 || QThread::currentThread() != app->thread())
        return;
    notifier_ = new QSocketNotifier(fd_.get(), QSocketNotifier::Read, app);
    // Reading resets the counter; left unread, the descriptor would stay readable and the notifier
    // would keep firing.
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [fd = fd_.get()] {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
    });
}

void Wakeup::signal() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd_.get(), &one, sizeof one);
}

} // namespace platform::mci
