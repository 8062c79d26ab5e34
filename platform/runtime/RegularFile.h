#pragma once
// Reading a small file that someone else may have put there: only a regular
// file is opened, without blocking (a FIFO or device node named in its place
// can never hang the program), and never more than a cap.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform {

enum class FileFault { None, NotFound, NotRegular, TooLarge, Unreadable };

struct SmallFile {
    FileFault fault = FileFault::None;
    QByteArray bytes;
};

// The whole content of path when it is a regular file of at most cap bytes.
SmallFile readSmallFile(const QString& path, qint64 cap);

} // namespace platform
