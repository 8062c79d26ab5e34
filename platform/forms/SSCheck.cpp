/*
 * Forwards toggled as Click, so setting an unchanged value raises nothing.
 */
#include "platform/forms/SSCheck.h"

namespace platform {

SSCheck::SSCheck(QWidget* container) : Control<QCheckBox>(container) {
    connect(this, &QCheckBox::toggled, this, &SSCheck::Click);
}

} // namespace platform
