#include "platform/help/HelpChannel.h"

#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::help {
namespace {

const QByteArray topicsVerb = QByteArrayLiteral("topics ");

// A local socket connects or fails at once; the wait only bounds a viewer
// that has stopped taking requests.
constexpr timeval socketWait{0, 250'000};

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
    // A plain socket of the system: the program needs no network library
    // for one line to its own viewer.
    const QByteArray path = QFile::encodeName(channel);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    // The send time-out bounds the connect as well as each write.
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &socketWait, sizeof socketWait) != 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    const QByteArray request = topicsRequest(helpFile);
    for (qsizetype sent = 0; sent < request.size();) {
        // A viewer that has gone away must not end this program with SIGPIPE.
        const ssize_t n =
            ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace platform::help
