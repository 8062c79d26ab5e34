#include "platform/mci/output/Lookahead.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform::mci {

// Starting offset_ at the end makes the first read fetch a period.
Lookahead::Lookahead(Mixer& mixer)
    : mixer_(mixer), builder_(mixer), playing_(OUTPUT_CHANNELS * OUTPUT_PERIOD),
      offset_(OUTPUT_PERIOD) {
    for (auto& period : ready_)
        period.resize(OUTPUT_CHANNELS * OUTPUT_PERIOD);
}

void Lookahead::prime() {
    quietPeriods_ = 0;
    if (!building_ && readyCount_ == 0)
        renderBatch();
}

void Lookahead::read(float* out, std::size_t frames) {
    while (frames > 0) {
        if (offset_ == OUTPUT_PERIOD)
            nextPeriod();
        const std::size_t n = std::min(frames, OUTPUT_PERIOD - offset_);
        out = std::copy_n(playing_.data() + OUTPUT_CHANNELS * offset_, OUTPUT_CHANNELS * n, out);
        offset_ += n;
        frames -= n;
    }
}

void Lookahead::nextPeriod() {
    if (readyCount_ > 0) {
        playing_.swap(ready_[readyFirst_]);
        readyFirst_ = (readyFirst_ + 1) % ready_.size();
        --readyCount_;
    } else {
        // Finishing the builder's period takes in whatever the engine has
        // sent since it was begun, a restart at a device's end included.
        builder_.take(playing_);
        building_ = false;
    }
    offset_ = 0;
    const bool silent =
        !mixer_.anyPlaying() &&
        std::all_of(playing_.begin(), playing_.end(), [](float s) { return std::abs(s) < 1e-6f; });
    quietPeriods_ = silent ? quietPeriods_ + 1 : 0;
    if (!building_ && readyCount_ == 0 && (mixer_.anyPlaying() || mixer_.commandsPending()))
        renderBatch();
}

void Lookahead::renderBatch() {
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < BATCH; ++i) {
        building_ = true;
        if (!builder_.build())
            return; // a device has ended inside: the rest waits for the engine
        if (i + 1 == BATCH)
            return;
        const bool ended = builder_.deviceEnded();
        builder_.take(ready_[(readyFirst_ + readyCount_) % ready_.size()]);
        ++readyCount_;
        building_ = false;
        if (ended)
            return; // at its last frame: so does the next period
        if (std::chrono::steady_clock::now() - started > playTime(OUTPUT_PERIOD) / LIGHT)
            return;
    }
}

} // namespace platform::mci
