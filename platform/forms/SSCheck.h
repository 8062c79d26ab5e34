#pragma once

#include "platform/forms/Control.h"

#include <QCheckBox>

namespace platform {

// A three-dimensional check box. Its Value is a truth value, -1 ticked and
// 0 clear; any non-zero value ticks it. Click is raised on every change of
// the value, by the user or by the program.
class SSCheck : public Control<QCheckBox> {
    Q_OBJECT
public:
    explicit SSCheck(QWidget* container = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    qint16 Value() const { return isChecked() ? -1 : 0; }
    void setValue(qint16 value) { setChecked(value != 0); }

signals:
    void Click();
};

} // namespace platform
