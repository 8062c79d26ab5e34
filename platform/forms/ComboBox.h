#pragma once

#include "platform/forms/Control.h"

#include <QComboBox>

namespace platform {

inline constexpr int vbComboDropdown = 0;
inline constexpr int vbComboDropdownList = 2;

// A combo box: a drop-down list with an editable text field (Style 0), or
// a drop-down list whose text is always one of its items (Style 2). Adding
// items changes neither the text nor the selection; typing never adds one.
class ComboBox : public Control<QComboBox> {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* container = nullptr);

    int Style() const { return isEditable() ? vbComboDropdown : vbComboDropdownList; }
    void setStyle(int style);

    void AddItem(const QString& item);
    // Empties the list and the text field.
    void Clear();
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }

    // The selected item, or -1 when none is (or the text field holds a text
    // that is not the selected item's).
    int ListIndex() const;
    void setListIndex(int index);

    QString Text() const { return currentText(); }
    // Selects the first item of that text. In the editable style any text
    // goes in the field; in the list style a text that is no item changes
    // nothing.
    void setText(const QString& text);
};

} // namespace platform
