#include "platform/forms/Label.h"

#include <QMouseEvent>

namespace platform {

Label::Label(QWidget* container) : Control<QLabel>(container) {
    setTextFormat(Qt::PlainText);
    setAlignment(vbLeftJustify);
    setAutoFillBackground(true);
}

void Label::setCaption(const QString& caption) {
    if (caption == text())
        return;
    setText(caption);
    fit();
}

void Label::setBorderStyle(int style) {
    setFrameStyle(style == 1 ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    setLineWidth(style == 1 ? 2 : 0);
}

void Label::setAlignment(int alignment) {
    Qt::Alignment h = Qt::AlignLeft;
    if (alignment == vbRightJustify)
        h = Qt::AlignRight;
    else if (alignment == vbCenter)
        h = Qt::AlignHCenter;
    QLabel::setAlignment(h | Qt::AlignTop);
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    fit();
}

// A label that sizes itself keeps the edge its text is aligned to: a
// right-aligned one its right edge, a centred one its centre.
void Label::fit() {
    if (!autoSize_)
        return;
    const QSize want = sizeHint();
    QRect g = geometry();
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight)
        g.setLeft(g.right() + 1 - want.width());
    else if (h & Qt::AlignHCenter)
        g.setLeft(g.center().x() - want.width() / 2);
    g.setSize(want);
    setGeometry(g);
}

void Label::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit Click();
}

void Label::setBackColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void Label::setForeColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::setBackStyle(int style) {
    setAutoFillBackground(style != 0);
}

} // namespace platform
