#pragma once
// The waveaudio device. The first second stays decoded in memory so that a
// play from the start sounds at once; the rest is streamed by a decoder
// thread through a ring, so the audio thread never touches the file.

#include "platform/mci/Device.h"
#include "platform/mci/wave/WaveDecoder.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::mci {

class WaveDevice final : public Device {
public:
    explicit WaveDevice(std::unique_ptr<WaveDecoder> decoder);
    ~WaveDevice() override;

private:
    void moveTo(std::uint64_t frame) override;
    void renderSound(float* out, std::size_t frames, bool playing) override;
    void decodeLoop();
    // Decoder thread: puts the decoder at output frame.
    void placeDecoder(std::uint64_t frame);
    std::size_t space() const { return ringFrames_ - count_; }

    std::unique_ptr<WaveDecoder> decoder_;
    std::vector<float> head_;
    std::uint64_t headFrames_ = 0;

    // Shared with the decoder thread, under ringMutex_.
    std::mutex ringMutex_;
    std::condition_variable wake_;
    std::vector<float> ring_;
    std::size_t ringFrames_ = 0;
    std::size_t readAt_ = 0;
    std::size_t count_ = 0;
    std::uint64_t debt_ = 0;       // frames played as silence in an underrun, skipped on arrival
    std::uint64_t generation_ = 0; // bumped by every move; stale decoded frames are dropped
    std::uint64_t ringStart_ = 0;  // output frame the ring's stream begins at
    bool ended_ = false;           // the decoder has given everything up to the end
    bool quit_ = false;
    std::thread thread_;
};

} // namespace platform::mci
