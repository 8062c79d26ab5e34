/*
 * Calls nameButton again when setCaption runs or the tooltip changes, and turns Enter without
 * modifiers into a click.
 */
#include "platform/forms/CommandButton.h"

#include "platform/forms/Accessible.h"

#include <QKeyEvent>

namespace platform {

CommandButton::CommandButton(QWidget* container) : Control<QPushButton>(container) {
    setAutoDefault(false);
}

void CommandButton::setCaption(const QString& caption) {
    setText(caption);
    nameButton(*this);
}

bool CommandButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTipChange)
        nameButton(*this);
    return Control<QPushButton>::event(event);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter arrives with KeypadModifier set, so that bit is masked out; Ctrl+Enter
    // still leaves a bit and goes to the base class.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        Control<QPushButton>::keyPressEvent(event);
        return;
    }
    // One click for one press: a held key does not repeat the command.
    if (!event->isAutoRepeat())
        click();
}

} // namespace platform
