#pragma once
// A silent device that keeps real time: a thread of its own reads one period
// every period's time and drops the sound. It cannot start when no thread
// can be had.

#include "platform/mci/output/Sink.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::mci {

class ClockSink final : public Sink {
public:
    ~ClockSink() override { stop(); }
    bool start(Source& source) override;
    void stop() override;

private:
    void run(Source& source);

    std::vector<float> buffer_; // its thread's, once started
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;  // guarded by mutex_
    std::thread thread_; // the supervisor starts and joins it
};

} // namespace platform::mci
