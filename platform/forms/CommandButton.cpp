#include "platform/forms/CommandButton.h"

#include <QKeyEvent>

namespace platform {

CommandButton::CommandButton(QWidget* container) : Control<QPushButton>(container) {
    setAutoDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        Control<QPushButton>::keyPressEvent(event);
        return;
    }
    // One click for one press: a held key does not repeat the command.
    if (!event->isAutoRepeat())
        click();
}

} // namespace platform
