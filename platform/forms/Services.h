#pragma once
// What the program asks of the desktop that a test replaces, so that every
// window can be driven without a person.

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

class Form;

struct MsgBoxCall {
    QString prompt;
    int buttons = 0;
    QString title;
};

// What the open dialog is shown with. Filters are in Qt's form: the text
// shown, then the patterns in the last parentheses, separated by blanks.
struct OpenFileCall {
    QStringList filters;
    // The filter selected at first, from 0.
    int filterIndex = 0;
    // Where the dialog opens; empty: the current folder.
    QString folder;
    // The file name it offers at first; empty: none.
    QString fileName;
    bool mustExist = true;
};

struct OpenFileChoice {
    QString fileName;
    int filterIndex = 0;
};

struct Services {
    // Shows a modal message box; returns the button pressed (1: OK).
    std::function<int(const MsgBoxCall&)> msgBox;
    // The current date and time (local time, to the second).
    std::function<QDateTime()> now;
    // Opens the help viewer on a help file; returns non-zero on success.
    std::function<int(Form* owner, const QString& helpFile, quint32 command, quintptr data)>
        winHelp;
    // Shows the modal open-file dialog; empty when the user cancels.
    std::function<std::optional<OpenFileChoice>(const OpenFileCall&)> openFile;
    // Screen measures; unset means those of the real primary screen.
    std::optional<double> dpi;
    std::optional<QSize> screenPixels;
};

// The services of the real desktop.
Services desktopServices();

} // namespace platform
