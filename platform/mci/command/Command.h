#pragma once
// A command string taken apart: verb, alias and the verb's own arguments.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform::mci {

enum class Verb { Open, Close, Play, Stop, Pause, Resume, Seek, Status };
enum class DeviceType { Sequencer, WaveAudio };
enum class StatusItem { Mode, Length, Position };

// Where seek goes: a position in ms, or the end when toEnd is set.
struct SeekTarget {
    quint32 ms = 0;
    bool toEnd = false;
};

struct Command {
    // 0 when the whole command is understood. Otherwise an MCI error; verb
    // and alias are still filled when the text got that far, so that a
    // command on an alias that is not open can answer for that first.
    quint32 error = 0;
    std::optional<Verb> verb;
    QString alias; // lower case: aliases are matched in any letter case
    QString path;
    DeviceType type = DeviceType::Sequencer;
    std::optional<quint32> fromMs;
    SeekTarget seek;
    StatusItem item = StatusItem::Mode;
};

Command parseCommand(const QString& text);

} // namespace platform::mci
