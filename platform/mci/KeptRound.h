#pragma once
// One round of sound kept as it was made, so that the rounds after it are
// copied instead of made again. The room is mapped when the file opens, off
// the audio thread, and takes pages only as the round is written: a file
// played once costs nothing. At most the cap is kept ($YRNE_KEPT_ROUND_MIB,
// 64 MiB by default, 0 keeps nothing); a longer round is made every time.
//
// Threads: the thread that makes the sound (the audio thread for MIDI, the
// decoder thread for Wave) records, plays and drops the round; the thread
// that tells the device its commands asks for a drop and gives the pages of
// a dropped round back to the system. A state in one atomic says whose the
// pages are: never both sides' at once.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform::mci {

class KeptRound {
public:
    // Frames over which a round dropped while it played fades out.
    static constexpr std::size_t FADE = 960;

    // Room for a round of `frames` stereo frames, when it fits the cap.
    explicit KeptRound(std::uint64_t frames);
    ~KeptRound();
    KeptRound(const KeptRound&) = delete;
    KeptRound& operator=(const KeptRound&) = delete;

    // The cap in bytes, as the environment sets it.
    static std::uint64_t capBytes();

    // The thread that makes the sound. A drop asked for is honoured here,
    // and first in the rest.
    void honourDrop();
    bool kept();
    bool recording() const { return state_.load(std::memory_order_relaxed) == State::Recording; }
    // Begins keeping the round about to play, from its first frame; false
    // without room, or while the pages of a dropped round are being given back.
    bool startRecording();
    // Appends the round's next frames; the last of them make it kept.
    void record(const float* sound, std::size_t frames);
    // Adds the kept frames from frame `from` at out.
    void play(float* out, std::uint64_t from, std::size_t frames) const;
    // Lets go of what is kept or being kept.
    void drop();
    // Lets go of a kept round left at frame `from` while it played: its
    // sound fades out from there over FADE frames, in what fade() adds.
    void dropFading(std::uint64_t from);
    void fade(float* out, std::size_t frames);

    // The thread that tells commands.
    void askDrop() { dropAsked_.store(true, std::memory_order_relaxed); }
    void giveBack();

private:
    enum class State : std::uint8_t { Empty, Recording, Kept, Fading, Dropped };

    float* room_ = nullptr;
    std::size_t bytes_ = 0;
    std::uint64_t frames_;
    // Empty, Dropped: the teller's; the rest: the sound's.
    std::atomic<State> state_{State::Empty};
    std::atomic<bool> dropAsked_{false};
    std::uint64_t recorded_ = 0;              // the sound's
    std::uint64_t fadeAt_ = 0, fadeDone_ = 0; // the sound's
};

} // namespace platform::mci
