#include "platform/mci/output/SteppedOutput.h"

#include "platform/mci/output/Mixer.h"

namespace platform::mci {

std::vector<float> SteppedOutput::render(std::size_t frames) {
    std::vector<float> out(2 * frames);
    out.resize(2 * mixer_.render(out.data(), frames));
    return out;
}

} // namespace platform::mci
