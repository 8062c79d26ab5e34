#include "platform/mci/output/SteppedOutput.h"

namespace platform::mci {

std::vector<float> SteppedOutput::pull() {
    std::vector<float> out = builder_.take();
    builder_.build();
    return out;
}

} // namespace platform::mci
