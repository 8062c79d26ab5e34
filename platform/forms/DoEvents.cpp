#include "platform/forms/DoEvents.h"

#include "platform/forms/App.h"
#include "platform/mci/mciSendString.h"

#include <QCoreApplication>

namespace platform {

void DoEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

// With the real service a device's end wakes the loop itself; the heartbeat
// is then only a safety net and costs the UI thread nothing to speak of.
constexpr int SAFETY_HEARTBEAT_MS = 1000;

} // namespace

EventWait::EventWait(int heartbeatMs) {
    if (mciServiceWakesEventLoop()) {
        heartbeat_.setTimerType(Qt::CoarseTimer);
        heartbeat_.start(SAFETY_HEARTBEAT_MS);
    } else {
        heartbeat_.setTimerType(Qt::PreciseTimer);
        heartbeat_.start(heartbeatMs);
    }
    if (Application* app = AppIfAny())
        app->beginCommand();
}

EventWait::~EventWait() {
    if (Application* app = AppIfAny())
        app->endCommand();
}

void EventWait::operator()() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace platform
