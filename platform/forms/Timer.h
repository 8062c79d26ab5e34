#pragma once

#include <QObject>
#include <QTimer>

namespace platform {

// A window's timer. One with an interval under a second ticks on each
// wall-clock second instead: the clock it drives shows seconds, and waking
// the processor every millisecond for it would cost a few per cent of a
// core. The next tick is set after every tick from the wall clock, so the
// ticks fall on the second again after a wake from sleep or a change of the
// clock. The first tick comes at once, as soon as the event loop runs. An
// interval of 0 stops it. It lives exactly as long as its window.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* owner = nullptr);

    int Interval() const { return interval_; }
    void setInterval(int ms);

signals:
    void Tick();

private:
    void arm();
    QTimer timer_;
    int interval_ = 0;
};

} // namespace platform
