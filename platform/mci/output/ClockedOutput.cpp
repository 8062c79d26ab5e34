/*
 * Pulls the mixer from a thread that lives as long as the object, and falls back to this silent
 * output when no SDL device opens.
 */
#include "platform/mci/output/ClockedOutput.h"

#include "platform/mci/output/Mixer.h"

#include <chrono>
#include <cstdio>

namespace platform::mci {
namespace {

constexpr std::size_t PERIOD = 256;

} // namespace

// The thread is the last member, so that all run() touches exists before it starts.
ClockedOutput::ClockedOutput(Mixer& mixer)
    : mixer_(mixer), buffer_(2 * PERIOD), thread_([this] { run(); }) {}

ClockedOutput::~ClockedOutput() {
    {
        std::scoped_lock lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ClockedOutput::run() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(PERIOD) / SAMPLE_RATE));
    auto next = Clock::now();
    std::unique_lock lock(mutex_);
    while (!quit_) {
        // Unlocked while mixing, so that the destructor can set quit_ without waiting for a whole
        // fill.
        lock.unlock();
        mixer_.fill(buffer_.data(), PERIOD);
        lock.lock();
        next += period;
        wake_.wait_until(lock, next, [this] { return quit_; });
    }
}

std::unique_ptr<Output> openDefaultOutput(Mixer& mixer) {
    if (auto sdl = openSdlOutput(mixer))
        return sdl;
    std::fprintf(stderr, "yrne: no audio device could be opened; playing silently\n");
    return std::make_unique<ClockedOutput>(mixer);
}

} // namespace platform::mci
