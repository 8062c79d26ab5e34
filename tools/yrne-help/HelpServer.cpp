#include "HelpServer.h"

#include "platform/help/HelpChannel.h"

#include <QLocalSocket>

namespace yrnehelp {

HelpServer::HelpServer(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &HelpServer::take);
}

bool HelpServer::listen(const QString& channel) {
    if (channel.isEmpty())
        return false;
    // Only called once no viewer answered on the channel.
    QLocalServer::removeServer(channel);
    return server_.listen(channel);
}

void HelpServer::take() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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
}

} // namespace yrnehelp
