/*
 * Tracks what a channel holds after each message, so that a start in mid-song can be compared with
 * what the synthesizer has.
 */
#include "platform/mci/midi/ChannelState.h"

namespace platform::mci {
namespace {

constexpr std::uint8_t DATA_ENTRY = 6, RESET_ALL_CONTROLLERS = 121, RPN_LSB = 100, RPN_MSB = 101;

} // namespace

void ChannelState::apply(const MidiEvent& e, const ChannelDefaults& defaults) {
    switch (e.status & 0xf0) {
    case 0xb0:
        if (e.data1 == RESET_ALL_CONTROLLERS) {
            // Controller 121 is not stored itself; it puts back what the defaults do not mark as
            // kept.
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
        // Data entry sets the bend range only while parameter 0/0 is selected: 101=0, 100=0, 6=12
        // gives 12 semitones.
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
        // Low seven bits come first: data 0x00, 0x40 gives 8192, the centre.
        bend = std::uint16_t(e.data1 | e.data2 << 7);
        return;
    default:
        return;
    }
}

} // namespace platform::mci
