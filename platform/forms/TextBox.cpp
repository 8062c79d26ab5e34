#include "platform/forms/TextBox.h"

namespace platform {

TextBox::TextBox(QWidget* container) : Control<QLineEdit>(container) {}

void TextBox::setText(const QString& text) {
    QLineEdit::setText(text);
    // A text set by the program is shown from its beginning.
    setCursorPosition(0);
}

} // namespace platform
