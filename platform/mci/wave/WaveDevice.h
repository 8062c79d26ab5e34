#pragma once
// The waveaudio device. The first second of the stream stays decoded in
// memory so that a play from the start sounds at once; the rest is streamed
// by a decoder thread through a single-producer, single-consumer ring, so
// the audio thread never touches the file, never locks and never waits.
// The stream runs on across the file's end: a play from 0 that arrives
// while the round's last frame is still ahead of the output carries on
// with it, and only a later one starts the stream afresh. Where a
// conversion runs and every round is a whole number of output frames, the
// decoder thread keeps one round of the stream from the start as the
// converter gave it, and from then on copies it instead of converting.

#include "platform/mci/Device.h"
#include "platform/mci/KeptRound.h"
#include "platform/mci/wave/WaveDecoder.h"

#include <atomic>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

namespace platform::mci {

class WaveDevice final : public Device {
public:
    // Throws std::system_error when no thread can be had, std::bad_alloc
    // when no memory.
    explicit WaveDevice(std::unique_ptr<WaveDecoder> decoder);
    ~WaveDevice() override;

private:
    void moveTo(std::uint64_t frame) YRNE_REQUIRES(RENDER_THREAD) override;
    void afterTell(Op op) YRNE_REQUIRES(UI_THREAD) override;
    void renderSound(float* out, std::size_t frames, bool playing)
        YRNE_REQUIRES(RENDER_THREAD) override;
    void decodeLoop();
    // Decoder thread: the stream's next frames at out, from frame at on,
    // converted or from the kept round.
    void decode(float* out, std::uint64_t at, bool fromStart);
    // Decoder thread: puts the decoder at output frame.
    void placeDecoder(std::uint64_t frame);
    // Audio thread: moves read_ to the stream of the last move once it has
    // begun; false while it has not.
    bool followGeneration();
    // Audio thread: adds what the ring holds for want frames at out.
    void takeFromRing(float* out, std::size_t want);

    std::unique_ptr<WaveDecoder> decoder_;
    std::vector<float> head_; // the stream's first HEAD_FRAMES

    // The ring. Indices count frames from the start and only grow; a move
    // starts a new generation, whose frames begin at genStart_.
    std::vector<float> ring_;
    std::size_t ringFrames_ = 0;
    std::atomic<std::size_t> write_{0};        // decoder thread
    std::atomic<std::size_t> read_{0};         // audio thread
    std::atomic<std::uint64_t> wantGen_{0};    // audio thread: bumped by every move
    std::atomic<std::uint64_t> startFrame_{0}; // audio thread: where the stream of wantGen_ begins
    std::atomic<std::size_t> genStart_{0};  // decoder thread: ring index of haveGen_'s first frame
    std::atomic<std::uint64_t> haveGen_{0}; // decoder thread: the generation being written
    std::atomic<bool> quit_{false};
    std::atomic<bool> waiting_{false};  // the decoder thread waits for room
    std::counting_semaphore<> wake_{0}; // for the decoder thread

    // Audio thread only.
    std::uint64_t readGen_ = 0; // the generation read_ follows
    std::uint64_t debt_ = 0;    // frames played as silence in an underrun, skipped on arrival
    std::uint64_t stream_ = 0;  // the frame of the stream played next
    RoundEnds rounds_;
    bool atSeam_ = false; // the round has just ended and no frame has passed since

    // Decoder thread: a round of the stream from its start, kept from frame
    // keepFrom_ on, and whether the frames it gives are copied from it.
    KeptRound kept_;
    std::uint64_t keepFrom_ = 0;
    bool copying_ = false;

    std::thread thread_;
};

} // namespace platform::mci
