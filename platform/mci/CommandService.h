#pragma once
// What a command-string service does: answer a command text with a code and
// a reply, and get its slow preparations going ahead of time.

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace platform::mci {

class CommandService {
public:
    virtual ~CommandService() = default;
    virtual quint32 send(const QString& command, QString& reply, quint32 replyLength,
                         quintptr callback) = 0;
    virtual void warmUp() = 0;
};

// The revision of what the program and its sound module share: this class's
// table and the module's entry. A module of another revision is not used, so
// raise it with any change to either.
inline constexpr std::uint32_t SOUND_MODULE_REVISION = 1;

// The one with real sound, for the program; made on first use.
CommandService& realService();

} // namespace platform::mci
