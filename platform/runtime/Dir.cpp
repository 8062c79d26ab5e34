#include "platform/runtime/Dir.h"

#include <QFileInfo>

namespace platform {

QString Dir(const QString& PathName) {
    if (PathName.isEmpty() || PathName.contains(QChar(0)))
        return {};
    const QFileInfo file(PathName);
    // isFile() is true for a regular file (or a link to one) only.
    if (!file.isFile() || file.isHidden())
        return {};
    return file.fileName();
}

} // namespace platform
