#pragma once
// Gives a window with key preview on every character typed in it before the
// focused control sees it; the control then receives what the window's key
// handler wrote back, or nothing when it wrote 0.

#include <QObject>

namespace platform {

class KeyPreviewFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool forwarding_ = false;
};

} // namespace platform
