/*
 * Calls a function once after a widget's first paint, through a helper object that filters the
 * widget's events and then deletes itself. The widget owns the helper, so if it is destroyed
 * unpainted the function is not called.
 */
#include "platform/desktop/FirstPaint.h"

#include <QEvent>
#include <QTimer>

namespace platform {
namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& widget, std::function<void()> then)
        : QObject(&widget), then_(std::move(then)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The filter sees the event before the widget paints; the zero timer puts the call
            // after that.
            QTimer::singleShot(0, std::move(then_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void afterFirstPaint(QWidget& widget, std::function<void()> then) {
    new FirstPaintWatch(widget, std::move(then));
}

} // namespace platform
