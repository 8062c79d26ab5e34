#pragma once
// Where the mixed sound goes. An output pulls periods from the mixer at its
// own pace from construction to destruction.

#include <functional>
#include <memory>

namespace platform::mci {

class Mixer;

class Output {
public:
    virtual ~Output() = default;
};

using OutputFactory = std::function<std::unique_ptr<Output>(Mixer&)>;

// The SDL device, rendering in its own callback. Null when SDL has no audio.
std::unique_ptr<Output> openSdlOutput(Mixer& mixer);

// The SDL device, else a silent output that keeps real time (said once on stderr).
std::unique_ptr<Output> openDefaultOutput(Mixer& mixer);

} // namespace platform::mci
