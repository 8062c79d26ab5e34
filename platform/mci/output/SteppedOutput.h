#pragma once
// An output whose clock is stepped by hand, for tests: nothing is rendered
// until render() is called.

#include "platform/mci/output/Output.h"

#include <cstddef>
#include <vector>

namespace platform::mci {

class SteppedOutput final : public Output {
public:
    explicit SteppedOutput(Mixer& mixer) : mixer_(mixer) {}
    // Renders the next frames now, or fewer when a device reaches its end
    // first (so the caller can react at that very frame). Interleaved stereo.
    std::vector<float> render(std::size_t frames);

private:
    Mixer& mixer_;
};

} // namespace platform::mci
