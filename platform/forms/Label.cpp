#include "platform/forms/Label.h"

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

// Sized to its text, in twips as well, so that a window can be fitted to it.
void Label::fit() {
    if (!autoSize_)
        return;
    const QSize px = sizeHint();
    const Application& app = App();
    const float width = float(px.width() * app.TwipsPerPixelX());
    // A right-justified label grows to its left: its right edge stays.
    const float left = alignment() & Qt::AlignRight ? Left() + Width() - width : Left();
    Move(left, Top(), width, float(px.height() * app.TwipsPerPixelY()));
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
