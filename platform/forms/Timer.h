#pragma once

#include <QObject>
#include <QTimer>

namespace platform {

// A window's timer: ticks every Interval milliseconds while enabled, but no
// faster than the system timer of the desktop the windows were made for,
// 18.2 ticks a second. A shorter interval asked for that fastest rate; waking
// the processor a thousand times a second for a clock that shows seconds
// would cost a few per cent of a core. It lives exactly as long as its window.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* owner = nullptr);

    // The fastest rate, in milliseconds between ticks.
    static constexpr int resolutionMs = 55;

    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

signals:
    void Tick();

private:
    void update();
    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

} // namespace platform
