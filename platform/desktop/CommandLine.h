#pragma once
// What the program is told on its command line: a file to open and the
// SoundFonts to play it with, or one of the options that answer without a
// window.

#include <QByteArrayList>
#include <QString>
#include <optional>

namespace platform {

// -h or --help, -V or --version, looked for before the display is opened:
// the text to print on stdout, or nothing when none was given.
std::optional<QString> answerWithoutWindow(int argc, const char* const* argv);

// The usage text, for --help and for a wrong option: in Japanese when the
// locale for messages (LC_ALL, LC_MESSAGES, LANG) is a Japanese one.
QString usageText();

// Writes an answer to a stream and flushes it; false when that failed (a
// full disk, a closed pipe), for an exit code that says so.
bool writeAnswer(const QString& text, std::FILE* to);

struct CommandLine {
    // An option the program does not know (after the toolkit took its own).
    QString unknownOption;
    // --soundfont=PATH[;PATH...]: the SoundFonts, the last on top; null
    // when not given.
    QString soundFonts;
    // The file to open, as an absolute path (platform/runtime/BytePath);
    // empty for none.
    QString file;
    // Why the file cannot be played, for one line on stderr; empty when it
    // can be read. A folder is said here too, and leaves file empty.
    QString problem;
};

// Reads the arguments after the program's name, as the system gave them:
// the first that is no option is the file, a path (relative ones taken in
// workingDir) or a file:// URI.
CommandLine readCommandLine(const QByteArrayList& arguments, const QString& workingDir);

} // namespace platform
