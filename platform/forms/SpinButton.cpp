/*
 * Stacks two tool buttons over the whole control and passes their clicks on as its own signals.
 */
#include "platform/forms/SpinButton.h"

namespace platform {

SpinButton::SpinButton(QWidget* container) : Control<QWidget>(container) {
    for (QToolButton* b : {&up_, &down_}) {
        // A held button emits clicked repeatedly, so the plain connections below also carry the
        // repeats.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    up_.setArrowType(Qt::UpArrow);
    down_.setArrowType(Qt::DownArrow);
    // A screen reader names each by the arrow it shows.
    up_.setAccessibleName(QStringLiteral("▲"));
    down_.setAccessibleName(QStringLiteral("▼"));
    connect(&up_, &QToolButton::clicked, this, &SpinButton::SpinUp);
    connect(&down_, &QToolButton::clicked, this, &SpinButton::SpinDown);
}

void SpinButton::resizeEvent(QResizeEvent* event) {
    Control<QWidget>::resizeEvent(event);
    const int upper = height() / 2;
    // The lower button takes the odd pixel: a height of 25 splits into 12 and 13.
    up_.setGeometry(0, 0, width(), upper);
    down_.setGeometry(0, upper, width(), height() - upper);
}

} // namespace platform
