#pragma once
// Starting another program, as the program's runtime does: detached, not
// waited for. Never through a shell: nothing in a command line is expanded
// or run beyond the one program it names.

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// A normal window with the focus: what every desktop program opens by itself.
inline constexpr int vbNormalFocus = 1;

// A command line split into words as a shell splits them: blanks separate
// words, '...' and "..." group, a backslash takes the next character as it
// stands (inside "..." only before $ ` " \ and a line break). Nothing is
// expanded. An open quotation gives nothing.
std::optional<QStringList> splitShellWords(const QString& commandLine);

// Starts words[0] with the rest as its arguments, detached; the process id,
// or nothing when it cannot be started.
std::optional<qint64> startProgram(const QStringList& words);

// Starts a command line; returns the program's task id. Throws VbError 5 for
// an empty or unbalanced command line and 53 when the program cannot start.
qint64 Shell(const QString& PathName, int WindowStyle);
// Starts a program and arguments taken as they stand, none of them split.
qint64 Shell(const QStringList& words, int WindowStyle);

} // namespace platform
