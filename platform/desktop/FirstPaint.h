#pragma once

#include <QWidget>
#include <functional>

namespace platform {

// Runs `then` once, as soon as the widget has been painted for the first
// time and control is back in the event loop.
void afterFirstPaint(QWidget& widget, std::function<void()> then);

} // namespace platform
