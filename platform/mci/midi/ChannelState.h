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

struct ChannelState {
    std::array<std::uint8_t, 128> cc{};
    std::uint8_t program = 0;
    std::uint8_t pressure = 0;
    std::uint8_t bendRange = 2; // semitones, registered parameter 0
    std::uint16_t bend = 8192;

    ChannelState(); // the state after a reset: default volume, pan, expression
    // Folds one channel message in; notes leave no trace.
    void apply(const MidiEvent& e);
};

using SongState = std::array<ChannelState, MIDI_CHANNELS>;

class StateIndex {
public:
    explicit StateIndex(const std::vector<MidiEvent>& events);
    // The state the events before index build up, written into out.
    void stateBefore(const std::vector<MidiEvent>& events, std::size_t index, SongState& out) const;

private:
    std::vector<SongState> checkpoints_; // checkpoints_[k]: before event k * STRIDE
};

} // namespace platform::mci
