/*
 * Turns a song's events into channel state by folding them in list order. The StateIndex
 * constructor folds the whole list once, keeping copies on the way; stateBefore takes the nearest
 * copy at or before the index and folds on from there, so it must be given the same list.
 */
#include "platform/mci/midi/ChannelState.h"

namespace platform::mci {
namespace {

// Events between checkpoints: the memory stays near one byte an event, and a
// start folds at most this many events.
constexpr std::size_t STRIDE = 4096;

constexpr std::uint8_t DATA_ENTRY = 6, RESET_ALL_CONTROLLERS = 121, RPN_LSB = 100, RPN_MSB = 101;

void fold(SongState& state, const MidiEvent& e, const ChannelDefaults& defaults) {
    // A system exclusive has no channel; the low bits of 0xf0 would pass for channel 0.
    if (e.status < 0xf0)
        state[e.status & 0x0f].apply(e, defaults);
}

} // namespace

void ChannelState::apply(const MidiEvent& e, const ChannelDefaults& defaults) {
    switch (e.status & 0xf0) {
    case 0xb0:
        if (e.data1 == RESET_ALL_CONTROLLERS) {
            const ChannelState& cleared = defaults.cleared;
            for (std::size_t i = 0; i < cc.size(); ++i)
                if (!defaults.keepsCc[i])
                    cc[i] = cleared.cc[i];
            if (!defaults.keepsBendRange)
                bendRange = cleared.bendRange;
            if (!defaults.keepsBend)
                bend = cleared.bend;
            pressure = cleared.pressure;
            return;
        }
        cc[e.data1] = e.data2;
        // Controllers 101 and 100 must both hold 0 before controller 6 sets the range.
        if (e.data1 == DATA_ENTRY && cc[RPN_MSB] == 0 && cc[RPN_LSB] == 0)
            bendRange = e.data2;
        return;
    case 0xc0:
        program = e.data1;
        return;
    case 0xd0:
        pressure = e.data1;
        return;
    case 0xe0:
        bend = std::uint16_t(e.data1 | e.data2 << 7);
        return;
    default:
        return;
    }
}

StateIndex::StateIndex(const std::vector<MidiEvent>& events, const ChannelDefaults& defaults)
    : defaults_(defaults) {
    checkpoints_.reserve(events.size() / STRIDE + 1);
    SongState state = defaults.start;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i % STRIDE == 0)
            checkpoints_.push_back(state);
        fold(state, events[i], defaults);
    }
    // Without events the loop stores nothing, and size() - 1 in stateBefore would wrap around.
    if (checkpoints_.empty())
        checkpoints_.push_back(state);
}

void StateIndex::stateBefore(const std::vector<MidiEvent>& events, std::size_t index,
                             SongState& out) const {
    // With 8192 events, index 8192 gives 2, but only checkpoints 0 and 1 exist: the clamp takes 1,
    // and 4096 events are folded.
    const std::size_t k = std::min(index / STRIDE, checkpoints_.size() - 1);
    out = checkpoints_[k];
    for (std::size_t i = k * STRIDE; i < index && i < events.size(); ++i)
        fold(out, events[i], defaults_);
}

} // namespace platform::mci
