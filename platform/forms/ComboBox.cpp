#include "platform/forms/ComboBox.h"

#include "platform/runtime/BytePath.h"

#include <QLineEdit>

namespace platform {

ComboBox::ComboBox(QWidget* container) : Control<QComboBox>(container) {
    setStyle(vbComboDropdown);
}

void ComboBox::setStyle(int style) {
    setEditable(style != vbComboDropdownList);
    if (isEditable()) {
        setInsertPolicy(QComboBox::NoInsert);
        // Making the box editable gives it a completer, so this has to come after setEditable.
        setCompleter(nullptr);
    }
}

void ComboBox::AddItem(const QString& item) {
    // Qt selects the first item put into an empty list; keep what was shown.
    const int index = currentIndex();
    const QString text = Text();
    // A file name's bytes that are not UTF-8 show as U+FFFD.
    addItem(shownPath(item));
    if (currentIndex() != index) {
        setCurrentIndex(index);
        if (isEditable())
            setEditText(text);
    }
}

void ComboBox::Clear() {
    clear();
    clearEditText();
}

int ComboBox::ListIndex() const {
    const int index = currentIndex();
    // Typing leaves Qt's index where it was, so the texts are compared.
    if (isEditable() && index >= 0 && itemText(index) != currentText())
        return -1;
    return index;
}

void ComboBox::setListIndex(int index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void ComboBox::setText(const QString& text) {
    const int index = findText(text, Qt::MatchExactly);
    if (isEditable()) {
        // Selecting overwrites the field, so the text is set afterwards.
        setCurrentIndex(index);
        setEditText(text);
    } else if (index >= 0) {
        setCurrentIndex(index);
    }
}

} // namespace platform
