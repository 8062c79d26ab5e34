#pragma once
// A MIDI port that keeps what it is sent, each message with the frame at
// which the synthesizer would have it heard: the start of the next block it
// renders. It renders silence, in the synthesizer's blocks.

#include "platform/mci/midi/MidiPort.h"

#include <cstdint>
#include <vector>

struct Sent {
    enum Kind {
        NoteOn,
        NoteOff,
        Control,
        Program,
        Bend,
        BendRange,
        ChannelPressure,
        KeyPressure,
        Sysex,
        AllNotesOff,
        AllSoundsOff,
        Reset,
        Drums,
        Level,
        Tuning,
        Reverb,
        Chorus,
        Parameter,
        ProgramOfBank,
    };
    std::uint64_t heardAt;
    Kind kind;
    int ch = -1, a = 0, b = 0;
    std::vector<std::uint8_t> bytes{}; // a system exclusive's body
    double level = 0;
    bool tuned = false; // Tuning: not equal temperament
    platform::mci::KeyTuning tuning{};
    bool own = false; // Reverb, Chorus: the synthesizer's own
    platform::mci::Reverb reverb{};
    platform::mci::Chorus chorus{};

    bool is(Kind k, int c, int x = -1) const { return kind == k && ch == c && (x < 0 || a == x); }
};

class RecordingPort final : public platform::mci::MidiPort {
public:
    std::vector<Sent> sent;

    void noteOn(int ch, int key, int velocity) override { add(Sent::NoteOn, ch, key, velocity); }
    void noteOff(int ch, int key) override { add(Sent::NoteOff, ch, key); }
    void controlChange(int ch, int cc, int value) override { add(Sent::Control, ch, cc, value); }
    void programChange(int ch, int program) override { add(Sent::Program, ch, program); }
    void pitchBend(int ch, int value) override { add(Sent::Bend, ch, value); }
    void bendRange(int ch, int semitones) override { add(Sent::BendRange, ch, semitones); }
    void channelPressure(int ch, int value) override { add(Sent::ChannelPressure, ch, value); }
    void keyPressure(int ch, int key, int value) override {
        add(Sent::KeyPressure, ch, key, value);
    }
    void sysex(std::span<const char> body) override {
        add(Sent::Sysex).bytes.assign(body.begin(), body.end());
    }
    void allNotesOff(int ch) override { add(Sent::AllNotesOff, ch); }
    void allSoundsOff() override { add(Sent::AllSoundsOff); }
    void reset() override { add(Sent::Reset); }
    void setDrums(int ch, bool drums) override { add(Sent::Drums, ch, drums); }
    void setLevel(double factor) override { add(Sent::Level).level = factor; }
    void setTuning(int ch, const platform::mci::KeyTuning* cents) override {
        Sent& s = add(Sent::Tuning, ch);
        s.tuned = cents != nullptr;
        if (cents)
            s.tuning = *cents;
    }

    void setPartParameter(int ch, platform::mci::PartParameter p, int offset) override {
        add(Sent::Parameter, ch, int(p), offset);
    }
    void programOfBank(int ch, int bank, int program) override {
        add(Sent::ProgramOfBank, ch, bank, program);
    }
    void setReverb(const platform::mci::Reverb* r) override {
        Sent& s = add(Sent::Reverb);
        s.own = !r;
        if (r)
            s.reverb = *r;
    }
    void setChorus(const platform::mci::Chorus* c) override {
        Sent& s = add(Sent::Chorus);
        s.own = !c;
        if (c)
            s.chorus = *c;
    }

    // Frames given so far.
    std::uint64_t given() const { return given_; }

private:
    void renderBlocks(float* out, std::size_t frames) override {
        std::fill(out, out + 2 * frames, 0.0f);
        given_ += frames;
    }
    Sent& add(Sent::Kind kind, int ch = -1, int a = 0, int b = 0) {
        // Before this render's count is taken: what it rendered ahead is heard first.
        return sent.emplace_back(Sent{given_ + framesAhead(), kind, ch, a, b});
    }
    std::uint64_t given_ = 0;
};
