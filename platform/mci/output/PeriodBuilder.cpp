/*
 * Fills a period across as many build() calls as device ends require, then swaps it out.
 */
#include "platform/mci/output/PeriodBuilder.h"

namespace platform::mci {

bool PeriodBuilder::build() {
    if (taken_) {
        filled_ = 0;
        taken_ = false;
        ended_ = false;
    }
    while (filled_ < OUTPUT_PERIOD) {
        const Mixer::Block b =
            mixer_.render(period_.data() + OUTPUT_CHANNELS * filled_, OUTPUT_PERIOD - filled_);
        filled_ += b.frames;
        ended_ = ended_ || b.ended;
        // An end at frame 1000 returns false and the next call renders the other 24; one at 1024
        // returns true.
        if (b.ended && filled_ < OUTPUT_PERIOD)
            return false;
    }
    return true;
}

void PeriodBuilder::finish() {
    while (!build()) {
    }
}

void PeriodBuilder::take(std::vector<float>& into) {
    finish();
    taken_ = true;
    period_.swap(into);
}

} // namespace platform::mci
