#pragma once
// An output that plays in real time. The device's own thread renders ahead
// of what it plays, as audio programs render in the callback: no second
// thread wakes for every period. A supervising thread opens the device when
// there is something to play and closes it after a while of quiet; it
// sleeps in between. Who owns what: ThreadRoles.h.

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
    // The supervisor.
    void run();
    void startSink();
    // With no thread for a clock, the supervisor keeps time until quiet or quit.
    void keepTime();
    // The device's thread, reading for the supervisor that holds the claim.
    void read(float* out, std::size_t frames) override;

    Mixer& mixer_;
    // The render thread's.
    Lookahead lookahead_ YRNE_OWNED_BY(RENDER_THREAD);
    // The supervisor's; the device it opens reads on its own thread.
    std::unique_ptr<Sink> sink_;
    std::atomic<bool> quiet_{false};          // the device thread asks to be closed
    std::atomic<bool> quit_{false};           // the UI thread ends the supervisor
    std::atomic<bool> running_{false};        // the supervisor writes, any thread reads
    std::atomic<std::uint64_t> lateReads_{0}; // the device thread counts, any thread reads
    std::counting_semaphore<> wake_{0};       // any thread wakes the supervisor
    std::vector<float> period_;               // the supervisor's: what keepTime() reads and drops
    std::thread thread_;                      // the UI thread starts and joins it
};

} // namespace platform::mci
