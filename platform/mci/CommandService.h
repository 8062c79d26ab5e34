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
    // The SoundFonts to load, `;`-separated, the last on top; told before
    // any command, empty for the default.
    virtual void chooseSoundFonts(const QString& soundFonts) = 0;

    // Beside the commands, for the desktop's media controls: where the
    // device that plays stands in its round, in microseconds (0 when none
    // plays), and a gain on everything the output plays, 0 to 1.
    virtual qint64 playingPosition() const = 0;
    virtual void setOutputGain(float gain) = 0;
};

// The revision of what the program and its sound module share: this class's
// table and the module's entry. A module of another revision is not used, so
// raise it with any change to either.
inline constexpr std::uint32_t SOUND_MODULE_REVISION = 3;

// The one with real sound, for the program; made on first use.
CommandService& realService();

} // namespace platform::mci
