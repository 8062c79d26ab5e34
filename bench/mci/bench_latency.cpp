// Time from the play command to the first sound the device reads, on the
// real render path with a device that reads one period every period's time
// (as SDL's callback does; a real device adds its own buffer on top). Cold:
// the device was closed, as after a while of quiet; warm: it was still open.
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"
#include "platform/mci/output/Mixer.h"
#include "platform/mci/output/RealtimeOutput.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sndfile.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform::mci;

// Reads a period every period's time and notes when sound first comes.
class TimedSink final : public Sink {
public:
    ~TimedSink() override { stop(); }
    bool start(Source& source) override {
        quit_ = false;
        thread_ = std::thread([this, &source] { run(source); });
        return true;
    }
    void stop() override {
        quit_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    void arm() { heard_ = Clock::time_point{}; }
    Clock::time_point heard() const { return heard_.load(); }

private:
    void run(Source& source) {
        std::vector<float> period(OUTPUT_CHANNELS * OUTPUT_PERIOD);
        const auto step = playTime(OUTPUT_PERIOD);
        auto next = Clock::now();
        while (!quit_) {
            const auto now = Clock::now();
            source.read(period.data(), OUTPUT_PERIOD);
            if (heard_.load() == Clock::time_point{})
                for (std::size_t f = 0; f < OUTPUT_PERIOD; ++f)
                    if (std::abs(period[2 * f]) > 1e-5f || std::abs(period[2 * f + 1]) > 1e-5f) {
                        heard_ = now + playTime(f);
                        break;
                    }
            next += step;
            std::this_thread::sleep_until(next);
        }
    }
    std::atomic<bool> quit_{false};
    std::atomic<Clock::time_point> heard_{};
    std::thread thread_;
};

constexpr int TRIES = 5;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::useTestSoundFont();
    const QString dir = bench::scratchDir();
    const QString mid = dir + "/organ.mid", wav = dir + "/sine.wav";
    fixtures::writeBytes(mid, fixtures::organChord(0.3));
    fixtures::writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 0.3);
    TimedSink* sink = nullptr;
    SoundService service([&](Mixer& m) {
        auto s = std::make_unique<TimedSink>();
        sink = s.get();
        return std::make_unique<RealtimeOutput>(m, std::move(s));
    });
    service.warmUp();
    QString none;
    std::printf("latency: play command to the first sound the device reads, %zu-frame periods\n",
                OUTPUT_PERIOD);
    for (const bool midi : {true, false}) {
        const QString alias = midi ? "midifile" : "wavefile";
        service.send("open \"" + (midi ? mid : wav) + "\" type " +
                         (midi ? "sequencer" : "waveaudio") + " alias " + alias,
                     none, 0, 0);
        // Warm only for Wave: a MIDI file's release tails would still sound.
        for (const bool warm : midi ? std::vector{false} : std::vector{false, true}) {
            double sum = 0, worst = 0;
            for (int i = 0; i < TRIES; ++i) {
                // Cold: long enough for the device to close; warm: it is still open.
                bench::idle(warm ? 200 : 900);
                sink->arm();
                const auto sent = Clock::now();
                service.send("play " + alias + " from 0", none, 0, 0);
                while (sink->heard() == Clock::time_point{})
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                const double ms =
                    std::chrono::duration<double, std::milli>(sink->heard() - sent).count();
                sum += ms;
                worst = std::max(worst, ms);
                bench::idle(350);
                service.send("stop " + alias, none, 0, 0);
            }
            std::printf("%-5s %-5s mean %.2f ms  worst %.2f ms  (goal at most 25 ms)\n",
                        midi ? "MIDI" : "Wave", warm ? "warm" : "cold", sum / TRIES, worst);
        }
        service.send("close " + alias, none, 0, 0);
    }
    return 0;
}
