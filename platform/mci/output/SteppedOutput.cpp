#include "platform/mci/output/SteppedOutput.h"

namespace platform::mci {

std::vector<float> SteppedOutput::pull() {
    std::vector<float> out(OUTPUT_CHANNELS * OUTPUT_PERIOD);
    lookahead_.read(out.data(), OUTPUT_PERIOD);
    return out;
}

} // namespace platform::mci
