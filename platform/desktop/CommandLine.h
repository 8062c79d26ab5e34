#pragma once
// What the program is told on its command line: a file to open and the
// SoundFonts to play it with, or one of the two options that answer without
// a window.

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// --help and --version, looked for before the display is opened: the text
// to print on stdout, or nothing when neither was given.
std::optional<QString> answerWithoutWindow(int argc, const char* const* argv);

// The usage text, for --help and for a wrong option.
QString usageText();

struct CommandLine {
    // An option the program does not know (after the toolkit took its own).
    QString unknownOption;
    // --soundfont=PATH[;PATH...]: the SoundFonts, the last on top; null
    // when not given.
    QString soundFonts;
    // The file to open, as an absolute path; empty for none.
    QString file;
    // Why the file cannot be played, for one line on stderr; empty when it
    // can be read. A directory is said here too, and leaves file empty.
    QString problem;
};

// Reads the arguments after the program's name: the first that is no
// option is the file, a path (relative ones taken in workingDir) or a
// file:// URI.
CommandLine readCommandLine(const QStringList& arguments, const QString& workingDir);

} // namespace platform
