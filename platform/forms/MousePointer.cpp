/*
 * Maps two pointer numbers to Qt cursors; any other number clears the widget's own cursor, so it
 * shows its parent's.
 */
#include "platform/forms/MousePointer.h"

#include "platform/forms/Form.h"

#include <QWidget>

namespace platform {

void applyMousePointer(QWidget& widget, int pointer) {
    switch (pointer) {
    case vbHourglass:
        widget.setCursor(Qt::WaitCursor);
        break;
    case vbArrowHourglass:
        widget.setCursor(Qt::BusyCursor);
        break;
    default:
        widget.unsetCursor();
        break;
    }
}

} // namespace platform
