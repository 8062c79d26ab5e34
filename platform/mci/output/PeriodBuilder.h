#pragma once
// Builds the output's periods from the mixer one at a time. A period in
// which a device reaches its end is cut at that frame; it is finished only
// when it is needed, so that a restart that arrives in the meantime
// continues at that very frame.

#include "platform/mci/output/Mixer.h"

#include <cstddef>
#include <vector>

namespace platform::mci {

class PeriodBuilder {
public:
    explicit PeriodBuilder(Mixer& mixer)
        : mixer_(mixer), period_(OUTPUT_CHANNELS * OUTPUT_PERIOD) {}

    // Renders on until the period is full, or a device has ended inside it
    // (false: call again once the engine has had its chance to answer).
    bool build() YRNE_REQUIRES(RENDER_THREAD);
    // Fills what is left of the period, devices standing as they do.
    void finish() YRNE_REQUIRES(RENDER_THREAD);
    // Hands the full period over in exchange for into's room (of a period's
    // size), without a copy; the next build() starts a new one.
    void take(std::vector<float>& into) YRNE_REQUIRES(RENDER_THREAD);
    // Whether a device reached its end in this period, at its last frame too.
    bool deviceEnded() const YRNE_REQUIRES(RENDER_THREAD) { return ended_; }

private:
    // The render thread's, as its owner (Lookahead) is.
    Mixer& mixer_;
    std::vector<float> period_;
    std::size_t filled_ = 0;
    bool taken_ = false;
    bool ended_ = false;
};

} // namespace platform::mci
