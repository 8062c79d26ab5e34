// Time from the play command to the first sound that leaves the mixer, on
// SDL's disk driver in real time.
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <cstdio>
#include <sndfile.h>

namespace {

constexpr int TRIES = 5;

} // namespace

int main(int argc, char** argv) {
    const QString dir = bench::scratchDir();
    const QString capture = dir + "/latency.raw";
    bench::captureTo(capture);
    QCoreApplication app(argc, argv);
    const QString mid = dir + "/organ.mid", wav = dir + "/sine.wav";
    fixtures::writeBytes(mid, fixtures::organChord(0.3));
    fixtures::writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 0.3);

    struct Try {
        bool midi;
        std::uint64_t playedAt;
    };
    std::vector<Try> tries;
    {
        platform::mci::SoundService service;
        QString none;
        for (int i = 0; i < 2 * TRIES; ++i) {
            const bool midi = i % 2 == 0;
            const QString alias = midi ? "midifile" : "wavefile";
            service.send("open \"" + (midi ? mid : wav) + "\" type " +
                             (midi ? "sequencer" : "waveaudio") + " alias " + alias,
                         none, 0, 0);
            bench::idle(300); // silence before, and the tails of the last try die away
            tries.push_back({midi, service.mixer().framesRendered()});
            service.send("play " + alias + " from 0", none, 0, 0);
            bench::idle(400);
            service.send("close " + alias, none, 0, 0);
        }
        bench::idle(300);
    }
    const auto s = bench::readCapture(capture);
    double worst[2] = {0, 0}, sum[2] = {0, 0};
    for (const Try& t : tries) {
        std::size_t f = std::size_t(t.playedAt);
        while (f < s.size() / 2 && !bench::loud(s, f))
            ++f;
        const double ms = double(f - t.playedAt) / 48.0;
        worst[t.midi] = std::max(worst[t.midi], ms);
        sum[t.midi] += ms;
    }
    std::printf("latency: play command to first sound rendered (SDL disk driver)\n");
    for (int midi = 1; midi >= 0; --midi)
        std::printf("%-12s mean %.2f ms  worst %.2f ms, plus the wait for the next period (at "
                    "most %.2f ms)\n",
                    midi ? "MIDI" : "Wave", sum[midi] / TRIES, worst[midi], bench::PERIOD_MS);
    std::printf("%-12s at most two periods, %.2f ms\n", "target", 2 * bench::PERIOD_MS);
    return 0;
}
