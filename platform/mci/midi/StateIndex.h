#pragma once
// What the channels and the sound module of a song hold at any position.
// Worked out once when the file opens, as a checkpoint every few thousand
// events, so that starting anywhere costs a copy, a short fold and a few
// synthesizer calls instead of a replay of the file.

#include "platform/mci/midi/ChannelState.h"
#include "platform/mci/midi/MidiFile.h"
#include "platform/mci/midi/ModuleState.h"

#include <vector>

namespace platform::mci {

struct SongPosition {
    SongState channels;
    ModuleState module;

    // Folds one event of song in.
    void apply(const MidiSong& song, const MidiEvent& e, const ChannelDefaults& defaults);
};

class StateIndex {
public:
    StateIndex(const MidiSong& song, const ChannelDefaults& defaults);
    // The state the events before index build up, written into out.
    void stateBefore(const MidiSong& song, std::size_t index, SongPosition& out) const;

private:
    const ChannelDefaults& defaults_;
    std::vector<SongPosition> checkpoints_; // checkpoints_[k]: before event k * STRIDE
};

} // namespace platform::mci
