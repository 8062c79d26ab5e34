#pragma once
// The help viewer behind WinHelp: our own program yrne-help, started on the
// help file's topics, or the open one brought to the front with them.

#include "platform/runtime/Shell.h"

#include <QString>
#include <functional>
#include <optional>

namespace platform {

class Form;

struct HelpLauncher {
    // The viewer program; empty: yrne-help in the program's folder.
    QString viewer;
    // The open viewer's channel; empty: the user's own.
    QString channel;
    std::function<std::optional<qint64>(const QStringList&)> start = startProgram;

    // HELP_FINDER shows the topics; returns non-zero when the viewer has the
    // request. Never waits for the viewer beyond handing it the request.
    int operator()(Form* owner, const QString& helpFile, quint32 command, quintptr data) const;
};

} // namespace platform
