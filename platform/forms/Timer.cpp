#include "platform/forms/Timer.h"

#include <algorithm>

namespace platform {

Timer::Timer(QObject* owner) : QObject(owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::Tick);
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    timer_.setInterval(std::max(ms, resolutionMs));
    update();
}

void Timer::setEnabled(bool on) {
    enabled_ = on;
    update();
}

void Timer::update() {
    // An interval of 0 disables the timer, as it always has.
    if (enabled_ && interval_ > 0)
        timer_.start();
    else
        timer_.stop();
}

} // namespace platform
