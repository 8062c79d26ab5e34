#pragma once
// Wakes the UI thread's event loop from the audio thread: an eventfd that a
// socket notifier on the UI thread watches. Signalling neither blocks nor
// allocates; without a QCoreApplication nobody watches and it costs nothing.

#include "platform/runtime/UniqueFd.h"

#include <QPointer>
#include <QSocketNotifier>

namespace platform::mci {

class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // On the UI thread: starts watching, once there is an application object.
    void attach();
    // Any thread.
    void signal();

private:
    UniqueFd fd_;                        // any thread writes, the UI thread reads
    QPointer<QSocketNotifier> notifier_; // UI thread; owned by the application object
};

} // namespace platform::mci
