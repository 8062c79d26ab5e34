/*
 * Draws a sunken one-pixel box and fills it from the palette's Window colour, which is what
 * setBackColor changes.
 */
#include "platform/forms/Frame.h"

namespace platform {

Frame::Frame(QWidget* container) : Control<QFrame>(container) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void Frame::setBackColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

} // namespace platform
