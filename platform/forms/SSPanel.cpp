#include "platform/forms/SSPanel.h"

#include "platform/forms/SysColor.h"
#include "platform/runtime/Conversions.h"

#include <QAccessible>
#include <QPainter>

namespace platform {

SSPanel::SSPanel(QWidget* container)
    : Control<QWidget>(container), back_(GetSysColor(COLOR_BTNFACE)),
      fore_(GetSysColor(COLOR_BTNTEXT)) {
    // It paints every pixel of itself: the clock's tick repaints only the
    // panel, not the window beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SSPanel::setCaption(const QString& caption) {
    // The clock rewrites its caption on every tick; only a change is drawn.
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
    // A screen reader hears the new text (the clock's each second).
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void SSPanel::setCaption(const QDateTime& when) {
    // Formatting is the costly part, and the time changes once a second.
    if (when == shownWhen_ && !caption_.isEmpty())
        return;
    shownWhen_ = when;
    setCaption(DateTimeText(when));
}

void SSPanel::setBackColor(const QColor& color) {
    back_ = color;
    update();
}

void SSPanel::setForeColor(const QColor& color) {
    fore_ = color;
    update();
}

void SSPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, back_);
    p.setPen(GetSysColor(COLOR_BTNHIGHLIGHT));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(GetSysColor(COLOR_BTNSHADOW));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    if (caption_.isEmpty())
        return;
    p.setPen(fore_);
    p.setFont(font());
    p.drawText(inside(), Qt::AlignCenter | Qt::TextSingleLine, Text());
}

QRect SSPanel::inside() const {
    return rect().adjusted(2, 1, -2, -1);
}

QString SSPanel::Text() const {
    return shownText(inside().width());
}

QString SSPanel::shownText(int width) const {
    // Trailing blanks draw nothing: a caption too wide for the panel (the
    // zero time is padded to a field of 11) is centred on what shows, so
    // that no character of it is cut.
    if (fontMetrics().horizontalAdvance(caption_) <= width)
        return caption_;
    qsizetype end = caption_.size();
    while (end > 0 && caption_.at(end - 1).isSpace())
        --end;
    return caption_.left(end);
}

} // namespace platform
