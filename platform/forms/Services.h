#pragma once
// What the program asks of the desktop that a test replaces, so that every
// window can be driven without a person.

#include <QDateTime>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

class Form;

struct MsgBoxCall {
    QString prompt;
    int buttons = 0;
    QString title;
};

struct Services {
    // Shows a modal message box; returns the button pressed (1: OK).
    std::function<int(const MsgBoxCall&)> msgBox;
    // The current date and time (local time, to the second).
    std::function<QDateTime()> now;
    // Opens the help viewer on a help file; returns non-zero on success.
    std::function<int(Form* owner, const QString& helpFile, quint32 command, quintptr data)>
        winHelp;
    // Screen measures; unset means those of the real primary screen.
    std::optional<double> dpi;
    std::optional<QSize> screenPixels;
};

// The services of the real desktop.
Services desktopServices();

} // namespace platform
