#include "HelpServer.h"

#include "platform/help/HelpChannel.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace yrnehelp {
namespace {

// Out of descriptors: try again once connections have had time to end.
constexpr int retryAfterMs = 200;

bool addressOf(const QByteArray& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Whether a viewer answers on the socket at address.
bool answers(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // cannot tell: take it for a live one
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno != ECONNREFUSED;
    ::close(fd);
    return connected;
}

} // namespace

HelpServer::HelpServer(QObject* parent) : QObject(parent) {}

HelpServer::~HelpServer() {
    notifier_.reset();
    for (QLocalSocket* socket : findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) {
        disconnect(socket, nullptr, this, nullptr);
        delete socket;
    }
    if (fd_ < 0)
        return;
    ::close(fd_);
    // Only the socket made here: something put in its place stays.
    struct stat now {};
    if (::lstat(QFile::encodeName(path_).constData(), &now) == 0 && now.st_dev == device_ &&
        now.st_ino == inode_)
        ::unlink(QFile::encodeName(path_).constData());
}

bool HelpServer::listen(const QString& channel) {
    error_.clear();
    const QByteArray path = QFile::encodeName(channel);
    sockaddr_un address{};
    if (fd_ >= 0 || !addressOf(path, address))
        return false;
    struct stat there {};
    if (::lstat(path.constData(), &there) == 0) {
        if (!S_ISSOCK(there.st_mode) || there.st_uid != ::geteuid()) {
            error_ =
                QStringLiteral("%1 はこのビューアーのソケットではないので、そのままにしました。")
                    .arg(channel);
            return false;
        }
        // A socket of this user's: one left by a viewer that has gone is
        // replaced, a live one is not.
        if (answers(address))
            return false;
        ::unlink(path.constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat made {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 || ::lstat(path.constData(), &made) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = channel;
    device_ = made.st_dev;
    inode_ = made.st_ino;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &HelpServer::acceptPending);
    return true;
}

void HelpServer::acceptPending() {
    while (open_ < maxConnections) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            take(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // The connection waits in the queue; the socket stays open.
            notifier_->setEnabled(false);
            QTimer::singleShot(retryAfterMs, this, [this] {
                notifier_->setEnabled(true);
                acceptPending();
            });
        }
        return;
    }
    // Full: the next closed connection takes the next one in.
    notifier_->setEnabled(false);
}

void HelpServer::take(int fd) {
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        delete socket;
        return;
    }
    ++open_;
    connect(socket, &QObject::destroyed, this, &HelpServer::closed);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // An idle or slow connection is dropped.
    QTimer::singleShot(requestTimeoutMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        // One line, bounded; anything else ends the connection.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > platform::help::maxRequest)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(platform::help::maxRequest + 1).chopped(1);
        socket->abort();
        if (const auto file = platform::help::parseTopicsRequest(line))
            emit topicsRequested(*file);
    });
}

void HelpServer::closed() {
    if (--open_ < maxConnections && notifier_ && !notifier_->isEnabled()) {
        notifier_->setEnabled(true);
        QTimer::singleShot(0, this, &HelpServer::acceptPending);
    }
}

} // namespace yrnehelp
