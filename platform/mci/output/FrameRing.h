#pragma once
// Rendered sound on its way to the device: a ring of interleaved stereo
// frames with one producer (the render thread) and one consumer (the
// device's callback). Neither side locks or allocates; a read wakes the
// producer only once there is the room it waits for.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <semaphore>
#include <vector>

namespace platform::mci {

class FrameRing {
public:
    explicit FrameRing(std::size_t frames) : frames_(frames), samples_(2 * frames) {}

    std::size_t capacity() const { return frames_; }
    // Frames waiting to be played.
    std::size_t held() const { return write_.load() - read_.load(); }

    // Producer: appends frames (at most capacity() - held()).
    void push(const float* in, std::size_t frames);
    // Producer, with the consumer stopped: drops everything held.
    void clear() { read_.store(write_.load()); }
    // Producer: sleeps until there is room for frames or wake() is called.
    void waitForRoom(std::size_t frames);
    // Producer: sleeps until the consumer has read or wake() is called, at
    // most until deadline.
    void waitUntil(std::chrono::steady_clock::time_point deadline) {
        wanted_.store(1);
        (void)wake_.try_acquire_until(deadline);
        wanted_.store(0);
    }
    // Any thread.
    void wake() { wake_.release(); }

    // Consumer: fills out with frames; what the ring lacks is silence and
    // counts as an underrun.
    void pop(float* out, std::size_t frames);
    std::uint64_t underruns() const { return underruns_.load(); }

private:
    const std::size_t frames_;
    std::vector<float> samples_;
    std::atomic<std::size_t> write_{0}, read_{0};
    std::atomic<std::uint64_t> underruns_{0};
    std::atomic<std::size_t> wanted_{0}; // room the producer waits for; 0 when it does not
    std::counting_semaphore<> wake_{0};
};

} // namespace platform::mci
