#pragma once
// An output that plays in real time: a render thread of its own keeps a ring
// a few periods ahead of the device. When a device ends inside a period the
// engine is woken and given until the ring would run dry to answer; a
// restart that comes in time continues at that very frame. With nothing to
// play the device is closed and the thread sleeps until the next command.

#include "platform/mci/output/FrameRing.h"
#include "platform/mci/output/Mixer.h"
#include "platform/mci/output/Output.h"
#include "platform/mci/output/PeriodBuilder.h"
#include "platform/mci/output/Sink.h"

#include <atomic>
#include <memory>
#include <thread>

namespace platform::mci {

class RealtimeOutput final : public Output {
public:
    RealtimeOutput(Mixer& mixer, std::unique_ptr<Sink> sink);
    ~RealtimeOutput() override;

    // For measurements: the ring ran dry while the device read it.
    std::uint64_t underruns() const { return ring_.underruns(); }
    // Whether the device is open and reading.
    bool running() const { return running_.load(); }

private:
    void run();
    // Builds and queues one period, waiting for the engine at a device's end.
    void renderPeriod();
    void startSink();

    Mixer& mixer_;
    FrameRing ring_;
    PeriodBuilder builder_;
    std::unique_ptr<Sink> sink_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace platform::mci
