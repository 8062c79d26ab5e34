#pragma once
// What the channels of a song hold at any position: programs, controllers,
// pitch bend. Worked out once when the file opens, as a checkpoint every few
// thousand events, so that starting anywhere costs a copy, a short fold and
// a few synthesizer calls instead of a replay of the file.

#include "platform/mci/midi/MidiFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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

class StateIndex {
public:
    StateIndex(const std::vector<MidiEvent>& events, const ChannelDefaults& defaults);
    // The state the events before index build up, written into out.
    void stateBefore(const std::vector<MidiEvent>& events, std::size_t index, SongState& out) const;

private:
    const ChannelDefaults& defaults_;
    std::vector<SongState> checkpoints_; // checkpoints_[k]: before event k * STRIDE
};

} // namespace platform::mci
