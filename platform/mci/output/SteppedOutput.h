#pragma once
// An output whose clock is stepped by hand, for tests and benchmarks. It
// reads whole periods through the same lookahead as the real outputs, so
// that what a test hears is what a device reads.

#include "platform/mci/output/Lookahead.h"
#include "platform/mci/output/Output.h"

#include <vector>

namespace platform::mci {

class SteppedOutput final : public Output {
public:
    // Renders ahead at once, as a real output starts to.
    explicit SteppedOutput(Mixer& mixer) : lookahead_(mixer) { lookahead_.prime(); }
    // The next period, interleaved stereo.
    std::vector<float> pull();
    std::size_t periodsAhead() const { return lookahead_.periodsAhead(); }

private:
    Lookahead lookahead_;
};

} // namespace platform::mci
