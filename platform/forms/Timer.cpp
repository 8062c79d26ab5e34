#include "platform/forms/Timer.h"

#include <QDateTime>
#include <QPointer>

namespace platform {
namespace {

constexpr int SECOND_MS = 1000;

} // namespace

Timer::Timer(QObject* owner) : QObject(owner) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A tick may close the window that owns the timer.
        const QPointer<Timer> alive(this);
        emit Tick();
        if (alive)
            arm();
    });
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    if (ms > 0)
        timer_.start(0);
    else
        timer_.stop();
}

void Timer::arm() {
    if (interval_ <= 0 || timer_.isActive())
        return; // stopped, or set again by the tick
    if (interval_ >= SECOND_MS) {
        timer_.start(interval_);
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    timer_.start(int(SECOND_MS - now % SECOND_MS));
}

} // namespace platform
