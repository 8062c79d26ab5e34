#include "platform/mci/midi/MidiDevice.h"

#include "platform/mci/output/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::mci {
namespace {

constexpr int SUSTAIN = 64;
constexpr int RESET_ALL_CONTROLLERS = 121;
constexpr int XG_SFX_BANK = 64;
// An earlier file's effects are rendered out for no longer than this, and
// count as gone once a block stays under SILENT.
constexpr std::size_t DRAIN_LIMIT = 10 * SAMPLE_RATE;
constexpr float SILENT = 1e-6f;

// Controllers that carry a setting rather than a step of a parameter message.
bool isSetting(int cc) {
    return cc != 0 && cc != 32 && cc != 6 && cc != 38 && (cc < 96 || cc > 101) && cc < 120;
}

bool sameTunings(const ModuleState& a, const ModuleState& b) {
    return a.masterCents == b.masterCents && a.masterCoarse == b.masterCoarse &&
           a.keyShift == b.keyShift && a.drums == b.drums && a.partKeyShift == b.partKeyShift &&
           a.scale == b.scale && a.drumPitch == b.drumPitch;
}

} // namespace

MidiDevice::MidiDevice(MidiPort& port, const ChannelDefaults& defaults, MidiSong song)
    : Device(song.endFrame), port_(port), defaults_(defaults), song_(std::move(song)),
      index_(song_, defaults_), synthState_(defaults_.start), scratch_(2 * MAX_BLOCK),
      kept_(song_.endFrame) {
    // Nothing has rendered the synthesizer since the last file closed: what
    // it was sounding then, its voices and its reverb and chorus, would ring
    // on at the start of this file. The voices are cut and the effects
    // rendered out, into nothing, before the reset.
    port_.allSoundsOff();
    drain();
    port_.reset();
}

void MidiDevice::drain() {
    bool loud = true;
    for (std::size_t frames = 0; loud && frames < DRAIN_LIMIT; frames += MAX_BLOCK) {
        port_.render(scratch_.data(), MAX_BLOCK);
        loud = std::any_of(scratch_.begin(), scratch_.end(),
                           [](float x) { return std::abs(x) > SILENT; });
    }
}

void MidiDevice::send(const MidiEvent& e) {
    const int ch = e.status & 0x0f;
    if (e.status >= 0xf0) {
        sendSysex(song_.sysexOf(e));
        return;
    }
    // What the synthesizer holds is followed, so that a start sends only what differs.
    if ((e.status & 0xf0) == 0xb0 && e.data1 == RESET_ALL_CONTROLLERS)
        synthKnown_ = false;
    else
        synthState_[std::size_t(ch)].apply(e, defaults_);
    switch (e.status & 0xf0) {
    case 0x80:
        port_.noteOff(ch, e.data1);
        break;
    case 0x90:
        if (e.data2 == 0)
            port_.noteOff(ch, e.data1);
        else
            port_.noteOn(ch, e.data1, e.data2);
        break;
    case 0xa0:
        port_.keyPressure(ch, e.data1, e.data2);
        break;
    case 0xb0:
        port_.controlChange(ch, e.data1, e.data2);
        if (moduleReads(e.data1)) {
            if (ModuleState next = module_; interpretControl(ch, e.data1, e.data2, next))
                sendModule(next);
            else
                module_.nrpn = next.nrpn;
        }
        break;
    case 0xc0:
        sendProgram(ch, synthState_[std::size_t(ch)].cc[0], e.data1);
        break;
    case 0xd0:
        port_.channelPressure(ch, e.data1);
        break;
    default: // 0xe0
        port_.pitchBend(ch, e.data1 | e.data2 << 7);
        break;
    }
}

void MidiDevice::sendSysex(std::span<const char> body) {
    ModuleState next = module_;
    const SysexChange change = interpretSysex(body, next);
    switch (change.kind) {
    case SysexChange::Synth:
        port_.sysex(body);
        synthKnown_ = false;
        return;
    case SysexChange::None:
        return;
    case SysexChange::Reset:
        enterModule(next.module);
        resetChannels(next.module, defaults_, target_.channels);
        synthKnown_ = false;
        for (int ch = 0; ch < MIDI_CHANNELS; ++ch)
            sendState(ch, target_.channels[std::size_t(ch)]);
        synthKnown_ = true;
        break;
    case SysexChange::Control:
        synthState_[std::size_t(change.ch)].cc[std::size_t(change.cc)] = std::uint8_t(change.value);
        port_.controlChange(change.ch, change.cc, change.value);
        return;
    case SysexChange::Rhythm:
    case SysexChange::Effects:
    case SysexChange::Master:
    case SysexChange::Part:
        break;
    }
    sendModule(next);
    if (change.kind == SysexChange::Rhythm)
        startPartOver(change.ch);
}

void MidiDevice::startPartOver(int ch) {
    // As a module does, a part made a drum part or a normal one starts over
    // from bank 0, program 0: sent after the part's type, the bank too, as
    // the synthesizer keeps a drum part's bank.
    ChannelState& c = synthState_[std::size_t(ch)];
    c.cc[0] = c.cc[32] = 0;
    c.program = 0;
    port_.controlChange(ch, 0, 0);
    port_.controlChange(ch, 32, 0);
    port_.programChange(ch, 0);
}

void MidiDevice::enterModule(Module module) {
    if (module == Module::Synth)
        port_.reset();
    else
        port_.sysex(resetMessage(module));
    // The reset has cleared the synthesizer's channels, but not its level
    // and effects; the port's own reset clears them too.
    ModuleState after;
    after.module = module;
    if (module != Module::Synth) {
        after.level = module_.level;
        after.reverbType = module_.reverbType;
        after.reverbLevel = module_.reverbLevel;
        after.chorusType = module_.chorusType;
        after.chorusLevel = module_.chorusLevel;
    }
    module_ = after;
}

void MidiDevice::sendModule(const ModuleState& want) {
    if (want.level != module_.level)
        port_.setLevel(want.level);
    Reverb reverb{};
    Chorus chorus{};
    if (want.reverbType != module_.reverbType || want.reverbLevel != module_.reverbLevel)
        port_.setReverb(want.reverb(reverb) ? &reverb : nullptr);
    if (want.chorusType != module_.chorusType || want.chorusLevel != module_.chorusLevel)
        port_.setChorus(want.chorus(chorus) ? &chorus : nullptr);
    for (int ch = 0; ch < MIDI_CHANNELS; ++ch) {
        const auto c = std::size_t(ch);
        if (want.drums[c] != module_.drums[c])
            port_.setDrums(ch, want.drums[c]);
        for (std::size_t p = 0; p < PART_PARAMETERS; ++p)
            if (want.parameters[c][p] != module_.parameters[c][p])
                port_.setPartParameter(ch, PartParameter(p), want.parameters[c][p]);
    }
    if (!sameTunings(want, module_)) {
        KeyTuning was, now;
        for (int ch = 0; ch < MIDI_CHANNELS; ++ch) {
            const bool tunedBefore = module_.tuning(ch, was);
            const bool tuned = want.tuning(ch, now);
            if (tuned != tunedBefore || (tuned && now != was))
                port_.setTuning(ch, tuned ? &now : nullptr);
        }
    }
    module_ = want;
}

void MidiDevice::silenceNotes() {
    for (int ch = 0; ch < MIDI_CHANNELS; ++ch) {
        port_.controlChange(ch, SUSTAIN, 0);
        port_.allNotesOff(ch);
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
    port_.allSoundsOff();
    if (const std::size_t ahead = port_.framesAhead(); ahead > 0)
        port_.render(scratch_.data(), ahead);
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
    // controllers the file has set before this point, the module its mode,
    // masters and parts, and they lose whatever the last round ended with.
    index_.stateBefore(song_, next_, target_);
    if (target_.module.module != module_.module) {
        enterModule(target_.module.module);
        synthKnown_ = false;
    }
    sendModule(target_.module);
    for (int ch = 0; ch < MIDI_CHANNELS; ++ch)
        sendState(ch, target_.channels[std::size_t(ch)]);
    synthKnown_ = true;
}

void MidiDevice::sendState(int ch, const ChannelState& want) {
    ChannelState& has = synthState_[std::size_t(ch)];
    for (int cc = 0; cc < 128; ++cc) {
        const auto i = std::size_t(cc);
        if (isSetting(cc) && (!synthKnown_ || has.cc[i] != want.cc[i]))
            port_.controlChange(ch, cc, want.cc[i]);
    }
    if (!synthKnown_ || has.program != want.program || has.cc[0] != want.cc[0] ||
        has.cc[32] != want.cc[32]) {
        port_.controlChange(ch, 0, want.cc[0]);
        port_.controlChange(ch, 32, want.cc[32]);
        sendProgram(ch, want.cc[0], want.program);
    }
    if (!synthKnown_ || has.bendRange != want.bendRange)
        port_.bendRange(ch, want.bendRange);
    if (!synthKnown_ || has.bend != want.bend)
        port_.pitchBend(ch, want.bend);
    if (!synthKnown_ || has.pressure != want.pressure)
        port_.channelPressure(ch, want.pressure);
    has = want;
}

void MidiDevice::sendProgram(int ch, int bank, int program) {
    // XG's SFX voices lie in bank 64, which FluidSynth's XG bank selection
    // does not reach (it takes the LSB).
    if (module_.module == Module::Xg && bank == XG_SFX_BANK)
        port_.programOfBank(ch, bank, program);
    else
        port_.programChange(ch, program);
}

const float* MidiDevice::synthesize(float* out, std::size_t frames) {
    float* sound = scratch_.data();
    port_.render(sound, frames);
    for (std::size_t i = 0; i < 2 * frames; ++i)
        out[i] += sound[i];
    return sound;
}

std::uint64_t MidiDevice::takesEffectAt(std::uint64_t now, std::uint64_t frame) const {
    const std::uint64_t block = now + port_.framesAhead(); // the next block the synthesizer renders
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
