#pragma once

#include "platform/forms/Control.h"

#include <QLineEdit>

namespace platform {

// A one-line text box: plain text, shown from its beginning when the
// program sets it.
class TextBox : public Control<QLineEdit> {
    Q_OBJECT
public:
    explicit TextBox(QWidget* container = nullptr);

    QString Text() const { return text(); }
    void setText(const QString& text);
    bool Enabled() const { return isEnabled(); }
};

} // namespace platform
