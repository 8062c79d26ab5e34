#pragma once
// How the program and the help viewer find each other: the open viewer
// listens on a local socket in the user's private runtime folder, and a
// request to show a help file's topics goes to it instead of starting a
// second viewer.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace platform::help {

// Requests longer than this are not read.
inline constexpr qsizetype maxRequest = 64 * 1024;

// $XDG_RUNTIME_DIR/yrne-help, or an empty text when there is no runtime
// folder.
QString channelName();

// One request line: show the topics of helpFile.
QByteArray topicsRequest(const QString& helpFile);
// The help file of one request line (without its line break).
std::optional<QString> parseTopicsRequest(QByteArrayView line);

// Hands the request to the viewer listening on channel; false when none is.
bool sendToViewer(const QString& channel, const QString& helpFile);

} // namespace platform::help
