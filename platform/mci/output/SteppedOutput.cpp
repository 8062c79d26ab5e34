/*
 * Each pull() holds the rendering claim only until it returns, so between pulls the UI thread can
 * apply queued commands itself.
 */
#include "platform/mci/output/SteppedOutput.h"

namespace platform::mci {

SteppedOutput::SteppedOutput(Mixer& mixer) : mixer_(mixer), lookahead_(mixer) {
    const auto rendering = mixer_.claimRendering();
    lookahead_.prime();
}

std::vector<float> SteppedOutput::pull() {
    std::vector<float> out(OUTPUT_CHANNELS * OUTPUT_PERIOD);
    const auto rendering = mixer_.claimRendering();
    lookahead_.read(out.data(), OUTPUT_PERIOD);
    return out;
}

} // namespace platform::mci
