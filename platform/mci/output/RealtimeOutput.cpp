#include "platform/mci/output/RealtimeOutput.h"

#include "platform/mci/output/ClockSink.h"

#include <chrono>
#include <cstdio>

namespace platform::mci {
namespace {

using Clock = std::chrono::steady_clock;

// The device closes after this much silence with nothing playing.
constexpr std::size_t IDLE_PERIODS = SAMPLE_RATE / 2 / OUTPUT_PERIOD;

} // namespace

RealtimeOutput::RealtimeOutput(Mixer& mixer, std::unique_ptr<Sink> sink)
    : mixer_(mixer), lookahead_(mixer), sink_(std::move(sink)),
      period_(OUTPUT_CHANNELS * OUTPUT_PERIOD) {
    mixer_.setOnCommand([this] { wake_.release(); });
    thread_ = std::thread([this] { run(); });
}

RealtimeOutput::~RealtimeOutput() {
    quit_ = true;
    wake_.release();
    thread_.join();
    mixer_.setOnCommand(nullptr);
}

void RealtimeOutput::run() {
    // Held while the device may read, so that only its thread renders.
    std::unique_lock<std::mutex> rendering;
    // Woken by every command, by the device asking to be closed and by quit_.
    while (true) {
        wake_.acquire();
        if (quit_)
            break;
        if (running_ && quiet_) {
            sink_->stop();
            running_ = false;
            rendering.unlock();
        }
        if (!running_ && (mixer_.commandsPending() || mixer_.anyPlaying())) {
            rendering = mixer_.claimRendering();
            startSink();
        }
    }
    if (running_)
        sink_->stop();
}

void RealtimeOutput::startSink() {
    // The sound is ready before the device asks for its first period: the
    // supervisor holds the claim and nothing reads yet.
    RENDER_THREAD.play();
    lookahead_.prime();
    quiet_ = false;
    if (!sink_->start(*this)) {
        std::fprintf(stderr, "yrne: the audio device cannot be opened; playing silently\n");
        sink_ = std::make_unique<ClockSink>();
        if (!sink_->start(*this)) {
            std::fprintf(stderr, "yrne: no thread for the silent clock; this one keeps time\n");
            keepTime();
            return;
        }
    }
    running_ = true;
}

void RealtimeOutput::keepTime() {
    auto next = Clock::now();
    while (!quit_ && !quiet_) {
        read(period_.data(), OUTPUT_PERIOD);
        next += playTime(OUTPUT_PERIOD);
        // Commands wake us too; quit ends the wait.
        while (!quit_ && Clock::now() < next)
            (void)wake_.try_acquire_until(next);
    }
    if (quit_)
        wake_.release(); // for run(), which ends on it
}

void RealtimeOutput::read(float* out, std::size_t frames) {
    RENDER_THREAD.play();
    const auto started = Clock::now();
    lookahead_.read(out, frames);
    if (Clock::now() - started > playTime(frames))
        lateReads_.fetch_add(1, std::memory_order_relaxed);
    if (lookahead_.quietPeriods() >= IDLE_PERIODS && !mixer_.commandsPending() &&
        !quiet_.exchange(true))
        wake_.release();
}

std::unique_ptr<Output> openDefaultOutput(Mixer& mixer) {
    if (auto sdl = openSdlOutput(mixer))
        return sdl;
    std::fprintf(stderr, "yrne: no audio device could be opened; playing silently\n");
    return std::make_unique<RealtimeOutput>(mixer, std::make_unique<ClockSink>());
}

} // namespace platform::mci
