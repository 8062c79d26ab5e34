#pragma once
// Opening a file that someone else may have put there: only a regular file is
// opened, and a FIFO, socket or device node named in its place is never
// opened at all, so it can neither block the program nor wake a driver (a
// terminal, a tape, a watchdog). Small files are read whole, never past a cap.

#include "platform/runtime/UniqueFd.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform {

enum class FileFault { None, NotFound, NotRegular, TooLarge, Unreadable };

struct RegularFile {
    FileFault fault = FileFault::None;
    UniqueFd fd; // open for reading when fault is None
    qint64 size = 0;
};

// Opens path (UTF-8 on the system side) for reading if it is a regular file.
RegularFile openRegularFile(const QString& path);

// Reads from fd until n bytes are in or the file ends; the count read, or -1
// on an error.
qint64 readUpTo(const UniqueFd& fd, char* out, qint64 n);

struct SmallFile {
    FileFault fault = FileFault::None;
    QByteArray bytes;
};

// The whole content of path when it is a regular file of at most cap bytes.
SmallFile readSmallFile(const QString& path, qint64 cap);

} // namespace platform
