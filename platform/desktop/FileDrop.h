#pragma once
// Files dropped on a window: the first dropped item is offered to the
// window when it is a local file that takes(path) accepts; anything else
// is refused while it is dragged over, so the drop shows it is not taken.

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace platform {

class FileDrop : public QObject {
public:
    FileDrop(QWidget& window, std::function<bool(const QString& path)> takes,
             std::function<void(const QString& path)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QString&)> takes_;
    std::function<void(const QString&)> dropped_;
    // The file accepted while it was dragged over the window.
    QString offered_;
};

} // namespace platform
