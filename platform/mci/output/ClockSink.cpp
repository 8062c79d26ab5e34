/*
 * A thread pulls one period from the source per period of real time until stop() joins it.
 */
#include "platform/mci/output/ClockSink.h"

#include "platform/mci/output/Mixer.h"

#include "platform/runtime/ThreadStart.h"

#include <chrono>

namespace platform::mci {

bool ClockSink::start(Source& source) {
    stop();
    buffer_.resize(OUTPUT_CHANNELS * OUTPUT_PERIOD);
    quit_ = false;
    // Without a thread the caller keeps time itself.
    return startThreadOr([&] { thread_ = std::thread([this, &source] { run(source); }); }, [] {});
}

void ClockSink::stop() {
    if (!thread_.joinable())
        return;
    {
        // run() lets go of this lock only while waiting, so the wake-up cannot be missed.
        std::scoped_lock lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ClockSink::run(Source& source) {
    const auto period = playTime(OUTPUT_PERIOD);
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!quit_) {
        source.read(buffer_.data(), OUTPUT_PERIOD);
        // Counted from the last deadline, not from now, so that reading time adds no drift.
        next += period;
        wake_.wait_until(lock, next, [this] { return quit_; });
    }
}

} // namespace platform::mci
