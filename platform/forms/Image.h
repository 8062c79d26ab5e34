#pragma once

#include "platform/forms/Control.h"

#include <QPixmap>

namespace platform {

inline constexpr qint16 vbLeftButton = 1;
inline constexpr qint16 vbRightButton = 2;
inline constexpr qint16 vbMiddleButton = 4;

// A picture on a window. Unstretched, the control takes the picture's size;
// stretched, the picture fills the control. It has no background of its own,
// so what lies beneath shows through the picture's transparent parts.
class Image : public Control<QWidget> {
    Q_OBJECT
public:
    explicit Image(QWidget* container = nullptr);

    const QPixmap& Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    bool Stretch() const { return stretch_; }
    void setStretch(bool on);
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);

signals:
    // Button: 1 left, 2 right, 4 middle, 0 any other. Shift: 1 Shift, 2 Ctrl,
    // 4 Alt. X and Y in twips from the control's corner.
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fit();
    QPixmap picture_;
    bool stretch_ = false;
    int mousePointer_ = 0;
};

} // namespace platform
