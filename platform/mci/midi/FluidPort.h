/*
 * Lets MidiDevice drive a FluidSynth synthesizer through the MidiPort interface, adding the
 * synthesizer's original gain and effects as a baseline to return to.
 */
#pragma once
// The MIDI port of a FluidSynth synthesizer.

#include "platform/mci/midi/MidiPort.h"

#include <fluidsynth.h>

namespace platform::mci {

class FluidPort final : public MidiPort {
public:
    explicit FluidPort(fluid_synth_t* synth);

    void noteOn(int ch, int key, int velocity) override;
    void noteOff(int ch, int key) override;
    void controlChange(int ch, int cc, int value) override;
    void programChange(int ch, int program) override;
    void pitchBend(int ch, int value) override;
    void bendRange(int ch, int semitones) override;
    void channelPressure(int ch, int value) override;
    void keyPressure(int ch, int key, int value) override;
    void sysex(std::span<const char> body) override;
    void allNotesOff(int ch) override;
    void allSoundsOff() override;
    void reset() override;
    void setDrums(int ch, bool drums) override;
    void setLevel(double factor) override;
    void setTuning(int ch, const KeyTuning* cents) override;
    void setPartParameter(int ch, PartParameter p, int offset) override;
    void programOfBank(int ch, int bank, int program) override;
    // Null brings back the reverb read at construction; setChorus treats null alike.
    void setReverb(const Reverb* reverb) override;
    void setChorus(const Chorus* chorus) override;

private:
    void renderBlocks(float* out, std::size_t frames) override;

    // Borrowed: the port never deletes it, so it must outlive the port.
    fluid_synth_t* synth_;
    // The synthesizer's own.
    float gain_;
    // Filled in the constructor and not written afterwards. Storing a file's effects here would
    // make reset restore those instead.
    Reverb reverb_{};
    Chorus chorus_{};
};

} // namespace platform::mci
