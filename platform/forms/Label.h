#pragma once

#include "platform/forms/Control.h"

#include <QColor>
#include <QLabel>

namespace platform {

inline constexpr int vbLeftJustify = 0;
inline constexpr int vbRightJustify = 1;
inline constexpr int vbCenter = 2;

// A label. Its caption is shown as plain text, exactly as it stands: a file
// name is never read as markup or as an access key.
class Label : public Control<QLabel> {
    Q_OBJECT
public:
    explicit Label(QWidget* container = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption);

    // 0: none, 1: fixed single (a sunken edge).
    void setBorderStyle(int style);
    void setAlignment(int alignment);
    void setAutoSize(bool on);
    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color);
    // Transparent background (0) or opaque (1).
    void setBackStyle(int style);

signals:
    // The left button was pressed and released over the label.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fit();
    bool autoSize_ = false;
    bool pressed_ = false;
};

} // namespace platform
