#include "platform/mci/output/Mixer.h"

#include "platform/mci/Device.h"

#include <algorithm>

namespace platform::mci {

Mixer::Mixer(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {}

void Mixer::add(Device* device) {
    devices_.push_back(device);
}

void Mixer::remove(Device* device) {
    std::erase(devices_, device);
}

std::size_t Mixer::render(float* out, std::size_t frames) {
    bool ended = false;
    std::size_t n = std::min(frames, MAX_BLOCK);
    {
        std::scoped_lock lock(mutex_);
        for (const Device* d : devices_)
            if (d->mode() == Mode::Playing)
                n = std::size_t(std::min<std::uint64_t>(n, d->remaining()));
        std::fill(out, out + 2 * n, 0.0f);
        for (Device* d : devices_)
            ended = d->render(out, n) || ended;
    }
    framesRendered_ += n;
    if (ended && onEnd_)
        onEnd_();
    return n;
}

void Mixer::fill(float* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames)
        done += render(out + 2 * done, frames - done);
}

} // namespace platform::mci
