#pragma once
// The sequencer: a parsed MIDI file played into the shared synthesizer, each
// event at its own frame. The synthesizer keeps sounding while stopped, so
// release tails ring on into the next round as on a real instrument.

#include "platform/mci/Device.h"
#include "platform/mci/midi/ChannelState.h"
#include "platform/mci/midi/MidiFile.h"
#include "platform/mci/midi/SynthHost.h"

#include <atomic>
#include <fluidsynth.h>
#include <vector>

namespace platform::mci {

class MidiDevice final : public Device {
public:
    // Silences and resets the synthesizer (host.synth(), not null): nothing
    // of an earlier file carries over.
    MidiDevice(SynthHost& host, MidiSong song);

    // Events a block may send at most.
    static constexpr std::size_t EVENT_BUDGET = 512;
    // Events sent so far, for measurements.
    std::uint64_t eventsSent() const { return eventsSent_.load(std::memory_order_relaxed); }

private:
    void moveTo(std::uint64_t frame) YRNE_REQUIRES(RENDER_THREAD) override;
    void releaseNotes() YRNE_REQUIRES(RENDER_THREAD) override;
    void renderSound(float* out, std::size_t frames, bool playing)
        YRNE_REQUIRES(RENDER_THREAD) override;
    void send(const MidiEvent& e);
    void sendState(int ch, const ChannelState& want);
    // Renders what is left of earlier sound into nothing.
    void drain();
    // The synthesizer's next frames, in scratch_.
    const float* renderSynth(std::size_t frames);
    void synthesize(float* out, std::size_t frames);
    // Where an event at frame, sent once the sound up to now is out, is heard.
    std::uint64_t takesEffectAt(std::uint64_t now, std::uint64_t frame) const;

    // The render thread's, once the device has joined the mixer; eventsSent_ any thread reads.
    fluid_synth_t* synth_;
    const ChannelDefaults& defaults_;
    std::size_t& ahead_; // frames the synthesizer has rendered beyond what it gave
    MidiSong song_;
    StateIndex index_;
    SongState target_;       // kept here so that a start allocates nothing
    SongState synthState_;   // what the synthesizer's channels hold
    bool synthKnown_ = true; // false after a system exclusive
    std::size_t next_ = 0;   // the first event not yet sent
    std::vector<float> scratch_;
    std::atomic<std::uint64_t> eventsSent_{0};
};

} // namespace platform::mci
