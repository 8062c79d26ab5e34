#pragma once
// A device for tests and benchmarks that misbehaves as real ones do. Like
// SDL's, it reads whole periods of its own size, which need not be the
// output's nor stay the same; it may read late, or refuse to start. It
// counts its reads, and a test can wait for the n-th.
//
// Two ways to use it. Stepped by hand, it is an output of its own on the
// mixer: it renders ahead at once and reads when the test pulls, claiming
// the rendering for each pull, as a real output does while its device is
// open. As the device of a RealtimeOutput, it reads on a thread of its own
// from start() to stop(), a period after another without waiting for real
// time, so that a test runs as fast as it can while what it hears is what a
// device reads.

#include "platform/mci/ThreadRoles.h"
#include "platform/mci/output/Lookahead.h"
#include "platform/mci/output/Output.h"
#include "platform/mci/output/Sink.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::mci {

struct TestOutputOptions {
    // Frames of each read, in turn.
    std::vector<std::size_t> periods{OUTPUT_PERIOD};
    // Every lateEvery-th read (0: none) comes lateBy after the one before,
    // as when the device's thread was held up.
    std::size_t lateEvery = 0;
    std::chrono::microseconds lateBy{0};
    // start() fails, as when the device cannot be opened.
    bool refuseStart = false;
    // Keeps what it reads, for heard().
    bool keep = false;
};

class TestOutput final : public Output, public Sink {
public:
    // Stepped by hand, on mixer.
    explicit TestOutput(Mixer& mixer, TestOutputOptions options = {});
    // The device of a RealtimeOutput.
    explicit TestOutput(TestOutputOptions options = {});
    ~TestOutput() override;
    TestOutput(const TestOutput&) = delete;
    TestOutput& operator=(const TestOutput&) = delete;

    // By hand: the next read, interleaved stereo.
    std::vector<float> pull();
    // By hand: periods of the output rendered and not yet read.
    std::size_t periodsAhead() const;

    // Any thread: reads made since construction.
    std::uint64_t reads() const;
    // Waits until at least n reads have been made; false when a minute has
    // gone instead, a guard against a hang.
    bool waitForReads(std::uint64_t n);
    // Any thread, with keep: all it has read, interleaved stereo.
    std::vector<float> heard() const;

    bool start(Source& source) override;
    void stop() override;

private:
    // Reads the next period from source; the reading thread.
    void readOnce(Source& source, std::vector<float>& out);
    void run(Source& source);

    class Stepped;
    const TestOutputOptions options_;
    std::unique_ptr<Stepped> stepped_; // by hand only
    std::size_t turn_ = 0;             // the reading thread: index of the next read's size

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t reads_ = 0;  // guarded by mutex_
    bool quit_ = false;        // guarded by mutex_
    std::vector<float> heard_; // guarded by mutex_
    std::thread thread_;       // the caller of start() and stop()
};

} // namespace platform::mci
