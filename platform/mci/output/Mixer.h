#pragma once
// Mixes every open device into one stereo stream for the output. Commands
// reach the audio thread through a lock-free queue and are applied at the
// start of a block. The device list has a lock of its own, which the UI
// thread takes only to add or remove a pointer.

#include "platform/mci/Device.h"
#include "platform/mci/output/SpscQueue.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace platform::mci {

inline constexpr int SAMPLE_RATE = 48000;
inline constexpr int OUTPUT_CHANNELS = 2;
// Frames the outputs move at a time: 21.3 ms, a play within a period's time
// of silence is heard at the next.
inline constexpr std::size_t OUTPUT_PERIOD = 1024;
inline constexpr std::size_t MAX_BLOCK = 1024; // frames per render call

// How long frames last when played.
inline std::chrono::steady_clock::duration playTime(std::size_t frames) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(double(frames) / SAMPLE_RATE));
}

class Mixer {
public:
    // onEnd runs on the audio thread after a block in which a device reached
    // its end; it must not block or allocate.
    explicit Mixer(std::function<void()> onEnd);

    // UI thread.
    void add(Device* device);
    void remove(Device* device);
    void send(Device& device, Op op, std::uint64_t frame = 0);

    // Output side: runs whenever a command has been queued (on the UI
    // thread; it must not block). Set before the first command, cleared
    // once nothing renders any more.
    void setOnCommand(std::function<void()> f) { onCommand_ = std::move(f); }
    bool commandsPending() const { return !commands_.empty(); }
    bool anyPlaying() const { return anyPlaying_.load(std::memory_order_relaxed); }

    // Audio thread: renders interleaved stereo into out, at most frames (and
    // MAX_BLOCK) of them, stopping right after a device has reached its end
    // so that a restart can follow without a gap.
    struct Block {
        std::size_t frames = 0;
        bool ended = false; // a device reached its end at the last frame
    };
    Block render(float* out, std::size_t frames);

    // For measurements: frames rendered since the start, and the longest
    // time the audio thread has waited for the device list's lock.
    std::uint64_t framesRendered() const { return framesRendered_.load(); }
    std::uint64_t longestLockWaitNs() const { return longestWaitNs_.load(); }
    std::uint64_t lockWaits() const { return lockWaits_.load(); }

private:
    struct Command {
        Device* device = nullptr;
        Op op = Op::Play;
        std::uint64_t frame = 0;
    };
    // With mutex_ held: applies what the queue holds.
    void applyCommands();
    std::unique_lock<std::mutex> lockForAudio();

    std::mutex mutex_; // guards devices_ and the consumer end of commands_
    std::vector<Device*> devices_;
    SpscQueue<Command, 8192> commands_;
    std::function<void()> onEnd_;
    std::function<void()> onCommand_;
    std::atomic<bool> anyPlaying_{false};
    std::atomic<std::uint64_t> framesRendered_{0};
    std::atomic<std::uint64_t> longestWaitNs_{0};
    std::atomic<std::uint64_t> lockWaits_{0};
};

} // namespace platform::mci
