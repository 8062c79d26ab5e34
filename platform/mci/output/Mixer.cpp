#include "platform/mci/output/Mixer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform::mci {
namespace {

// How long the UI thread sleeps between looks while it waits for room in the
// queue or among the leaving places: only when commands come faster than
// whole blocks are rendered.
constexpr auto GLANCE = std::chrono::microseconds(50);

// Within full scale, NaN as silence, then the gain; without branches, so
// that the compiler makes it a vector loop.
inline float limited(float s, float gain) {
    const float c = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    return (s == s ? c : 0.0f) * gain;
}

void limit(float* out, std::size_t samples, float gain) {
    // Runs of a fixed length vectorize at -O2 too.
    constexpr std::size_t RUN = 16;
    std::size_t i = 0;
    for (; i + RUN <= samples; i += RUN)
        for (std::size_t j = i; j < i + RUN; ++j)
            out[j] = limited(out[j], gain);
    for (; i < samples; ++i)
        out[i] = limited(out[i], gain);
}

} // namespace

Mixer::Mixer(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
    // The list never grows on the audio thread.
    devices_.reserve(MAX_DEVICES);
}

void Mixer::add(Device* device) {
    queue({device, Command::Add});
    // With no output rendering, it joins here and now.
    applyUnlessRendering();
}

void Mixer::remove(Device* device) {
    // From here on, whoever renders passes it by, its queued commands too.
    bury(device);
    queue({device, Command::Remove});
    applyUnlessRendering();
    // A render that began before may still be at it.
    inRender_.wait(true);
}

void Mixer::bury(Device* device) {
    while (true) {
        // Only this thread fills a place, only the side that renders empties one.
        for (std::atomic<Device*>& place : gone_)
            if (place.load() == nullptr) {
                place.store(device);
                return;
            }
        // All taken: they are freed where the queue is next applied.
        if (!applyUnlessRendering())
            std::this_thread::sleep_for(GLANCE);
    }
}

bool Mixer::gone(const Device* device) const {
    return std::any_of(gone_.begin(), gone_.end(), [device](const std::atomic<Device*>& place) {
        return place.load() == device;
    });
}

void Mixer::send(Device& device, Op op, std::uint64_t frame) {
    device.tell(op, frame);
    queue({&device, Command::Tell, op, frame});
    if (onCommand_)
        onCommand_();
}

void Mixer::queue(const Command& c) {
    // A full queue empties within a block while an output renders.
    while (!commands_.push(c))
        if (!applyUnlessRendering())
            std::this_thread::sleep_for(GLANCE);
}

bool Mixer::applyUnlessRendering() {
    {
        const std::unique_lock lock(rendering_, std::try_to_lock);
        if (!lock.owns_lock())
            return false;
        // No output renders: this thread stands in for it.
        RENDER_THREAD.play();
        applyCommands();
        anyPlaying_.store(playingAny(), std::memory_order_relaxed);
    }
    // What was applied here may have started a device: the output looks again.
    if (onCommand_)
        onCommand_();
    return true;
}

bool Mixer::playingAny() const {
    // A loop, not a lambda: the compiler follows the render thread's role into neither.
    for (const Device* d : devices_)
        if (!gone(d) && d->playing())
            return true;
    return false;
}

void Mixer::applyCommands() {
    bool any = false;
    while (const auto c = commands_.pop()) {
        Device* d = c->device;
        switch (c->kind) {
        case Command::Tell:
            if (!gone(d)) {
                d->apply(c->op, c->frame);
                any = true;
            }
            break;
        case Command::Add:
            if (!gone(d) && devices_.size() < MAX_DEVICES)
                devices_.push_back(d);
            break;
        case Command::Remove:
            // Only its address is left: it may be gone, or another device in its place.
            std::erase(devices_, d);
            for (std::atomic<Device*>& place : gone_)
                if (place.load() == d) {
                    place.store(nullptr);
                    break;
                }
            break;
        }
    }
    // However many commands came, each device prepares its sound once.
    if (any)
        for (Device* d : devices_)
            if (!gone(d))
                d->settle();
}

Mixer::Block Mixer::render(float* out, std::size_t frames) {
    const auto started = std::chrono::steady_clock::now();
    // Before anything is looked at: a device buried from now on waits for the end.
    inRender_.store(true);
    Block b;
    std::size_t n = std::min(frames, MAX_BLOCK);
    applyCommands();
    for (const Device* d : devices_)
        if (!gone(d) && d->playing())
            n = std::size_t(std::min<std::uint64_t>(n, d->remaining()));
    std::fill(out, out + OUTPUT_CHANNELS * n, 0.0f);
    for (Device* d : devices_)
        if (!gone(d))
            b.ended = d->render(out, n) || b.ended;
    anyPlaying_.store(playingAny(), std::memory_order_relaxed);
    inRender_.store(false);
    inRender_.notify_all();
    // However loud the file, what leaves is within full scale; a float Wave
    // file may even hold NaNs, which leave as silence. The gain comes after
    // the limit, so that it scales what would have been heard.
    limit(out, OUTPUT_CHANNELS * n, gain_.load(std::memory_order_relaxed));
    framesRendered_ += n;
    if (b.ended && onEnd_)
        onEnd_();
    b.frames = n;
    const auto took = std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now() - started)
                                        .count());
    if (took > longestRenderNs_.load(std::memory_order_relaxed))
        longestRenderNs_.store(took, std::memory_order_relaxed);
    return b;
}

} // namespace platform::mci
