#pragma once
// A silent output that keeps real time: the mixer is pulled one period at a
// time by a thread of its own, and the sound is dropped.

#include "platform/mci/output/Output.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::mci {

class ClockedOutput final : public Output {
public:
    explicit ClockedOutput(Mixer& mixer);
    ~ClockedOutput() override;

private:
    void run();

    Mixer& mixer_;
    std::vector<float> buffer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace platform::mci
