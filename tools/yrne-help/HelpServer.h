#pragma once
// The open viewer's end of the channel: takes requests from the program (or
// from a second viewer started meanwhile) and hands each on.

#include <QLocalServer>
#include <QString>

namespace yrnehelp {

class HelpServer : public QObject {
    Q_OBJECT
public:
    explicit HelpServer(QObject* parent = nullptr);

    // Listens on channel; a socket left by a viewer that is gone is
    // replaced. False when it cannot listen.
    bool listen(const QString& channel);

signals:
    void topicsRequested(const QString& helpFile);

private:
    void take();
    QLocalServer server_;
};

} // namespace yrnehelp
