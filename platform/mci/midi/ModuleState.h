#pragma once
// What a GS, XG or General MIDI sound module takes from its own system
// exclusives beyond what the synthesizer takes itself: its resets, drum
// parts, master volume and tuning, key shift and scale tuning. Folded into
// a value, so that a start anywhere in a file finds them as the file has
// set them by then.

#include "platform/mci/midi/ChannelState.h"
#include "platform/mci/midi/MidiPort.h"

#include <array>
#include <cstdint>
#include <span>

namespace platform::mci {

// Synth: no reset heard; the synthesizer's own start.
enum class Module : std::uint8_t { Synth, Gm1, Gm2, Gs, Xg };

// The device number messages must carry (or 0x7f, all devices): the first.
inline constexpr int DEVICE_ID = 0x10;

struct ModuleState {
    Module module = Module::Synth;
    double level = 1;       // master volume, as a factor of the synthesizer's level
    double masterCents = 0; // master fine tuning, every part
    int masterCoarse = 0;   // semitones, the normal parts
    int keyShift = 0;       // GS master key shift, semitones, the normal parts
    std::array<bool, MIDI_CHANNELS> drums = startingDrums();
    std::array<std::int8_t, MIDI_CHANNELS> partKeyShift{};
    std::array<std::array<double, 12>, MIDI_CHANNELS> scale{}; // cents by pitch class
    std::array<std::array<std::int8_t, PART_PARAMETERS>, MIDI_CHANNELS> parameters{};
    // A drum part's instruments' pitch, in semitones, key by key.
    std::array<std::array<std::int8_t, 128>, MIDI_CHANNELS> drumPitch{};
    // The non-registered parameter each channel has selected (MSB << 7 | LSB), or NO_NRPN.
    static constexpr std::uint16_t NO_NRPN = 0xffff;
    std::array<std::uint16_t, MIDI_CHANNELS> nrpn = noNrpn();
    // Reverb and chorus: a type in the effects table (-1: the
    // synthesizer's own) and a level, 64 as the type has it.
    int reverbType = -1, chorusType = -1;
    int reverbLevel = 64, chorusLevel = 64;

    // The tuning of ch key by key; false when it is equal temperament.
    bool tuning(int ch, KeyTuning& out) const;
    // The reverb and chorus; false when they are the synthesizer's own.
    bool reverb(Reverb& out) const;
    bool chorus(Chorus& out) const;
    bool operator==(const ModuleState&) const = default;

private:
    static std::array<std::uint16_t, MIDI_CHANNELS> noNrpn() {
        std::array<std::uint16_t, MIDI_CHANNELS> n{};
        n.fill(NO_NRPN);
        return n;
    }
    static std::array<bool, MIDI_CHANNELS> startingDrums() {
        std::array<bool, MIDI_CHANNELS> d{};
        d[9] = true;
        return d;
    }
};

// What a system exclusive did to a module.
struct SysexChange {
    enum Kind : std::uint8_t {
        Synth,   // not a module's: for the synthesizer as it is
        None,    // ignored, as a module ignores it
        Reset,   // the module reset (to state.module)
        Master,  // level or tuning of every part
        Part,    // drum part or tuning of part ch
        Rhythm,  // part ch made a drum part or a normal one: program 0 follows
        Control, // a part parameter that is controller cc of ch, set to value
        Effects, // reverb or chorus
    } kind = Synth;
    int ch = -1;
    int cc = 0, value = 0;
};

// Folds one system exclusive (without its f0 and f7) into state.
SysexChange interpretSysex(std::span<const char> body, ModuleState& state);

// What a module reads in a controller beside the synthesizer: bank 120 and
// 121 under General MIDI 2 make a drum part or a normal one; GS and XG
// part parameters and drum instrument pitch by NRPN; controller 121 clears
// the parameters, as it clears the synthesizer's. True when it changed state.
bool interpretControl(int ch, int cc, int value, ModuleState& state);
// Whether interpretControl reads controller cc at all.
constexpr bool moduleReads(int cc) {
    return cc == 0 || cc == 6 || (cc >= 98 && cc <= 101) || cc == 121;
}

// The channels as a module's reset leaves them, set over the synthesizer's
// start; in one table.
void resetChannels(Module module, const ChannelDefaults& defaults, SongState& out);

// The system exclusive that puts the synthesizer into module's mode.
std::span<const char> resetMessage(Module module);

} // namespace platform::mci
