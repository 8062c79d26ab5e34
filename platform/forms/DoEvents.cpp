/*
 * Lets a long command sleep until events arrive and dispatch them. From construction to
 * destruction it counts as a running command, which holds back the application's ended(); without
 * an application object it just waits.
 */
#include "platform/forms/DoEvents.h"

#include "platform/forms/App.h"

#include <QCoreApplication>

namespace platform {
namespace {

// Costs the UI thread nothing to speak of.
constexpr int HEARTBEAT_MS = 1000;

} // namespace

EventWait::EventWait() {
    heartbeat_.setTimerType(Qt::CoarseTimer);
    heartbeat_.start(HEARTBEAT_MS);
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
