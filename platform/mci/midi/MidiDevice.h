#pragma once
// The sequencer: a parsed MIDI file played into the shared synthesizer's
// port, each event at its own frame, with a sound module's own messages
// interpreted on the way. The synthesizer keeps sounding while stopped, so
// release tails ring on into the next round as on a real instrument.
// A round played whole from its start, after another played so, is kept
// as the synthesizer made it; the rounds after it are played from the copy
// while the synthesizer rests, holding what it sounded at the kept round's
// end. That is what it holds at the end of every round played from the
// copy, so when a round after one ends otherwise than in the next, the
// synthesizer takes over right there. Inside a round played from the copy
// it takes over as from a start at that frame, its voices cut, while the
// copy fades out from there.

#include "platform/mci/Device.h"
#include "platform/mci/KeptRound.h"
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
    void afterTell(Op op) YRNE_REQUIRES(UI_THREAD) override;
    void renderSound(float* out, std::size_t frames, bool playing)
        YRNE_REQUIRES(RENDER_THREAD) override;
    // Sends what the channels and the module hold before frame, and plays on from there.
    void chase(std::uint64_t frame);
    void silenceNotes();
    // Inside a round played from the copy: the synthesizer takes over.
    void leaveKept();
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
    // Adds the synthesizer's next frames at out; gives them.
    const float* synthesize(float* out, std::size_t frames);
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
    // The render thread's too; the UI thread only asks it for a drop and
    // gives a dropped round's pages back (KeptRound.h).
    KeptRound kept_;
    bool fromStart_ = false; // the round began at frame 0, and nothing has halted or moved it
    bool atEnd_ = false;     // such a round has just ended, and no frame has passed since
    bool replaying_ = false; // the round plays from the copy
    std::uint64_t replayAt_ = 0;
};

} // namespace platform::mci
