#pragma once

#include "platform/forms/Control.h"

#include <QPushButton>

namespace platform {

// A push button; "&" in its caption marks the access key. Enter, as Space,
// clicks the button that has the focus.
class CommandButton : public Control<QPushButton> {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* container = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform
