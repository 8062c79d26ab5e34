#pragma once
// The file search of the program's runtime.

#include <QString>

namespace platform {

// The name of the ordinary file at PathName, or an empty text when there is
// none: folders, hidden files (names that begin with ".") and special files
// such as FIFOs and device nodes are not found. Nothing is opened.
QString Dir(const QString& PathName);

} // namespace platform
