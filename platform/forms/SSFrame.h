#pragma once

#include "platform/forms/Control.h"

#include <QGroupBox>

namespace platform {

// A captioned frame that holds other controls, placed relative to its own
// top-left corner.
class SSFrame : public Control<QGroupBox> {
public:
    explicit SSFrame(QWidget* container = nullptr) : Control<QGroupBox>(container) {}

    QString Caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }
};

} // namespace platform
