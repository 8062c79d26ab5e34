#include "platform/forms/TextBox.h"

#include "platform/runtime/BytePath.h"

namespace platform {

TextBox::TextBox(QWidget* container) : Control<QLineEdit>(container) {}

void TextBox::setText(const QString& text) {
    // A file name's bytes that are not UTF-8 show as U+FFFD.
    QLineEdit::setText(shownPath(text));
    // A text set by the program is shown from its beginning.
    setCursorPosition(0);
}

} // namespace platform
