#include "platform/forms/DoEvents.h"

#include "platform/forms/App.h"

#include <QCoreApplication>

namespace platform {

void DoEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

EventWait::EventWait(int heartbeatMs) {
    heartbeat_.setTimerType(Qt::PreciseTimer);
    heartbeat_.start(heartbeatMs);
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
