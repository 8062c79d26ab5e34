/*
 * Folds a song's events in order into the state of its channels and sound module. The constructor
 * does this once, keeping a copy every STRIDE events; stateBefore copies one and folds the
 * remainder through the same apply, so it must be given the same song.
 */
#include "platform/mci/midi/StateIndex.h"

namespace platform::mci {
namespace {

// Events between checkpoints: the memory stays near one byte an event, and a
// start folds at most this many events.
constexpr std::size_t STRIDE = 4096;

} // namespace

void SongPosition::apply(const MidiSong& song, const MidiEvent& e,
                         const ChannelDefaults& defaults) {
    if (e.status < 0xf0) {
        const int ch = e.status & 0x0f;
        channels[std::size_t(ch)].apply(e, defaults);
        if ((e.status & 0xf0) == 0xb0)
            interpretControl(ch, e.data1, e.data2, module);
        return;
    }
    // This has already updated module; the branches below carry the change over to the channels.
    const SysexChange change = interpretSysex(song.sysexOf(e), module);
    if (change.kind == SysexChange::Reset)
        resetChannels(module.module, defaults, channels);
    else if (change.kind == SysexChange::Control)
        channels[std::size_t(change.ch)].cc[std::size_t(change.cc)] = std::uint8_t(change.value);
    else if (change.kind == SysexChange::Rhythm) {
        ChannelState& c = channels[std::size_t(change.ch)];
        c.cc[0] = c.cc[32] = 0;
        c.program = 0;
    }
}

// Only a reference to defaults is kept, so it must outlive the index.
StateIndex::StateIndex(const MidiSong& song, const ChannelDefaults& defaults)
    : defaults_(defaults) {
    const auto& events = song.events;
    checkpoints_.reserve(events.size() / STRIDE + 1);
    SongPosition state{defaults.start, {}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i % STRIDE == 0)
            checkpoints_.push_back(state);
        state.apply(song, events[i], defaults);
    }
    // An empty song still needs one checkpoint, or size() - 1 in stateBefore would wrap.
    if (checkpoints_.empty())
        checkpoints_.push_back(state);
}

void StateIndex::stateBefore(const MidiSong& song, std::size_t index, SongPosition& out) const {
    // With 10000 events, index 9000 copies checkpoint 2 and folds events 8192 to 8999; index 20000
    // is held to checkpoint 2 too.
    const std::size_t k = std::min(index / STRIDE, checkpoints_.size() - 1);
    out = checkpoints_[k];
    for (std::size_t i = k * STRIDE; i < index && i < song.events.size(); ++i)
        out.apply(song, song.events[i], defaults_);
}

} // namespace platform::mci
