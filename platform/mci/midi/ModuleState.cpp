#include "platform/mci/midi/ModuleState.h"

#include <algorithm>
#include <optional>

namespace platform::mci {
namespace {

constexpr int ALL_DEVICES = 0x7f;
constexpr std::uint8_t ROLAND = 0x41, GS_MODEL = 0x42, DT1 = 0x12;
constexpr std::uint8_t YAMAHA = 0x43, XG_MODEL = 0x4c;
constexpr std::uint8_t NON_REALTIME = 0x7e, REALTIME = 0x7f;
constexpr std::uint8_t GENERAL_MIDI = 0x09, DEVICE_CONTROL = 0x04, TUNING = 0x08;

// What every module's reset sets on each part, beside the synthesizer's own
// start; one column a module. Volume, pan, expression, modulation, the
// pedals, the sends, and no parameter selected.
struct ResetEntry {
    std::uint8_t cc;
    std::uint8_t gm1, gm2, gs, xg;
};
constexpr ResetEntry RESET_TABLE[] = {
    {0, 0, 0, 0, 0},           {32, 0, 0, 0, 0},         {1, 0, 0, 0, 0},
    {7, 100, 100, 100, 100},   {10, 64, 64, 64, 64},     {11, 127, 127, 127, 127},
    {64, 0, 0, 0, 0},          {65, 0, 0, 0, 0},         {66, 0, 0, 0, 0},
    {67, 0, 0, 0, 0},          {91, 40, 40, 40, 40},     {93, 0, 0, 0, 0},
    {98, 127, 127, 127, 127},  {99, 127, 127, 127, 127}, {100, 127, 127, 127, 127},
    {101, 127, 127, 127, 127},
};
constexpr std::uint8_t RESET_BEND_RANGE = 2, RESET_BEND = 0x40, XG_DRUM_BANK = 127;

std::uint8_t valueFor(const ResetEntry& e, Module m) {
    switch (m) {
    case Module::Gm1:
        return e.gm1;
    case Module::Gm2:
        return e.gm2;
    case Module::Gs:
        return e.gs;
    case Module::Xg:
        return e.xg;
    case Module::Synth:
        break;
    }
    return 0;
}

// What each module's reverb and chorus types are made of FluidSynth's
// reverb (room size, damping, width, level) and chorus (voices, level,
// speed, depth); the table in the design record. Delays are a short,
// damped room: FluidSynth has no delay line of its own.
struct ReverbType {
    int gs, xg; // the module's number, -1 for none
    Reverb reverb;
};
constexpr ReverbType REVERBS[] = {
    {0, 16, {0.40, 0.50, 0.60, 0.55}},  // Room 1 (XG White Room)
    {1, 2, {0.50, 0.40, 0.70, 0.55}},   // Room 2 (XG Room)
    {2, 19, {0.60, 0.30, 0.80, 0.60}},  // Room 3 (XG Basement)
    {3, 1, {0.75, 0.25, 0.90, 0.65}},   // Hall 1 (XG Hall)
    {4, 17, {0.85, 0.20, 1.00, 0.65}},  // Hall 2 (XG Tunnel)
    {5, 4, {0.65, 0.05, 1.00, 0.65}},   // Plate
    {6, -1, {0.30, 0.80, 0.20, 0.50}},  // Delay
    {7, -1, {0.30, 0.80, 1.00, 0.50}},  // Panning Delay
    {-1, 3, {0.70, 0.30, 1.00, 0.65}},  // XG Stage
    {-1, 18, {0.98, 0.50, 1.00, 0.60}}, // XG Canyon
    {-1, 0, {0.20, 0.00, 0.50, 0.00}},  // XG no effect
};
struct ChorusType {
    int gs, xg;
    Chorus chorus;
};
constexpr ChorusType CHORUSES[] = {
    {0, 65, {3, 1.2, 0.35, 6.0}},  // Chorus 1 (XG Chorus)
    {1, -1, {3, 1.4, 0.45, 7.0}},  // Chorus 2
    {2, -1, {3, 1.6, 0.40, 8.0}},  // Chorus 3
    {3, -1, {4, 1.6, 0.30, 10.0}}, // Chorus 4
    {4, -1, {5, 1.8, 0.25, 12.0}}, // Feedback Chorus
    {5, 67, {2, 1.8, 0.15, 2.5}},  // Flanger
    {6, -1, {1, 1.2, 0.10, 1.0}},  // Short Delay
    {7, -1, {2, 1.4, 0.10, 1.5}},  // Short Delay (FB)
    {-1, 66, {3, 1.4, 0.60, 5.0}}, // XG Celeste
    {-1, 0, {1, 0.0, 0.30, 8.0}},  // XG no effect
};
// A level message before any type: the module's own type, GS Hall 2 and Chorus 3, XG Hall and
// Chorus.
constexpr int GS_REVERB = 4, XG_REVERB = 3, GS_CHORUS = 2, XG_CHORUS = 0;

template <typename Table> int typeIndex(const Table& table, bool xg, int number) {
    for (std::size_t i = 0; i < std::size(table); ++i)
        if ((xg ? table[i].xg : table[i].gs) == number)
            return int(i);
    return -1;
}

// GS and XG NRPN 01 xx: the part parameter of LSB xx.
std::optional<PartParameter> partParameterOfNrpn(int lsb) {
    switch (lsb) {
    case 0x08:
        return PartParameter::VibratoRate;
    case 0x09:
        return PartParameter::VibratoDepth;
    case 0x0a:
        return PartParameter::VibratoDelay;
    case 0x20:
        return PartParameter::Cutoff;
    case 0x21:
        return PartParameter::Resonance;
    case 0x63:
        return PartParameter::Attack;
    case 0x64:
        return PartParameter::Decay;
    case 0x66:
        return PartParameter::Release;
    default:
        return std::nullopt;
    }
}

// GS part address 40 1x 30 to 37: the same parameters by SysEx.
std::optional<PartParameter> partParameterOfAddress(std::uint32_t param) {
    constexpr PartParameter ORDER[] = {
        PartParameter::VibratoRate, PartParameter::VibratoDepth, PartParameter::Cutoff,
        PartParameter::Resonance,   PartParameter::Attack,       PartParameter::Decay,
        PartParameter::Release,     PartParameter::VibratoDelay,
    };
    if (param < 0x30 || param > 0x37)
        return std::nullopt;
    return ORDER[param - 0x30];
}

SysexChange setType(int& type, int index) {
    if (index < 0)
        return {SysexChange::None};
    type = index;
    return {SysexChange::Effects};
}

SysexChange setLevel(int& level, int& type, int defaultType, int v) {
    level = v;
    if (type < 0)
        type = defaultType;
    return {SysexChange::Effects};
}

constexpr char GM1_ON[] = {0x7e, 0x7f, 0x09, 0x01};
constexpr char GM2_ON[] = {0x7e, 0x7f, 0x09, 0x03};
constexpr char GS_ON[] = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00, 0x41};
constexpr char XG_ON[] = {0x43, 0x10, 0x4c, 0x00, 0x00, 0x7e, 0x00};

std::uint8_t at(std::span<const char> b, std::size_t i) {
    return std::uint8_t(b[i]);
}

bool forUs(std::uint8_t device) {
    return device == DEVICE_ID || device == ALL_DEVICES;
}

// A reset leaves a module's parts and masters as it starts them.
SysexChange reset(Module m, ModuleState& s) {
    s = ModuleState{};
    s.module = m;
    return {SysexChange::Reset};
}

// Part numbers of GS addresses: 1x with x = 0 for part 10, 1 to 9 for the
// parts 1 to 9, a to f for 11 to 16.
int gsChannel(int x) {
    return x == 0 ? 9 : x <= 9 ? x - 1 : x;
}

SysexChange gsWrite(std::uint32_t addr, std::span<const char> data, ModuleState& s) {
    const std::uint8_t v = at(data, 0);
    if (addr == 0x40007f) // mode set: 0 a GS reset, 7f a General MIDI module
        return v == 0      ? reset(Module::Gs, s)
               : v == 0x7f ? reset(Module::Gm1, s)
                           : SysexChange{SysexChange::None};
    if (addr == 0x400004) { // master volume
        s.level = double(v) * v / (127.0 * 127.0);
        return {SysexChange::Master};
    }
    if (addr == 0x400005 && v >= 0x28 && v <= 0x58) { // master key shift
        s.keyShift = v - 0x40;
        return {SysexChange::Master};
    }
    if (addr == 0x400000 && data.size() >= 4) { // master tune, four nibbles
        const int tune =
            (v & 15) << 12 | (at(data, 1) & 15) << 8 | (at(data, 2) & 15) << 4 | (at(data, 3) & 15);
        if (tune < 0x18 || tune > 0x7e8)
            return {SysexChange::None};
        s.masterCents = (tune - 0x400) / 10.0;
        return {SysexChange::Master};
    }
    switch (addr) { // reverb and chorus macros and levels
    case 0x400130:
        return setType(s.reverbType, typeIndex(REVERBS, false, v));
    case 0x400133:
        return setLevel(s.reverbLevel, s.reverbType, GS_REVERB, v);
    case 0x400138:
        return setType(s.chorusType, typeIndex(CHORUSES, false, v));
    case 0x40013a:
        return setLevel(s.chorusLevel, s.chorusType, GS_CHORUS, v);
    default:
        break;
    }
    if ((addr & 0xfff000) != 0x401000)
        return {SysexChange::None};
    const int ch = gsChannel(int(addr >> 8) & 15);
    const std::uint32_t param = addr & 0xff;
    // Part parameters that are controllers: level, pan (0, random, is taken
    // as the middle), chorus and reverb send.
    switch (param) {
    case 0x19:
        return {SysexChange::Control, ch, 7, v};
    case 0x1c:
        return {SysexChange::Control, ch, 10, v == 0 ? 64 : v};
    case 0x21:
        return {SysexChange::Control, ch, 93, v};
    case 0x22:
        return {SysexChange::Control, ch, 91, v};
    default:
        break;
    }
    if (const auto p = partParameterOfAddress(param)) {
        s.parameters[std::size_t(ch)][std::size_t(*p)] = std::int8_t(int(v) - 64);
        return {SysexChange::Part, ch};
    }
    if (param == 0x15 && v <= 2) { // use for rhythm part
        s.drums[std::size_t(ch)] = v != 0;
        return {SysexChange::Rhythm, ch};
    }
    if (param == 0x16 && v >= 0x28 && v <= 0x58) { // part key shift
        s.partKeyShift[std::size_t(ch)] = std::int8_t(v - 0x40);
        return {SysexChange::Part, ch};
    }
    if (param >= 0x40 && param <= 0x4b) { // scale tuning, C to B, as many as come
        const std::size_t first = param - 0x40;
        for (std::size_t i = 0; i < data.size() && first + i < 12; ++i)
            s.scale[std::size_t(ch)][first + i] = double(at(data, i)) - 64;
        return {SysexChange::Part, ch};
    }
    return {SysexChange::None};
}

SysexChange roland(std::span<const char> b, ModuleState& s) {
    // 41 dev 42 12 a a a data... sum
    if (b.size() < 9 || !forUs(at(b, 1)) || at(b, 2) != GS_MODEL || at(b, 3) != DT1)
        return {SysexChange::None};
    int sum = 0;
    for (std::size_t i = 4; i < b.size(); ++i)
        sum += at(b, i);
    if (sum % 128 != 0)
        return {SysexChange::None};
    const std::uint32_t addr = std::uint32_t(at(b, 4)) << 16 | at(b, 5) << 8 | at(b, 6);
    return gsWrite(addr, b.subspan(7, b.size() - 8), s);
}

SysexChange yamaha(std::span<const char> b, ModuleState& s) {
    // 43 1n 4c a a a data
    if (b.size() < 7 || at(b, 1) != DEVICE_ID || at(b, 2) != XG_MODEL)
        return {SysexChange::None};
    const std::uint32_t addr = std::uint32_t(at(b, 3)) << 16 | at(b, 4) << 8 | at(b, 5);
    if ((addr == 0x7e || addr == 0x7f) && at(b, 6) == 0) // XG System On, all parameters reset
        return reset(Module::Xg, s);
    // Effect 1: reverb and chorus type (MSB, then the LSB's variation) and return.
    switch (addr) {
    case 0x020100:
        return setType(s.reverbType, typeIndex(REVERBS, true, at(b, 6)));
    case 0x02010c:
        return setLevel(s.reverbLevel, s.reverbType, XG_REVERB, at(b, 6));
    case 0x020120:
        return setType(s.chorusType, typeIndex(CHORUSES, true, at(b, 6)));
    case 0x02012c:
        return setLevel(s.chorusLevel, s.chorusType, XG_CHORUS, at(b, 6));
    default:
        break;
    }
    // Multi part 08 pp: the part's volume, pan (0, random, as the middle),
    // reverb and chorus send. XG parts are the channels.
    if ((addr & 0xff0000) == 0x080000 && ((addr >> 8) & 0xff) < MIDI_CHANNELS) {
        const int ch = int(addr >> 8) & 0xff;
        const int v = at(b, 6);
        switch (addr & 0xff) {
        case 0x0b:
            return {SysexChange::Control, ch, 7, v};
        case 0x0e:
            return {SysexChange::Control, ch, 10, v == 0 ? 64 : v};
        case 0x12:
            return {SysexChange::Control, ch, 93, v};
        case 0x13:
            return {SysexChange::Control, ch, 91, v};
        default:
            break;
        }
    }
    return {SysexChange::None};
}

// Scale/octave tuning, one byte a pitch class (-64 to +63 cents) or two
// (14 bits, -100 to +100 cents), for the channels of a 16-bit mask.
SysexChange octaveTuning(std::span<const char> b, bool twoBytes, ModuleState& s) {
    const std::size_t need = 7 + (twoBytes ? 24 : 12);
    if (b.size() < need)
        return {SysexChange::None};
    const unsigned mask = unsigned(at(b, 4) & 3) << 14 | unsigned(at(b, 5)) << 7 | at(b, 6);
    std::array<double, 12> cents{};
    for (std::size_t i = 0; i < 12; ++i)
        cents[i] = twoBytes ? (double(at(b, 7 + 2 * i) << 7 | at(b, 8 + 2 * i)) - 8192) * 100 / 8192
                            : double(at(b, 7 + i)) - 64;
    for (int ch = 0; ch < MIDI_CHANNELS; ++ch)
        if (mask & (1u << ch))
            s.scale[std::size_t(ch)] = cents;
    return {SysexChange::Master};
}

SysexChange universal(std::span<const char> b, ModuleState& s) {
    if (b.size() < 4 || !forUs(at(b, 1)))
        return {SysexChange::None};
    const std::uint8_t sub1 = at(b, 2), sub2 = at(b, 3);
    if (at(b, 0) == NON_REALTIME && sub1 == GENERAL_MIDI)
        return sub2 == 1   ? reset(Module::Gm1, s)
               : sub2 == 3 ? reset(Module::Gm2, s)
                           : SysexChange{SysexChange::None};
    if (sub1 == TUNING && (sub2 == 8 || sub2 == 9))
        return octaveTuning(b, sub2 == 9, s);
    if (sub1 == TUNING) // bulk dumps and single notes: the synthesizer's own
        return {SysexChange::Synth};
    if (at(b, 0) == REALTIME && sub1 == DEVICE_CONTROL && b.size() >= 6) {
        const int value = at(b, 5) << 7 | at(b, 4);
        switch (sub2) {
        case 1: // master volume
            s.level = double(value) * value / (16383.0 * 16383.0);
            return {SysexChange::Master};
        case 3: // master fine tuning
            s.masterCents = (value - 8192) * 100.0 / 8192;
            return {SysexChange::Master};
        case 4: // master coarse tuning: the MSB, in semitones
            s.masterCoarse = std::clamp(int(at(b, 5)) - 64, -24, 24);
            return {SysexChange::Master};
        default:
            break;
        }
    }
    return {SysexChange::None};
}

} // namespace

bool ModuleState::tuning(int ch, KeyTuning& out) const {
    const auto c = std::size_t(ch);
    const int semitones = drums[c] ? 0 : masterCoarse + keyShift + partKeyShift[c];
    const auto& pitch = drumPitch[c];
    const bool drumsTuned =
        drums[c] && std::any_of(pitch.begin(), pitch.end(), [](std::int8_t x) { return x != 0; });
    const bool tuned =
        masterCents != 0 || semitones != 0 || drumsTuned ||
        std::any_of(scale[c].begin(), scale[c].end(), [](double x) { return x != 0; });
    if (!tuned)
        return false;
    for (std::size_t key = 0; key < out.size(); ++key)
        out[key] = 100.0 * double(int(key) + semitones + (drums[c] ? pitch[key] : 0)) +
                   masterCents + scale[c][key % 12];
    return true;
}

bool ModuleState::reverb(Reverb& out) const {
    if (reverbType < 0)
        return false;
    out = REVERBS[std::size_t(reverbType)].reverb;
    out.level = std::min(1.0, out.level * reverbLevel / 64);
    return true;
}

bool ModuleState::chorus(Chorus& out) const {
    if (chorusType < 0)
        return false;
    out = CHORUSES[std::size_t(chorusType)].chorus;
    out.level = std::min(10.0, out.level * chorusLevel / 64);
    return true;
}

SysexChange interpretSysex(std::span<const char> body, ModuleState& state) {
    if (body.empty())
        return {SysexChange::Synth};
    // A message cut short or with a data byte out of range is dropped whole.
    if (std::any_of(body.begin(), body.end(), [](char c) { return std::uint8_t(c) > 0x7f; }))
        return {SysexChange::None};
    switch (at(body, 0)) {
    case ROLAND:
        return roland(body, state);
    case YAMAHA:
        return yamaha(body, state);
    case NON_REALTIME:
    case REALTIME:
        return universal(body, state);
    default:
        return {SysexChange::Synth};
    }
}

bool interpretControl(int ch, int cc, int value, ModuleState& state) {
    const auto c = std::size_t(ch);
    std::uint16_t& nrpn = state.nrpn[c];
    switch (cc) {
    case 0:
        if (state.module != Module::Gm2 || (value != 120 && value != 121))
            return false;
        state.drums[c] = value == 120;
        return true;
    case 99: // NRPN MSB, then LSB
        nrpn = std::uint16_t(value << 7 | (nrpn == ModuleState::NO_NRPN ? 0x7f : nrpn & 0x7f));
        return false;
    case 98:
        nrpn = std::uint16_t((nrpn == ModuleState::NO_NRPN ? 0x7f << 7 : nrpn & 0x3f80) | value);
        return false;
    case 100: // a registered parameter takes the data entry from now on
    case 101:
        nrpn = ModuleState::NO_NRPN;
        return false;
    case 121: {
        const bool had = state.parameters[c] != decltype(state.parameters)::value_type{};
        state.parameters[c] = {};
        return had;
    }
    case 6:
        break;
    default:
        return false;
    }
    if (nrpn == ModuleState::NO_NRPN)
        return false;
    const int msb = nrpn >> 7, lsb = nrpn & 0x7f;
    if (msb == 0x18) { // drum instrument pitch, the key in the LSB
        state.drumPitch[c][std::size_t(lsb)] = std::int8_t(value - 64);
        return true;
    }
    if (msb != 1)
        return false;
    const auto p = partParameterOfNrpn(lsb);
    if (!p)
        return false;
    state.parameters[c][std::size_t(*p)] = std::int8_t(value - 64);
    return true;
}

void resetChannels(Module module, const ChannelDefaults& defaults, SongState& out) {
    out = defaults.start;
    if (module == Module::Synth)
        return;
    for (ChannelState& c : out) {
        for (const ResetEntry& e : RESET_TABLE)
            c.cc[e.cc] = valueFor(e, module);
        c.program = 0;
        c.pressure = 0;
        c.bendRange = RESET_BEND_RANGE;
        c.bend = std::uint16_t(RESET_BEND << 7);
    }
    // An XG module's part 10 plays its drum kit from bank 127; a lower bank
    // there would make it a normal part.
    if (module == Module::Xg)
        out[9].cc[0] = XG_DRUM_BANK;
}

std::span<const char> resetMessage(Module module) {
    switch (module) {
    case Module::Gm1:
        return GM1_ON;
    case Module::Gm2:
        return GM2_ON;
    case Module::Xg:
        return XG_ON;
    case Module::Gs:
    case Module::Synth:
        break;
    }
    return GS_ON;
}

} // namespace platform::mci
