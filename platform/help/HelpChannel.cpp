#include "platform/help/HelpChannel.h"

#include <QLocalSocket>
#include <QStandardPaths>

namespace platform::help {
namespace {

const QByteArray topicsVerb = QByteArrayLiteral("topics ");

// A local socket connects or fails at once; the wait only bounds a viewer
// that has stopped taking requests.
constexpr int socketWaitMs = 250;

} // namespace

QString channelName() {
    // Made by Qt with owner-only rights when the variable is not set.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/yrne-help");
}

QByteArray topicsRequest(const QString& helpFile) {
    // Percent-encoded: a line break in a file name cannot end the line.
    return topicsVerb + helpFile.toUtf8().toPercentEncoding("/") + '\n';
}

std::optional<QString> parseTopicsRequest(QByteArrayView line) {
    if (!line.startsWith(topicsVerb) || line.size() > maxRequest)
        return std::nullopt;
    const QByteArray encoded = line.sliced(topicsVerb.size()).toByteArray();
    if (encoded.isEmpty() || encoded.contains(' ') || encoded.contains('\n'))
        return std::nullopt;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

bool sendToViewer(const QString& channel, const QString& helpFile) {
    if (channel.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(channel);
    if (!socket.waitForConnected(socketWaitMs))
        return false;
    socket.write(topicsRequest(helpFile));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(socketWaitMs))
            return false;
    socket.disconnectFromServer();
    return true;
}

} // namespace platform::help
