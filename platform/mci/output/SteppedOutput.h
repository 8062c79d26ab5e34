#pragma once
// An output whose clock is stepped by hand, for tests and benchmarks. It
// reads whole periods through the same lookahead as the real outputs, so
// that what a test hears is what a device reads; it claims the rendering
// for each pull, as a real output does while its device is open.

#include "platform/mci/output/Lookahead.h"
#include "platform/mci/output/Output.h"

#include <vector>

namespace platform::mci {

class SteppedOutput final : public Output {
public:
    // Renders ahead at once, as a real output starts to.
    explicit SteppedOutput(Mixer& mixer);
    // The next period, interleaved stereo.
    std::vector<float> pull();
    std::size_t periodsAhead() const { return lookahead_.periodsAhead(); }

private:
    Mixer& mixer_;
    Lookahead lookahead_;
};

} // namespace platform::mci
