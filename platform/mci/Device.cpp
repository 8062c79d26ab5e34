/*
 * Keeps one playback state on two threads. The UI thread applies each command to a predicted
 * standing and counts it; the render thread applies commands to its own standing by the same
 * rules, settles the sound, and publishes mode, position and count. While the counts differ,
 * queries answer from the prediction, otherwise from the published values.
 */
#include "platform/mci/Device.h"

#include <algorithm>

namespace platform::mci {

void Standing::apply(Op op, std::uint64_t frame, std::uint64_t length) {
    switch (op) {
    case Op::PlayFrom:
        position = std::min(frame, length);
        moved = true;
        [[fallthrough]];
    case Op::Play:
        // PlayFrom 1200 with a length of 1000 is clamped to 1000 and stays stopped; Play at the
        // end does not rewind.
        mode = position < length ? Mode::Playing : Mode::Stopped;
        return;
    case Op::Stop:
        released = released || mode != Mode::Stopped;
        mode = Mode::Stopped;
        return;
    case Op::Pause:
        if (mode == Mode::Playing) {
            released = true;
            mode = Mode::Paused;
        }
        return;
    case Op::Resume:
        if (mode == Mode::Paused)
            mode = Mode::Playing;
        return;
    case Op::Seek:
        released = released || mode != Mode::Stopped;
        mode = Mode::Stopped;
        position = std::min(frame, length);
        moved = true;
        return;
    }
}

void Device::tell(Op op, std::uint64_t frame) {
    // With no command waiting, the prediction restarts from the published standing, which
    // rendering has moved on; otherwise it builds on the commands still under way.
    if (applied_.load(std::memory_order_acquire) == tellCount_)
        told_ = {shownMode_.load(std::memory_order_relaxed),
                 shownPosition_.load(std::memory_order_relaxed)};
    told_.apply(op, frame, length_);
    ++tellCount_;
    afterTell(op);
}

Mode Device::mode() const {
    if (applied_.load(std::memory_order_acquire) != tellCount_)
        return told_.mode;
    return shownMode_.load(std::memory_order_relaxed);
}

std::uint64_t Device::position() const {
    if (applied_.load(std::memory_order_acquire) != tellCount_)
        return told_.position;
    return shownPosition_.load(std::memory_order_relaxed);
}

void Device::apply(Op op, std::uint64_t frame) {
    standing_.apply(op, frame, roundLength_);
    ++appliedCount_; // published with the standing it leads to
}

void Device::settle() {
    // The flags add up over a run: Stop, Seek 500 and Play on a playing device give one release,
    // then one moveTo(500).
    if (standing_.released)
        releaseNotes();
    if (standing_.moved)
        moveTo(standing_.position);
    standing_.moved = standing_.released = false;
    publish();
}

bool Device::render(float* out, std::size_t frames) {
    const bool wasPlaying = playing();
    renderSound(out, frames, wasPlaying);
    bool ended = false;
    if (wasPlaying) {
        standing_.position += frames;
        if (standing_.position >= roundLength_) {
            standing_.mode = Mode::Stopped;
            ended = true;
        }
    }
    publish();
    return ended;
}

void Device::publish() {
    shownMode_.store(standing_.mode, std::memory_order_relaxed);
    // A round may outlast length_: position 1001 with a length of 1000 is shown as 1000.
    shownPosition_.store(std::min(standing_.position, length_), std::memory_order_relaxed);
    // Last: whoever sees the count sees at least the standing that goes with it.
    applied_.store(appliedCount_, std::memory_order_release);
}

} // namespace platform::mci
