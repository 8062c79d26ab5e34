#pragma once

#include <QObject>
#include <QTimer>

namespace platform {

// A window's timer: ticks every Interval milliseconds while enabled. It
// lives exactly as long as its window.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* owner = nullptr);

    int Interval() const { return timer_.interval(); }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

signals:
    void Tick();

private:
    void update();
    QTimer timer_;
    bool enabled_ = true;
};

} // namespace platform
