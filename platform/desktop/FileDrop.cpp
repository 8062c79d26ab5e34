#include "platform/desktop/FileDrop.h"

#include "platform/runtime/BytePath.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace platform {
namespace {

// The first item's path when it is a local file, else empty.
QString firstLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    return urls.isEmpty() ? QString()
                          : localFileOfUri(urls.first().toString(QUrl::FullyEncoded)).path;
}

} // namespace

FileDrop::FileDrop(QWidget& window, std::function<bool(const QString&)> takes,
                   std::function<void(const QString&)> dropped)
    : QObject(&window), takes_(std::move(takes)), dropped_(std::move(dropped)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool FileDrop::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QString path = firstLocalFile(drag->mimeData());
        offered_ = !path.isEmpty() && takes_(path) ? path : QString();
        if (offered_.isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        offered_.clear();
        return false;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // A source that frees its data once the drop is sent (its drag
        // object gone with the press that started it) still announces a
        // file list but gives an empty one: it dropped the file it offered
        // while dragging, and that one is taken. Else the source would see
        // the drop accepted and nothing would happen.
        const QMimeData* data = drop->mimeData();
        QString path = firstLocalFile(data);
        if (path.isEmpty() && data && data->hasUrls() && data->urls().isEmpty())
            path = offered_;
        offered_.clear();
        if (path.isEmpty() || !takes_(path)) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The dragging program waits for the drop to finish; the file plays
        // from the event loop, as a choice would, even if this window goes.
        QTimer::singleShot(0, qApp, [dropped = dropped_, path] { dropped(path); });
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform
