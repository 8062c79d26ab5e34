#pragma once
// An output that plays in real time. The device's own thread renders ahead
// of what it plays, as audio programs render in the callback: no second
// thread wakes for every period. A supervising thread opens the device when
// there is something to play and closes it after a while of quiet; it
// sleeps in between.

#include "platform/mci/output/Lookahead.h"
#include "platform/mci/output/Mixer.h"
#include "platform/mci/output/Output.h"
#include "platform/mci/output/Sink.h"

#include <atomic>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

namespace platform::mci {

class RealtimeOutput final : public Output, private Source {
public:
    RealtimeOutput(Mixer& mixer, std::unique_ptr<Sink> sink);
    ~RealtimeOutput() override;

    // For measurements: reads that took longer than the sound they gave
    // lasts, so that the device would have run dry.
    std::uint64_t lateReads() const { return lateReads_.load(); }
    // Whether the device is open and reading.
    bool running() const { return running_.load(); }

private:
    void run();
    void startSink();
    // With no thread for a clock, this one keeps time until quiet or quit.
    void keepTime();
    // The device's thread.
    void read(float* out, std::size_t frames) override;

    Mixer& mixer_;
    Lookahead lookahead_;
    std::unique_ptr<Sink> sink_;
    std::atomic<bool> quiet_{false}; // the device thread asks to be closed
    std::atomic<bool> quit_{false};
    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> lateReads_{0};
    std::counting_semaphore<> wake_{0};
    std::vector<float> period_; // what keepTime() reads and drops
    std::thread thread_;
};

} // namespace platform::mci
