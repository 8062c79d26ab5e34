#pragma once

#include "platform/forms/Control.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>

namespace platform {

// A three-dimensional panel: a raised bevel, a background colour, and a
// caption centred in it. It may hold other controls.
class SSPanel : public Control<QWidget> {
    Q_OBJECT
public:
    explicit SSPanel(QWidget* container = nullptr);

    QString Caption() const { return caption_; }
    // The caption as the panel shows it.
    QString Text() const;
    void setCaption(const QString& caption);
    // A date and time handed to the panel shows as its standard text.
    void setCaption(const QDateTime& when);
    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color);
    QColor BackColor() const { return back_; }
    QColor ForeColor() const { return fore_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect inside() const;
    QString shownText(int width) const;
    QString caption_;
    QDateTime shownWhen_;
    QColor back_;
    QColor fore_;
};

} // namespace platform
