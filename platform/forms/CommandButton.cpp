#include "platform/forms/CommandButton.h"

namespace platform {

CommandButton::CommandButton(QWidget* container) : Control<QPushButton>(container) {
    setAutoDefault(false);
}

} // namespace platform
