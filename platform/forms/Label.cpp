#include "platform/forms/Label.h"

#include "platform/runtime/BytePath.h"

#include <QMouseEvent>

namespace platform {

Label::Label(QWidget* container) : Control<QLabel>(container) {
    setTextFormat(Qt::PlainText);
    // The text starts at the inner edge of the border, as a label's always
    // has: a framed QLabel would indent it by half an "x" on the aligned
    // sides, the top among them, and cut the lower strokes off.
    setIndent(0);
    setAlignment(vbLeftJustify);
    setAutoFillBackground(true);
}

// A file name's bytes that are not UTF-8 show as U+FFFD.
void Label::setCaption(const QString& caption) {
    const QString shown = shownPath(caption);
    if (shown == text())
        return;
    setText(shown);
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

// A label that sizes itself keeps the edge its text is aligned to (a
// right-aligned one its right edge, a centred one its centre), in twips as
// well, so that a window can be fitted to it.
void Label::fit() {
    if (!autoSize_)
        return;
    const QSize px = sizeHint();
    const Application& app = App();
    const float width = float(px.width() * app.TwipsPerPixelX());
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    float left = Left();
    if (h & Qt::AlignRight)
        left = Left() + Width() - width;
    else if (h & Qt::AlignHCenter)
        left = Left() + (Width() - width) / 2;
    Move(left, Top(), width, float(px.height() * app.TwipsPerPixelY()));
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
