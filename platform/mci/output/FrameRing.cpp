/*
 * Moves frames between two threads through counters that only run on; their remainder by frames_
 * gives the slot. A waiting producer leaves the room it needs in wanted_, and pop() wakes it.
 */
#include "platform/mci/output/FrameRing.h"

#include <algorithm>

namespace platform::mci {

void FrameRing::push(const float* in, std::size_t frames) {
    const std::size_t w = write_.load(std::memory_order_relaxed);
    for (std::size_t f = 0; f < frames; ++f) {
        // With 4 frames and w at 6, the first goes to slot 2, samples 4 and 5.
        const std::size_t at = 2 * ((w + f) % frames_);
        samples_[at] = in[2 * f];
        samples_[at + 1] = in[2 * f + 1];
    }
    // Released after the samples, so that pop() sees them once it sees the count.
    write_.store(w + frames, std::memory_order_release);
}

void FrameRing::pop(float* out, std::size_t frames) {
    const std::size_t r = read_.load(std::memory_order_relaxed);
    const std::size_t take = std::min(frames, write_.load(std::memory_order_acquire) - r);
    for (std::size_t f = 0; f < take; ++f) {
        const std::size_t at = 2 * ((r + f) % frames_);
        out[2 * f] = samples_[at];
        out[2 * f + 1] = samples_[at + 1];
    }
    std::fill(out + 2 * take, out + 2 * frames, 0.0f);
    if (take < frames)
        underruns_.fetch_add(1, std::memory_order_relaxed);
    read_.store(r + take);
    std::size_t wanted = wanted_.load();
    // The exchange clears the request as it claims it, so that one wait is woken once.
    if (wanted != 0 && frames_ - held() >= wanted && wanted_.compare_exchange_strong(wanted, 0))
        wake_.release();
}

void FrameRing::waitForRoom(std::size_t frames) {
    // Said before the last look, so that a read after it wakes us.
    wanted_.store(frames);
    if (frames_ - held() < frames)
        wake_.acquire();
    wanted_.store(0);
}

} // namespace platform::mci
