#pragma once
// An output whose clock is stepped by hand, for tests and benchmarks. It
// moves whole periods and renders one ahead, as the real outputs do: a pull
// finishes the period ahead (with whatever the engine has sent since the
// last pull), hands it out and builds the next one up to a device's end.

#include "platform/mci/output/Output.h"
#include "platform/mci/output/PeriodBuilder.h"

#include <vector>

namespace platform::mci {

class SteppedOutput final : public Output {
public:
    // Renders the first period ahead at once, as a real output starts to.
    explicit SteppedOutput(Mixer& mixer) : builder_(mixer) { builder_.build(); }
    // The next period, interleaved stereo.
    std::vector<float> pull();

private:
    PeriodBuilder builder_;
};

} // namespace platform::mci
