#pragma once

#include "platform/forms/Control.h"

#include <QRadioButton>

namespace platform {

// An option button; of the option buttons in one container, one at most is
// on. "&" in its caption marks the access key.
class SSOption : public Control<QRadioButton> {
public:
    explicit SSOption(QWidget* container = nullptr) : Control<QRadioButton>(container) {}

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool Value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }
};

} // namespace platform
