#include "platform/mci/Device.h"

#include <algorithm>

namespace platform::mci {

void Device::play(std::optional<std::uint64_t> from) {
    if (from) {
        position_ = std::min(*from, length_);
        moveTo(position_);
    }
    mode_ = position_ < length_ ? Mode::Playing : Mode::Stopped;
}

void Device::stop() {
    if (mode_ != Mode::Stopped)
        releaseNotes();
    mode_ = Mode::Stopped;
}

void Device::pause() {
    if (mode_ == Mode::Playing) {
        releaseNotes();
        mode_ = Mode::Paused;
    }
}

void Device::resume() {
    if (mode_ == Mode::Paused)
        mode_ = Mode::Playing;
}

void Device::seek(std::uint64_t frame) {
    stop();
    position_ = std::min(frame, length_);
    moveTo(position_);
}

bool Device::render(float* out, std::size_t frames) {
    const bool playing = mode_ == Mode::Playing;
    renderSound(out, frames, playing);
    if (!playing)
        return false;
    position_ += frames;
    if (position_ < length_)
        return false;
    mode_ = Mode::Stopped;
    return true;
}

} // namespace platform::mci
