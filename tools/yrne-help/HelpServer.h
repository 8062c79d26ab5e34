#pragma once
// The open viewer's end of the channel: takes requests from the program (or
// from a second viewer started meanwhile) and hands each on. A plain socket
// of the system, so that running out of descriptors only delays the next
// request: the listening socket stays open and in its place.

#include <QObject>
#include <QString>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace yrnehelp {

class HelpServer : public QObject {
    Q_OBJECT
public:
    // Connections open at once; more wait in the system's queue.
    static constexpr int maxConnections = 16;
    // A connection has this long to send its request.
    static constexpr int requestTimeoutMs = 2000;

    explicit HelpServer(QObject* parent = nullptr);
    ~HelpServer() override;

    // Listens on channel; a socket of this user's that no viewer answers on
    // any more is replaced. Anything else at the path is left as it is: then
    // false, and error() says what stands there.
    bool listen(const QString& channel);
    QString error() const { return error_; }

signals:
    void topicsRequested(const QString& helpFile);

private:
    void acceptPending();
    void take(int fd);
    void closed();

    QString path_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    int open_ = 0;
    QString error_;
};

} // namespace yrnehelp
