#include "platform/mci/output/RealtimeOutput.h"

#include "platform/mci/output/ClockSink.h"

#include <chrono>
#include <cstdio>

namespace platform::mci {
namespace {

using Clock = std::chrono::steady_clock;

// Periods the ring holds. The render thread tops it up BATCH periods at a
// time; when a device ends, what the ring holds (a period, as the device
// reads whole ones) is the engine's time to answer.
constexpr std::size_t RING_PERIODS = 2;
constexpr std::size_t BATCH = 1;
// Periods rendered before the device opens.
constexpr std::size_t PRIMED_PERIODS = 2;
// The device closes after this much silence with nothing playing.
constexpr std::size_t IDLE_PERIODS = SAMPLE_RATE / 2 / OUTPUT_PERIOD;
// Kept back from the engine's time to answer, for the render itself.
constexpr auto RENDER_MARGIN = std::chrono::microseconds(1500);

Clock::duration playTime(std::size_t frames) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(frames) / SAMPLE_RATE));
}

} // namespace

RealtimeOutput::RealtimeOutput(Mixer& mixer, std::unique_ptr<Sink> sink)
    : mixer_(mixer), ring_(RING_PERIODS * OUTPUT_PERIOD), builder_(mixer), sink_(std::move(sink)) {
    mixer_.setOnCommand([this] { ring_.wake(); });
    thread_ = std::thread([this] { run(); });
}

RealtimeOutput::~RealtimeOutput() {
    quit_ = true;
    ring_.wake();
    thread_.join();
    mixer_.setOnCommand(nullptr);
}

void RealtimeOutput::run() {
    std::size_t silentPeriods = 0;
    while (!quit_) {
        if (!running_) {
            // Quiet: the device is closed and nothing renders until a command comes.
            if (!mixer_.commandsPending() && !mixer_.anyPlaying()) {
                ring_.waitForRoom(ring_.capacity() + 1); // only a command wakes us
                continue;
            }
            while (!quit_ && ring_.held() < PRIMED_PERIODS * OUTPUT_PERIOD)
                renderPeriod();
            startSink();
            silentPeriods = 0;
            continue;
        }
        // In silence with nothing to play the ring is kept one period deep,
        // so that a play has less silence to wait behind.
        const bool quiet = builder_.silent() && !mixer_.anyPlaying() && !mixer_.commandsPending();
        const std::size_t depth = quiet ? OUTPUT_PERIOD : ring_.capacity();
        if (ring_.held() + OUTPUT_PERIOD > depth) {
            ring_.waitForRoom(ring_.capacity() - depth + BATCH * OUTPUT_PERIOD);
            continue;
        }
        renderPeriod();
        silentPeriods = builder_.silent() && !mixer_.anyPlaying() ? silentPeriods + 1 : 0;
        if (silentPeriods >= IDLE_PERIODS && !mixer_.commandsPending()) {
            sink_->stop();
            running_ = false;
            ring_.clear();
        }
    }
    if (running_)
        sink_->stop();
}

void RealtimeOutput::renderPeriod() {
    while (!builder_.build()) {
        // A device has ended and the engine has been woken: until the ring
        // runs dry it may still restart it at this very frame.
        const auto deadline = Clock::now() + playTime(ring_.held()) - RENDER_MARGIN;
        while (!quit_ && !mixer_.commandsPending() && Clock::now() < deadline)
            ring_.waitUntil(deadline);
    }
    ring_.push(builder_.take().data(), OUTPUT_PERIOD);
}

void RealtimeOutput::startSink() {
    if (!sink_->start(ring_)) {
        std::fprintf(stderr, "yrne: the audio device cannot be opened; playing silently\n");
        sink_ = std::make_unique<ClockSink>();
        sink_->start(ring_);
    }
    running_ = true;
}

std::unique_ptr<Output> openDefaultOutput(Mixer& mixer) {
    if (auto sdl = openSdlOutput(mixer))
        return sdl;
    std::fprintf(stderr, "yrne: no audio device could be opened; playing silently\n");
    return std::make_unique<RealtimeOutput>(mixer, std::make_unique<ClockSink>());
}

} // namespace platform::mci
