#include "platform/mci/midi/ChannelState.h"

namespace platform::mci {
namespace {

// Events between checkpoints: the memory stays near one byte an event, and a
// start folds at most this many events.
constexpr std::size_t STRIDE = 4096;

constexpr std::uint8_t BANK_SELECT = 0, DATA_ENTRY = 6, VOLUME = 7, BALANCE = 8, PAN = 10,
                       EXPRESSION = 11, REVERB = 91, RPN_LSB = 100, RPN_MSB = 101;

} // namespace

ChannelState::ChannelState() {
    cc[VOLUME] = 100;
    cc[BALANCE] = 64;
    cc[PAN] = 64;
    cc[EXPRESSION] = 127;
    cc[REVERB] = 40;                 // the synthesizer's own default send
    cc[RPN_LSB] = cc[RPN_MSB] = 127; // no parameter selected
}

void ChannelState::apply(const MidiEvent& e) {
    switch (e.status & 0xf0) {
    case 0xb0:
        if (e.data1 == 121) { // reset all controllers keeps volume, pan and bank
            const ChannelState fresh;
            const auto keep = cc;
            cc = fresh.cc;
            for (std::uint8_t kept : {BANK_SELECT, std::uint8_t(32), VOLUME, PAN})
                cc[kept] = keep[kept];
            bend = 8192;
            pressure = 0;
            return;
        }
        cc[e.data1] = e.data2;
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

StateIndex::StateIndex(const std::vector<MidiEvent>& events) {
    checkpoints_.reserve(events.size() / STRIDE + 1);
    SongState state;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i % STRIDE == 0)
            checkpoints_.push_back(state);
        const MidiEvent& e = events[i];
        if (e.status < 0xf0)
            state[e.status & 0x0f].apply(e);
    }
    if (checkpoints_.empty())
        checkpoints_.push_back(state);
}

void StateIndex::stateBefore(const std::vector<MidiEvent>& events, std::size_t index,
                             SongState& out) const {
    const std::size_t k = std::min(index / STRIDE, checkpoints_.size() - 1);
    out = checkpoints_[k];
    for (std::size_t i = k * STRIDE; i < index && i < events.size(); ++i)
        if (events[i].status < 0xf0)
            out[events[i].status & 0x0f].apply(events[i]);
}

} // namespace platform::mci
