#pragma once
// What the channels of a song hold: programs, controllers, pitch bend.

#include "platform/mci/midi/MidiFile.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::mci {

inline constexpr int MIDI_CHANNELS = 16;

struct ChannelDefaults;

struct ChannelState {
    std::array<std::uint8_t, 128> cc{};
    std::uint8_t program = 0;
    std::uint8_t pressure = 0;
    std::uint8_t bendRange = 0; // semitones, registered parameter 0
    std::uint16_t bend = 0;

    // Folds one channel message in; notes leave no trace.
    void apply(const MidiEvent& e, const ChannelDefaults& defaults);
};

using SongState = std::array<ChannelState, MIDI_CHANNELS>;

// How the synthesizer starts its channels and what its "reset all
// controllers" (controller 121) leaves of one, both read from the
// synthesizer itself (SynthHost).
struct ChannelDefaults {
    SongState start; // right after a system reset
    // After controller 121: the values of what it clears, and what it keeps.
    ChannelState cleared;
    std::array<bool, 128> keepsCc{};
    bool keepsBendRange = false;
    bool keepsBend = false;
};

} // namespace platform::mci
