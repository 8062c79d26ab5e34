#pragma once
// The mouse pointers by number: 0 default, 11 hourglass, 13 arrow and
// hourglass.

class QWidget;

namespace platform {

void applyMousePointer(QWidget& widget, int pointer);

} // namespace platform
