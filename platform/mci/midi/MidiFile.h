#pragma once
// Standard MIDI files (type 0, 1 and 2, also wrapped in a RIFF RMID file)
// read into one time-ordered list of events, timed in output frames. What
// players commonly forgive is forgiven: misplaced system messages, a file cut
// short, a header that miscounts its tracks, wrong chunk sizes.

#include "platform/mci/file/MediaFault.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::mci {

inline constexpr std::int64_t MIDI_FILE_CAP = 64 * 1024 * 1024;
// Events (tempo changes included) a file may hold: some 64 MB once parsed.
inline constexpr std::uint64_t MIDI_EVENT_CAP = 4'000'000;

struct MidiEvent {
    std::uint64_t frame = 0;
    std::uint32_t sysex = 0; // for a system exclusive: its index in MidiSong::sysexes
    std::uint8_t status = 0; // channel message status, or 0xf0 for a system exclusive
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

struct MidiSong {
    struct SysexRef {
        std::uint32_t offset, length; // into sysexBytes, without the leading 0xf0
    };
    std::vector<MidiEvent> events; // ordered by frame, track order within a tick
    std::vector<SysexRef> sysexes;
    std::vector<char> sysexBytes;
    std::uint64_t endFrame = 0; // the end of the longest track (type 2: of the last sequence)

    std::span<const char> sysexOf(const MidiEvent& e) const;
};

// The standard MIDI file inside bytes: bytes itself, or the data chunk of a
// RIFF RMID file. Empty when there is no data chunk to be found.
std::span<const std::uint8_t> unwrapRmid(std::span<const std::uint8_t> bytes);

// Nothing when the bytes hold no MIDI file that can be recovered, more than
// MIDI_EVENT_CAP events, or a song over 24 hours; *fault then says which,
// and where. Time and memory grow with the size of the file alone. May
// throw std::bad_alloc.
std::optional<MidiSong> parseMidi(std::span<const std::uint8_t> bytes, int sampleRate,
                                  MediaFault* fault = nullptr);

} // namespace platform::mci
