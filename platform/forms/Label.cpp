#include "platform/forms/Label.h"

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

// Sized to its text, in twips as well, so that a window can be fitted to it.
void Label::fit() {
    if (!autoSize_)
        return;
    const QSize px = sizeHint();
    const Application& app = App();
    Move(Left(), Top(), float(px.width() * app.TwipsPerPixelX()),
         float(px.height() * app.TwipsPerPixelY()));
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
