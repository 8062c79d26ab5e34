#pragma once
// Pumping the event queue from inside a long-running command.

#include <QTimer>

namespace platform {

// Dispatches every pending event and returns.
void DoEvents();

// Waits for the next event and dispatches what is pending, so that a loop
// that polls between events sleeps instead of spinning a core. The real
// sound service wakes the loop when a device ends; for a service that does
// not, a heartbeat of heartbeatMs bounds the wait, so the loop gets a turn
// even when nothing else happens.
class EventWait {
public:
    explicit EventWait(int heartbeatMs = 10);
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;
    void operator()();

private:
    QTimer heartbeat_;
};

} // namespace platform
