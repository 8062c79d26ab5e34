#pragma once
// The command-string service with real sound. One instance for the program,
// made on first use.

#include <QString>
#include <QtGlobal>

namespace platform::mci {

class RealService {
public:
    virtual ~RealService() = default;
    virtual quint32 send(const QString& command, QString& reply, quint32 replyLength,
                         quintptr callback) = 0;
    virtual void warmUp() = 0;
};

RealService& realService();

} // namespace platform::mci
