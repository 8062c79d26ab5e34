#pragma once
// Mixes every open device into one stereo stream for the output. Commands,
// and the devices that join or leave, reach the audio thread through a
// lock-free queue and are applied at the start of a block: the device list
// belongs to whoever renders, and the audio thread never waits for the UI
// thread. A device that leaves is passed by at once, and may go as soon as
// no render is under way. While no output renders, the UI thread applies
// the queue itself where it would otherwise wait (a full queue, every
// leaving place taken).

#include "platform/mci/Device.h"
#include "platform/mci/ThreadRoles.h"
#include "platform/mci/output/SpscQueue.h"

#include <array>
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
inline constexpr std::size_t MAX_DEVICES = 16; // open at a time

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

    // UI thread. add never waits; remove returns once nothing renders the
    // device any more: at once, or when a render under way has ended.
    void add(Device* device) YRNE_REQUIRES(UI_THREAD);
    void remove(Device* device) YRNE_REQUIRES(UI_THREAD);
    void send(Device& device, Op op, std::uint64_t frame = 0) YRNE_REQUIRES(UI_THREAD);

    // Output side: runs whenever a command has been queued (on the UI
    // thread; it must not block). Set before the first command, cleared
    // once nothing renders any more.
    void setOnCommand(std::function<void()> f) { onCommand_ = std::move(f); }
    // Any thread, a hint; to the render thread, a true stays true until it renders.
    bool commandsPending() const { return !commands_.seemsEmpty(); }
    bool anyPlaying() const { return anyPlaying_.load(std::memory_order_relaxed); }
    // Held by an output for as long as it may render: meanwhile only its
    // side applies the queue. Taken off the audio thread, before the device
    // reads; it may wait for the UI thread to finish applying.
    std::unique_lock<std::mutex> claimRendering() { return std::unique_lock(rendering_); }
    // Any thread: a linear gain on the mix, from the next block on.
    void setGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }

    // Audio thread: renders interleaved stereo into out, at most frames (and
    // MAX_BLOCK) of them, stopping right after a device has reached its end
    // so that a restart can follow without a gap.
    struct Block {
        std::size_t frames = 0;
        bool ended = false; // a device reached its end at the last frame
    };
    Block render(float* out, std::size_t frames) YRNE_REQUIRES(RENDER_THREAD);

    // For measurements: frames rendered since the start, and the longest
    // time one render has taken since the last look.
    std::uint64_t framesRendered() const { return framesRendered_.load(); }
    std::uint64_t takeLongestRenderNs() { return longestRenderNs_.exchange(0); }

private:
    struct Command {
        enum Kind : std::uint8_t { Tell, Add, Remove };
        Device* device = nullptr;
        Kind kind = Tell;
        Op op = Op::Play;
        std::uint64_t frame = 0;
    };
    void queue(const Command& c) YRNE_REQUIRES(UI_THREAD);
    // Marks a removed device as passed by until its removal is applied.
    void bury(Device* device) YRNE_REQUIRES(UI_THREAD);
    bool gone(const Device* device) const;
    // By whoever renders: applies what the queue holds.
    void applyCommands() YRNE_REQUIRES(RENDER_THREAD);
    bool playingAny() const YRNE_REQUIRES(RENDER_THREAD);
    // With no output rendering: applies the queue on the UI thread; false
    // when an output renders.
    bool applyUnlessRendering() YRNE_REQUIRES(UI_THREAD);

    std::mutex rendering_; // held by the output that may render, or the UI thread applying
    std::vector<Device*> devices_ YRNE_OWNED_BY(RENDER_THREAD);
    SpscQueue<Command, 8192> commands_; // UI thread pushes, render thread pops
    // Removed devices whose removal has not been applied yet: the side that
    // renders never touches them, nor their commands still queued. The UI
    // thread fills a place, the render thread empties it.
    std::array<std::atomic<Device*>, MAX_DEVICES> gone_{};
    // Render thread writes, the UI thread waits on it in remove().
    std::atomic<bool> inRender_{false};
    const std::function<void()> onEnd_; // called on the render thread
    // Set by the output's owner before and after rendering; called on the UI thread.
    std::function<void()> onCommand_;
    std::atomic<bool> anyPlaying_{false}; // render thread writes, any thread reads
    std::atomic<float> gain_{1.0f};       // any thread writes, render thread reads
    // Render thread writes, any thread reads.
    std::atomic<std::uint64_t> framesRendered_{0};
    std::atomic<std::uint64_t> longestRenderNs_{0};
};

} // namespace platform::mci
