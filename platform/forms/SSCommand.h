#pragma once

#include "platform/forms/Control.h"

#include <QPixmap>
#include <QPushButton>

namespace platform {

// A three-dimensional push button that shows a caption, a picture, or both.
// "&" in its caption marks the access key; the picture is drawn at its own
// pixel size, centred.
class SSCommand : public Control<QPushButton> {
    Q_OBJECT
public:
    explicit SSCommand(QWidget* container = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption);
    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

protected:
    bool event(QEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace platform
