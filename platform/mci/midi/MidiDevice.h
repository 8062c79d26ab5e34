#pragma once
// The sequencer: a parsed MIDI file played into the shared synthesizer's
// port, each event at its own frame, with a sound module's own messages
// interpreted on the way. The synthesizer keeps sounding while stopped, so
// release tails ring on into the next round as on a real instrument.

#include "platform/mci/Device.h"
#include "platform/mci/midi/ChannelState.h"
#include "platform/mci/midi/MidiFile.h"
#include "platform/mci/midi/MidiPort.h"
#include "platform/mci/midi/StateIndex.h"

#include <atomic>
#include <vector>

namespace platform::mci {

class MidiDevice final : public Device {
public:
    // Silences and resets the synthesizer behind port: nothing of an
    // earlier file carries over. defaults: how the synthesizer starts its channels.
    MidiDevice(MidiPort& port, const ChannelDefaults& defaults, MidiSong song);

    // Events a block may send at most.
    static constexpr std::size_t EVENT_BUDGET = 512;
    // Events sent so far, for measurements.
    std::uint64_t eventsSent() const { return eventsSent_.load(std::memory_order_relaxed); }

private:
    void moveTo(std::uint64_t frame) YRNE_REQUIRES(RENDER_THREAD) override;
    void releaseNotes() YRNE_REQUIRES(RENDER_THREAD) override;
    void renderSound(float* out, std::size_t frames, bool playing)
        YRNE_REQUIRES(RENDER_THREAD) override;
    // The file's events enter the synthesizer here, and only here.
    void send(const MidiEvent& e);
    void sendSysex(std::span<const char> body);
    void sendState(int ch, const ChannelState& want);
    void startPartOver(int ch);
    void sendProgram(int ch, int bank, int program);
    // Puts the synthesizer into module's mode, as its reset does.
    void enterModule(Module module);
    // Sends what the module's masters and parts need to become want.
    void sendModule(const ModuleState& want);
    // Renders what is left of earlier sound into nothing.
    void drain();
    void synthesize(float* out, std::size_t frames);
    // Where an event at frame, sent once the sound up to now is out, is heard.
    std::uint64_t takesEffectAt(std::uint64_t now, std::uint64_t frame) const;

    // The render thread's, once the device has joined the mixer; eventsSent_ any thread reads.
    MidiPort& port_;
    const ChannelDefaults& defaults_;
    MidiSong song_;
    StateIndex index_;
    SongPosition target_;    // kept here so that a start allocates nothing
    SongState synthState_;   // what the synthesizer's channels hold
    ModuleState module_;     // what its module's masters and parts hold
    bool synthKnown_ = true; // false after a message the synthesizer takes itself
    std::size_t next_ = 0;   // the first event not yet sent
    std::vector<float> scratch_;
    std::atomic<std::uint64_t> eventsSent_{0};
};

} // namespace platform::mci
