#include "platform/mci/output/Mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace platform::mci {
namespace {

// How long the UI thread sleeps between looks while it waits for the audio side.
constexpr auto GLANCE = std::chrono::microseconds(200);

bool playingAny(const std::vector<Device*>& devices) {
    return std::any_of(devices.begin(), devices.end(),
                       [](const Device* d) { return d->playing(); });
}

} // namespace

Mixer::Mixer(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
    // The list never grows on the audio thread.
    devices_.reserve(MAX_DEVICES);
}

void Mixer::add(Device* device) {
    queue({device, Command::Add});
}

void Mixer::remove(Device* device) {
    // Commands still queued for it are applied first, so none outlives it.
    leaving_.store(device, std::memory_order_relaxed);
    queue({device, Command::Remove});
    while (leaving_.load(std::memory_order_acquire) != nullptr)
        if (!applyUnlessRendering())
            std::this_thread::sleep_for(GLANCE);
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
        applyCommands();
        anyPlaying_.store(playingAny(devices_), std::memory_order_relaxed);
    }
    // What was applied here may have started a device: the output looks again.
    if (onCommand_)
        onCommand_();
    return true;
}

void Mixer::applyCommands() {
    bool any = false;
    while (const auto c = commands_.pop()) {
        switch (c->kind) {
        case Command::Tell:
            c->device->apply(c->op, c->frame);
            any = true;
            break;
        case Command::Add:
            if (devices_.size() < MAX_DEVICES)
                devices_.push_back(c->device);
            break;
        case Command::Remove:
            std::erase(devices_, c->device);
            // Last: once the UI thread sees this, the device may go.
            leaving_.store(nullptr, std::memory_order_release);
            break;
        }
    }
    // However many commands came, each device prepares its sound once.
    if (any)
        for (Device* d : devices_)
            d->settle();
}

Mixer::Block Mixer::render(float* out, std::size_t frames) {
    const auto started = std::chrono::steady_clock::now();
    Block b;
    std::size_t n = std::min(frames, MAX_BLOCK);
    applyCommands();
    for (const Device* d : devices_)
        if (d->playing())
            n = std::size_t(std::min<std::uint64_t>(n, d->remaining()));
    std::fill(out, out + OUTPUT_CHANNELS * n, 0.0f);
    for (Device* d : devices_)
        b.ended = d->render(out, n) || b.ended;
    anyPlaying_.store(playingAny(devices_), std::memory_order_relaxed);
    // However loud the file, what leaves is within full scale; a float Wave
    // file may even hold NaNs, which leave as silence.
    for (float* s = out; s != out + OUTPUT_CHANNELS * n; ++s)
        *s = std::isnan(*s) ? 0.0f : std::clamp(*s, -1.0f, 1.0f);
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
