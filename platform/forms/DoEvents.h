#pragma once
// Pumping the event queue from inside a long-running command.

#include <QTimer>

namespace platform {

// Waits for the next event and dispatches what is pending, so that a loop
// that polls between events sleeps instead of spinning a core. The media
// service wakes the loop when a device reaches its end; a heartbeat once a
// second is only the safety net that gives the loop a turn whatever happens.
class EventWait {
public:
    EventWait();
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;
    void operator()();

private:
    QTimer heartbeat_;
};

} // namespace platform
