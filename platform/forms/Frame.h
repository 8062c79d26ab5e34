#pragma once

#include "platform/forms/Control.h"

#include <QColor>
#include <QFrame>

namespace platform {

// A frame that groups controls: an etched edge round a filled area. The
// places of the controls inside are relative to the frame.
class Frame : public Control<QFrame> {
    Q_OBJECT
public:
    explicit Frame(QWidget* container = nullptr);

    void setBackColor(const QColor& color);
};

} // namespace platform
