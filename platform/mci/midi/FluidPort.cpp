/*
 * Carries MIDI messages, module settings and render requests to a FluidSynth synthesizer through
 * its C API. Most methods hand their arguments straight on. The gain, reverb and chorus found at
 * construction serve as the baseline: setLevel scales that gain, and reset and the effect setters
 * go back to those values.
 */
#include "platform/mci/midi/FluidPort.h"

#include "platform/mci/midi/ModuleState.h"

namespace platform::mci {

// The port must be made while the synthesizer still has its own settings, since whatever is read
// here is what a reset restores. The effects are read from group 0 but later set with group -1,
// which means all groups.
FluidPort::FluidPort(fluid_synth_t* synth) : synth_(synth), gain_(fluid_synth_get_gain(synth)) {
    fluid_synth_get_reverb_group_roomsize(synth, 0, &reverb_.roomSize);
    fluid_synth_get_reverb_group_damp(synth, 0, &reverb_.damping);
    fluid_synth_get_reverb_group_width(synth, 0, &reverb_.width);
    fluid_synth_get_reverb_group_level(synth, 0, &reverb_.level);
    fluid_synth_get_chorus_group_nr(synth, 0, &chorus_.voices);
    fluid_synth_get_chorus_group_level(synth, 0, &chorus_.level);
    fluid_synth_get_chorus_group_speed(synth, 0, &chorus_.speedHz);
    fluid_synth_get_chorus_group_depth(synth, 0, &chorus_.depthMs);
}

void FluidPort::noteOn(int ch, int key, int velocity) {
    fluid_synth_noteon(synth_, ch, key, velocity);
}

void FluidPort::noteOff(int ch, int key) {
    fluid_synth_noteoff(synth_, ch, key);
}

void FluidPort::controlChange(int ch, int cc, int value) {
    fluid_synth_cc(synth_, ch, cc, value);
}

void FluidPort::programChange(int ch, int program) {
    fluid_synth_program_change(synth_, ch, program);
}

void FluidPort::pitchBend(int ch, int value) {
    fluid_synth_pitch_bend(synth_, ch, value);
}

void FluidPort::bendRange(int ch, int semitones) {
    fluid_synth_pitch_wheel_sens(synth_, ch, semitones);
}

void FluidPort::channelPressure(int ch, int value) {
    fluid_synth_channel_pressure(synth_, ch, value);
}

void FluidPort::keyPressure(int ch, int key, int value) {
    fluid_synth_key_pressure(synth_, ch, key, value);
}

void FluidPort::sysex(std::span<const char> body) {
    // No response buffer is passed and the dry-run flag is 0, so the message is carried out and an
    // answer to it is dropped.
    fluid_synth_sysex(synth_, body.data(), int(body.size()), nullptr, nullptr, nullptr, 0);
}

void FluidPort::allNotesOff(int ch) {
    fluid_synth_all_notes_off(synth_, ch);
}

void FluidPort::allSoundsOff() {
    // Channel -1 stands for all channels. Voices are cut at once, where allNotesOff lets them go
    // through their release.
    fluid_synth_all_sounds_off(synth_, -1);
}

void FluidPort::reset() {
    // A GS reset is the synthesizer's system reset, which also puts its bank
    // selection back to GS after a file turned it to XG or GM.
    sysex(resetMessage(Module::Gs));
    fluid_synth_set_gain(synth_, gain_);
    setReverb(nullptr);
    setChorus(nullptr);
}

void FluidPort::setDrums(int ch, bool drums) {
    fluid_synth_set_channel_type(synth_, ch, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
}

void FluidPort::setLevel(double factor) {
    // Scales the gain kept from construction, not the current one, so repeated calls do not add
    // up: a gain of 0.2 with factor 0.5 gives 0.1 each time.
    fluid_synth_set_gain(synth_, float(gain_ * factor));
}

void FluidPort::setTuning(int ch, const KeyTuning* cents) {
    if (!cents) {
        fluid_synth_deactivate_tuning(synth_, ch, 0);
        return;
    }
    // One tuning program a channel, in bank 0.
    fluid_synth_activate_key_tuning(synth_, 0, ch, "yrne", cents->data(), 1);
    // Channel 3 thus uses tuning program 3, and one channel's table never overwrites another's.
    // The final 1 makes sounding notes take the new pitch too.
    fluid_synth_activate_tuning(synth_, ch, 0, ch, 1);
}

void FluidPort::setPartParameter(int ch, PartParameter p, int offset) {
    // Onto the generator a voice adds to its tone's: cents of frequency,
    // cents of pitch, timecents (1200 doubles a time) or centibels.
    struct Mapping {
        int generator;
        double perStep;
    };
    // Indexed by PartParameter, so the rows must stay in the order of that enumeration. An offset
    // of 8 on the attack gives 8 * 150 = 1200 timecents, twice the time.
    static constexpr Mapping MAPPINGS[PART_PARAMETERS] = {
        {GEN_VIBLFOFREQ, 20},   {GEN_VIBLFOTOPITCH, 1},   {GEN_VIBLFODELAY, 20},
        {GEN_FILTERFC, 100},    {GEN_FILTERQ, 3},         {GEN_VOLENVATTACK, 150},
        {GEN_VOLENVDECAY, 150}, {GEN_VOLENVRELEASE, 150},
    };
    const Mapping& m = MAPPINGS[std::size_t(p)];
    // The value replaces the offset set before, so an offset of 0 brings back the tone's own
    // setting.
    fluid_synth_set_gen(synth_, ch, m.generator, float(m.perStep * offset));
}

void FluidPort::programOfBank(int ch, int bank, int program) {
    // SoundFont 0 is the one on top.
    for (int i = 0, n = fluid_synth_sfcount(synth_); i < n; ++i) {
        fluid_sfont_t* sfont = fluid_synth_get_sfont(synth_, unsigned(i));
        // The search stops at the first font that has the preset, so a font on top hides the same
        // bank and program in those below.
        if (sfont && fluid_sfont_get_preset(sfont, bank, program)) {
            fluid_synth_program_select(synth_, ch, fluid_sfont_get_id(sfont), bank, program);
            return;
        }
    }
    // No loaded font has this preset, so the channel falls back to an ordinary program change
    // under its current bank.
    programChange(ch, program);
}

void FluidPort::setReverb(const Reverb* reverb) {
    const Reverb& r = reverb ? *reverb : reverb_;
    fluid_synth_set_reverb_group_roomsize(synth_, -1, r.roomSize);
    fluid_synth_set_reverb_group_damp(synth_, -1, r.damping);
    fluid_synth_set_reverb_group_width(synth_, -1, r.width);
    fluid_synth_set_reverb_group_level(synth_, -1, r.level);
}

void FluidPort::setChorus(const Chorus* chorus) {
    const Chorus& c = chorus ? *chorus : chorus_;
    fluid_synth_set_chorus_group_nr(synth_, -1, c.voices);
    fluid_synth_set_chorus_group_level(synth_, -1, c.level);
    fluid_synth_set_chorus_group_speed(synth_, -1, c.speedHz);
    fluid_synth_set_chorus_group_depth(synth_, -1, c.depthMs);
}

// Both channels go into one interleaved buffer: left starts at index 0, right at 1, each with a
// step of 2. out must have room for 2 * frames floats, so 64 frames fill 128.
void FluidPort::renderBlocks(float* out, std::size_t frames) {
    // Reverb and chorus are mixed into the dry sound inside the synthesizer,
    // as its own drivers have it: cheaper than separate effect buffers.
    fluid_synth_write_float(synth_, int(frames), out, 0, 2, out, 1, 2);
}

} // namespace platform::mci
