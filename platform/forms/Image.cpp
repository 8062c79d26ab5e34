/*
 * Paints a pixmap and turns mouse presses into MouseDown signals with numeric button and shift
 * codes and twip coordinates. Both setPicture and setStretch store their value, let fit() resize
 * the control, then ask for a repaint.
 */
#include "platform/forms/Image.h"

#include "platform/forms/MousePointer.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {
namespace {

qint16 buttonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return vbLeftButton;
    case Qt::RightButton:
        return vbRightButton;
    case Qt::MiddleButton:
        return vbMiddleButton;
    default:
        return 0;
    }
}

qint16 shiftCode(Qt::KeyboardModifiers m) {
    // The bits combine: Shift with Alt gives 1 | 4 = 5.
    return qint16((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                  (m & Qt::AltModifier ? 4 : 0));
}

} // namespace

Image::Image(QWidget* container) : Control<QWidget>(container) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void Image::setPicture(const QPixmap& picture) {
    picture_ = picture;
    fit();
    update();
}

void Image::setStretch(bool on) {
    stretch_ = on;
    fit();
    update();
}

void Image::setMousePointer(int pointer) {
    mousePointer_ = pointer;
    applyMousePointer(*this, pointer);
}

// Works in device-independent pixels, so a picture 200 pixels wide with a device pixel ratio of 2
// counts as 100 before the change to twips. Stretched or without a picture, the control keeps its
// size.
void Image::fit() {
    if (stretch_ || picture_.isNull())
        return;
    const QSizeF px = picture_.deviceIndependentSize();
    const Application& app = App();
    setWidth(float(px.width() * app.TwipsPerPixelX()));
    setHeight(float(px.height() * app.TwipsPerPixelY()));
}

void Image::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch_)
        p.drawPixmap(rect(), picture_);
    else
        p.drawPixmap(0, 0, picture_);
}

void Image::mousePressEvent(QMouseEvent* event) {
    // An accepted press doesn't travel on to the parent widget.
    event->accept();
    const Application& app = App();
    const QPointF at = event->position();
    emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                   float(at.x() * app.TwipsPerPixelX()), float(at.y() * app.TwipsPerPixelY()));
}

} // namespace platform
