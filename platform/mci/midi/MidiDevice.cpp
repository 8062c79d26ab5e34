#include "platform/mci/midi/MidiDevice.h"

#include "platform/mci/output/Mixer.h"

#include <algorithm>
#include <cmath>
#include <fluidsynth.h>

namespace platform::mci {
namespace {

constexpr int SUSTAIN = 64;
// FluidSynth renders in blocks of this many frames, and an event sent to it
// takes effect at the start of the next block it renders.
constexpr std::uint64_t SYNTH_BLOCK = 64;
constexpr int RESET_ALL_CONTROLLERS = 121;
// An earlier file's effects are rendered out for no longer than this, and
// count as gone once a block stays under SILENT.
constexpr std::size_t DRAIN_LIMIT = 10 * SAMPLE_RATE;
constexpr float SILENT = 1e-6f;

// Controllers that carry a setting rather than a step of a parameter message.
bool isSetting(int cc) {
    return cc != 0 && cc != 32 && cc != 6 && cc != 38 && (cc < 96 || cc > 101) && cc < 120;
}

} // namespace

MidiDevice::MidiDevice(SynthHost& host, MidiSong song)
    : Device(song.endFrame), synth_(host.synth()), defaults_(host.channelDefaults()),
      ahead_(host.framesAhead()), song_(std::move(song)), index_(song_.events, defaults_),
      synthState_(defaults_.start), scratch_(2 * MAX_BLOCK), kept_(song_.endFrame) {
    // Nothing has rendered the synthesizer since the last file closed: what
    // it was sounding then, its voices and its reverb and chorus, would ring
    // on at the start of this file. The voices are cut and the effects
    // rendered out, into nothing, before the reset.
    fluid_synth_all_sounds_off(synth_, -1);
    drain();
    fluid_synth_system_reset(synth_);
}

void MidiDevice::drain() {
    bool loud = true;
    for (std::size_t frames = 0; loud && frames < DRAIN_LIMIT; frames += MAX_BLOCK) {
        const float* sound = renderSynth(MAX_BLOCK);
        loud =
            std::any_of(sound, sound + 2 * MAX_BLOCK, [](float x) { return std::abs(x) > SILENT; });
    }
}

void MidiDevice::send(const MidiEvent& e) {
    const int ch = e.status & 0x0f;
    // What the synthesizer holds is followed, so that a start sends only what differs.
    if (e.status >= 0xf0 || ((e.status & 0xf0) == 0xb0 && e.data1 == RESET_ALL_CONTROLLERS))
        synthKnown_ = false;
    else
        synthState_[std::size_t(ch)].apply(e, defaults_);
    switch (e.status & 0xf0) {
    case 0x80:
        fluid_synth_noteoff(synth_, ch, e.data1);
        break;
    case 0x90:
        if (e.data2 == 0)
            fluid_synth_noteoff(synth_, ch, e.data1);
        else
            fluid_synth_noteon(synth_, ch, e.data1, e.data2);
        break;
    case 0xa0:
        fluid_synth_key_pressure(synth_, ch, e.data1, e.data2);
        break;
    case 0xb0:
        fluid_synth_cc(synth_, ch, e.data1, e.data2);
        break;
    case 0xc0:
        fluid_synth_program_change(synth_, ch, e.data1);
        break;
    case 0xd0:
        fluid_synth_channel_pressure(synth_, ch, e.data1);
        break;
    case 0xe0:
        fluid_synth_pitch_bend(synth_, ch, e.data1 | e.data2 << 7);
        break;
    default: // 0xf0
    {
        const auto body = song_.sysexOf(e);
        fluid_synth_sysex(synth_, body.data(), int(body.size()), nullptr, nullptr, nullptr, 0);
    } break;
    }
}

void MidiDevice::silenceNotes() {
    for (int ch = 0; ch < MIDI_CHANNELS; ++ch) {
        fluid_synth_cc(synth_, ch, SUSTAIN, 0);
        fluid_synth_all_notes_off(synth_, ch);
    }
}

void MidiDevice::releaseNotes() {
    // A halt lets go of the kept round; inside one played from it, the
    // synthesizer is brought to where it stands first.
    fromStart_ = atEnd_ = false;
    if (replaying_) {
        leaveKept();
        chase(renderPosition());
    } else {
        kept_.drop();
    }
    silenceNotes();
}

void MidiDevice::afterTell(Op op) {
    if (op == Op::Stop)
        kept_.askDrop();
    kept_.giveBack();
}

void MidiDevice::leaveKept() {
    replaying_ = false;
    // What the synthesizer sounds is the kept round's end, not this frame's:
    // its voices are cut, and what it had rendered ahead goes. The tails in
    // its reverb and chorus cannot be cleared short of rendering them out;
    // they die away.
    fluid_synth_all_sounds_off(synth_, -1);
    if (ahead_ > 0)
        renderSynth(ahead_);
    kept_.dropFading(replayAt_);
}

void MidiDevice::moveTo(std::uint64_t frame) {
    const bool afterWholeRound = frame == 0 && atEnd_;
    atEnd_ = false;
    fromStart_ = frame == 0;
    if (replaying_)
        leaveKept();
    else if (kept_.recording())
        kept_.drop(); // left before its end
    if (afterWholeRound && kept_.kept()) {
        // The synthesizer holds what it held at the kept round's end.
        replaying_ = true;
        replayAt_ = 0;
        return;
    }
    silenceNotes();
    chase(frame);
    if (afterWholeRound)
        kept_.startRecording();
}

void MidiDevice::chase(std::uint64_t frame) {
    const auto& events = song_.events;
    next_ = std::size_t(
        std::lower_bound(events.begin(), events.end(), frame,
                         [](const MidiEvent& e, std::uint64_t f) { return e.frame < f; }) -
        events.begin());
    // Every round starts alike: the channels get the programs and
    // controllers the file has set before this point, and lose whatever the
    // last round ended with.
    index_.stateBefore(events, next_, target_);
    for (int ch = 0; ch < MIDI_CHANNELS; ++ch)
        sendState(ch, target_[std::size_t(ch)]);
    synthKnown_ = true;
}

void MidiDevice::sendState(int ch, const ChannelState& want) {
    ChannelState& has = synthState_[std::size_t(ch)];
    for (int cc = 0; cc < 128; ++cc) {
        const auto i = std::size_t(cc);
        if (isSetting(cc) && (!synthKnown_ || has.cc[i] != want.cc[i]))
            fluid_synth_cc(synth_, ch, cc, want.cc[i]);
    }
    if (!synthKnown_ || has.program != want.program || has.cc[0] != want.cc[0] ||
        has.cc[32] != want.cc[32]) {
        fluid_synth_cc(synth_, ch, 0, want.cc[0]);
        fluid_synth_cc(synth_, ch, 32, want.cc[32]);
        fluid_synth_program_change(synth_, ch, want.program);
    }
    if (!synthKnown_ || has.bendRange != want.bendRange)
        fluid_synth_pitch_wheel_sens(synth_, ch, want.bendRange);
    if (!synthKnown_ || has.bend != want.bend)
        fluid_synth_pitch_bend(synth_, ch, want.bend);
    if (!synthKnown_ || has.pressure != want.pressure)
        fluid_synth_channel_pressure(synth_, ch, want.pressure);
    has = want;
}

const float* MidiDevice::renderSynth(std::size_t frames) {
    // Reverb and chorus are mixed into the dry sound inside the synthesizer,
    // as its own drivers have it: cheaper than separate effect buffers.
    float* sound = scratch_.data();
    fluid_synth_write_float(synth_, int(frames), sound, 0, 2, sound, 1, 2);
    // What it holds is read first; then it renders the blocks the rest needs.
    ahead_ = frames <= ahead_ ? ahead_ - frames
                              : (SYNTH_BLOCK - (frames - ahead_) % SYNTH_BLOCK) % SYNTH_BLOCK;
    return sound;
}

const float* MidiDevice::synthesize(float* out, std::size_t frames) {
    const float* sound = renderSynth(frames);
    for (std::size_t i = 0; i < 2 * frames; ++i)
        out[i] += sound[i];
    return sound;
}

std::uint64_t MidiDevice::takesEffectAt(std::uint64_t now, std::uint64_t frame) const {
    const std::uint64_t block = now + ahead_; // the next block the synthesizer renders
    return frame <= block ? block
                          : block + (frame - block + SYNTH_BLOCK - 1) / SYNTH_BLOCK * SYNTH_BLOCK;
}

void MidiDevice::renderSound(float* out, std::size_t frames, bool playing) {
    // While the copy plays, a stop asked for waits for its command.
    if (!replaying_)
        kept_.honourDrop();
    kept_.fade(out, frames);
    const std::uint64_t start = renderPosition();
    const std::uint64_t stop = start + frames;
    if (!playing) {
        atEnd_ = atEnd_ && frames == 0;
        synthesize(out, frames);
        return;
    }
    if (replaying_) {
        kept_.play(out, start, frames);
        replayAt_ = stop;
        replaying_ = stop < roundLength();
        atEnd_ = !replaying_;
        return;
    }
    const auto& events = song_.events;
    std::uint64_t now = start;
    // However dense the file, a block sends at most EVENT_BUDGET events;
    // what is over goes out at the start of the next blocks.
    std::size_t budget = EVENT_BUDGET;
    for (;;) {
        // Events due by now are sent before the sound that follows them; at
        // the block's last frame that includes those standing at the end.
        for (; budget > 0 && next_ < events.size() && events[next_].frame <= now; --budget)
            send(events[next_++]);
        if (now == stop)
            break;
        // The synthesizer renders on in as many blocks as it can, up to the
        // block at which the next event takes effect.
        std::uint64_t until = stop;
        if (budget > 0 && next_ < events.size())
            until = std::min(until, takesEffectAt(now, events[next_].frame));
        kept_.record(synthesize(out + 2 * (now - start), std::size_t(until - now)),
                     std::size_t(until - now));
        now = until;
    }
    atEnd_ = fromStart_ && stop == roundLength();
    eventsSent_.store(eventsSent_.load(std::memory_order_relaxed) + EVENT_BUDGET - budget,
                      std::memory_order_relaxed);
}

} // namespace platform::mci
