#pragma once
// What the sequencer sends a synthesizer: channel messages, system
// exclusives and the few controls a sound module's own messages map onto.
// The synthesizer renders in whole blocks; the port keeps count of what it
// has rendered beyond what it gave, which tells when a message is heard.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::mci {

// FluidSynth renders in blocks of this many frames, and a message sent to
// it takes effect at the start of the next block it renders.
inline constexpr std::uint64_t SYNTH_BLOCK = 64;

// A channel's tuning, key by key, in cents (equal temperament is 100 * key).
using KeyTuning = std::array<double, 128>;

// A module part's sound parameters, each an offset from the tone's own,
// -64 to +63.
enum class PartParameter : std::uint8_t {
    VibratoRate,
    VibratoDepth,
    VibratoDelay,
    Cutoff,
    Resonance,
    Attack,
    Decay,
    Release,
};
inline constexpr std::size_t PART_PARAMETERS = 8;

// The synthesizer's reverb and chorus, in its own terms.
struct Reverb {
    double roomSize, damping, width, level; // 0 to 1
    bool operator==(const Reverb&) const = default;
};
struct Chorus {
    int voices;
    double level, speedHz, depthMs; // level 0 to 10
    bool operator==(const Chorus&) const = default;
};

class MidiPort {
public:
    virtual ~MidiPort() = default;
    MidiPort() = default;
    MidiPort(const MidiPort&) = delete;
    MidiPort& operator=(const MidiPort&) = delete;

    virtual void noteOn(int ch, int key, int velocity) = 0;
    virtual void noteOff(int ch, int key) = 0;
    virtual void controlChange(int ch, int cc, int value) = 0;
    virtual void programChange(int ch, int program) = 0;
    virtual void pitchBend(int ch, int value) = 0;
    virtual void bendRange(int ch, int semitones) = 0;
    virtual void channelPressure(int ch, int value) = 0;
    virtual void keyPressure(int ch, int key, int value) = 0;
    // A system exclusive without its leading 0xf0.
    virtual void sysex(std::span<const char> body) = 0;
    // Releases every sounding note of ch.
    virtual void allNotesOff(int ch) = 0;
    // Cuts every voice at once.
    virtual void allSoundsOff() = 0;
    // Every channel as the synthesizer starts it.
    virtual void reset() = 0;

    // What a module's own messages map onto.
    virtual void setDrums(int ch, bool drums) = 0;
    // The synthesizer's level, as a factor of its own (1 as it starts).
    virtual void setLevel(double factor) = 0;
    // Null: the synthesizer's equal temperament.
    virtual void setTuning(int ch, const KeyTuning* cents) = 0;
    virtual void setPartParameter(int ch, PartParameter p, int offset) = 0;
    // A program of a bank the synthesizer's bank selection does not reach:
    // the topmost SoundFont's that has it, else bank 0's program.
    virtual void programOfBank(int ch, int bank, int program) = 0;
    // Null: the synthesizer's own.
    virtual void setReverb(const Reverb* reverb) = 0;
    virtual void setChorus(const Chorus* chorus) = 0;

    // The next frames of interleaved stereo, written over out.
    void render(float* out, std::size_t frames);
    // Frames rendered beyond what render() has given.
    std::size_t framesAhead() const { return ahead_; }

protected:
    virtual void renderBlocks(float* out, std::size_t frames) = 0;

private:
    std::size_t ahead_ = 0;
};

} // namespace platform::mci
