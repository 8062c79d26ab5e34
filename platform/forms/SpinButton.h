#pragma once

#include "platform/forms/Control.h"

#include <QToolButton>

namespace platform {

// Two arrow buttons, one above the other. It holds no value: pressing an
// arrow raises SpinUp or SpinDown, again and again while it is held.
class SpinButton : public Control<QWidget> {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* container = nullptr);

signals:
    void SpinUp();
    void SpinDown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton up_{this};
    QToolButton down_{this};
};

} // namespace platform
