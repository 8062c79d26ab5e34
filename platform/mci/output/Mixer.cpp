#include "platform/mci/output/Mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace platform::mci {
namespace {

constexpr std::size_t MAX_DEVICES = 16;

} // namespace

Mixer::Mixer(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
    devices_.reserve(MAX_DEVICES);
}

void Mixer::add(Device* device) {
    std::scoped_lock lock(mutex_);
    devices_.push_back(device);
}

void Mixer::remove(Device* device) {
    std::scoped_lock lock(mutex_);
    // Commands still queued for it are applied first, so none outlives it.
    applyCommands();
    std::erase(devices_, device);
}

void Mixer::send(Device& device, Op op, std::uint64_t frame) {
    device.tell(op, frame);
    const Command c{&device, op, frame};
    // A full queue empties within a block while an output pulls; give it a
    // few, then apply what is there ourselves (no output may be pulling).
    bool queued = false;
    for (int tries = 0; !queued && tries < 100; ++tries) {
        queued = commands_.push(c);
        if (!queued)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!queued) {
        std::scoped_lock lock(mutex_);
        applyCommands();
        commands_.push(c);
    }
    if (onCommand_)
        onCommand_();
}

void Mixer::applyCommands() {
    bool any = false;
    while (const auto c = commands_.pop()) {
        c->device->apply(c->op, c->frame);
        any = true;
    }
    // However many commands came, each device prepares its sound once.
    if (any)
        for (Device* d : devices_)
            d->settle();
}

std::unique_lock<std::mutex> Mixer::lockForAudio() {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (lock.owns_lock())
        return lock;
    lockWaits_.fetch_add(1, std::memory_order_relaxed);
    const auto start = std::chrono::steady_clock::now();
    lock.lock();
    const auto waited = std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
    if (waited > longestWaitNs_.load(std::memory_order_relaxed))
        longestWaitNs_.store(waited, std::memory_order_relaxed);
    return lock;
}

Mixer::Block Mixer::render(float* out, std::size_t frames) {
    Block b;
    std::size_t n = std::min(frames, MAX_BLOCK);
    bool playing = false;
    {
        const auto lock = lockForAudio();
        applyCommands();
        for (const Device* d : devices_)
            if (d->playing())
                n = std::size_t(std::min<std::uint64_t>(n, d->remaining()));
        std::fill(out, out + OUTPUT_CHANNELS * n, 0.0f);
        for (Device* d : devices_) {
            b.ended = d->render(out, n) || b.ended;
            playing = playing || d->playing();
        }
    }
    anyPlaying_.store(playing, std::memory_order_relaxed);
    // However loud the file, what leaves is within full scale; a float Wave
    // file may even hold NaNs, which leave as silence.
    for (float* s = out; s != out + OUTPUT_CHANNELS * n; ++s)
        *s = std::isnan(*s) ? 0.0f : std::clamp(*s, -1.0f, 1.0f);
    framesRendered_ += n;
    if (b.ended && onEnd_)
        onEnd_();
    b.frames = n;
    return b;
}

} // namespace platform::mci
