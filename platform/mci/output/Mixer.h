#pragma once
// Mixes every open device into one stereo stream for the output. The lock
// is held by the audio thread for one block and by commands for a moment.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace platform::mci {

class Device;

inline constexpr int SAMPLE_RATE = 48000;
inline constexpr std::size_t MAX_BLOCK = 1024; // frames per render call

class Mixer {
public:
    // onEnd runs on the audio thread after a block in which a device reached
    // its end; it must not block or allocate.
    explicit Mixer(std::function<void()> onEnd);

    // Runs f with the lock held.
    template <class F> decltype(auto) locked(F&& f) {
        std::scoped_lock lock(mutex_);
        return f();
    }
    // With the lock held (locked()).
    void add(Device* device);
    void remove(Device* device);

    // Audio thread: renders interleaved stereo into out, at most frames (and
    // MAX_BLOCK) of them, stopping right after a device has reached its end
    // so that a restart can follow without a gap. Returns the frames written.
    std::size_t render(float* out, std::size_t frames);
    // Audio thread: renders exactly frames, in as many blocks as needed.
    void fill(float* out, std::size_t frames);

    // Frames rendered since the start, for measurements.
    std::uint64_t framesRendered() const { return framesRendered_.load(); }

private:
    std::mutex mutex_;
    std::vector<Device*> devices_;
    std::function<void()> onEnd_;
    std::atomic<std::uint64_t> framesRendered_{0};
};

} // namespace platform::mci
