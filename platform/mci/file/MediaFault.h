#pragma once
// Why a media file does not open: one cause, where in the file it lies when
// that is known, and a short text for the user. The MCI code for each kind
// is given in one place, mciCode().

#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace platform::mci {

enum class FaultKind : std::uint8_t {
    None,
    NotFound,      // no such file
    Unreadable,    // the system refused to read it
    NotRegular,    // a folder, a device, a FIFO
    TooLarge,      // more bytes than a file of its kind may have
    Malformed,     // the bytes are not the format they should be
    TooShort,      // under 10 ms of sound
    TooLong,       // over 24 hours
    TooManyEvents, // more events than can be played
    NoMemory,      // not enough memory or threads
};

struct MediaFault {
    MediaFault() = default;
    MediaFault(FaultKind k, const char* what, std::optional<std::uint64_t> at = std::nullopt)
        : kind(k), text(what), offset(at) {}

    FaultKind kind = FaultKind::None;
    const char* text = "";               // what was found, in a few words
    std::optional<std::uint64_t> offset; // the byte in the file, when the cause lies at one

    explicit operator bool() const { return kind != FaultKind::None; }
};

quint32 mciCode(FaultKind kind);

} // namespace platform::mci
