#pragma once
// What every control of a window shares: its place and size in twips,
// relative to its container's client area, a tooltip, and the index it has
// in a control array.

#include "platform/forms/App.h"
#include "platform/forms/Twips.h"

#include <QRectF>
#include <QString>
#include <QWidget>

namespace platform {

template <class Widget> class Control : public Widget {
public:
    explicit Control(QWidget* container = nullptr) : Widget(container) {}

    float Left() const { return float(twips_.x()); }
    float Top() const { return float(twips_.y()); }
    float Width() const { return float(twips_.width()); }
    float Height() const { return float(twips_.height()); }
    void setLeft(float v) { twips_.moveLeft(v), apply(); }
    void setTop(float v) { twips_.moveTop(v), apply(); }
    void setWidth(float v) { twips_.setWidth(v), apply(); }
    void setHeight(float v) { twips_.setHeight(v), apply(); }
    void Move(float left, float top, float width, float height) {
        twips_ = QRectF(left, top, width, height);
        apply();
    }

    QString ToolTipText() const { return this->toolTip(); }
    void setToolTipText(const QString& text) { this->setToolTip(text); }

    // Index in its control array; -1 for a control that is in none.
    qint16 Index = -1;

private:
    void apply() {
        const Application& app = App();
        this->setGeometry(twipsToPixels(twips_, app.TwipsPerPixelX(), app.TwipsPerPixelY()));
    }

    QRectF twips_;
};

} // namespace platform
