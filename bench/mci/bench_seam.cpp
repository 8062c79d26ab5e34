// Silence at each seam when the engine's loop repeats a continuous tone
// through the real output (SDL's disk driver, in real time).
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"
#include "platform/mci/output/Mixer.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <sndfile.h>

namespace {

constexpr int ROUNDS = 5;

// The longest silent run just before each restart (where the round ended)
// and up to the next period after it, in frames.
std::vector<std::size_t> seamSilences(const std::vector<float>& s,
                                      const std::vector<std::uint64_t>& restarts) {
    std::vector<std::size_t> out;
    const std::size_t frames = s.size() / 2;
    for (std::uint64_t r : restarts) {
        const std::size_t from = std::size_t(r > 2048 ? r - 2048 : 0);
        const std::size_t to = std::min<std::size_t>(frames, std::size_t(r) + 512);
        std::size_t longest = 0, run = 0;
        for (std::size_t f = from; f < to; ++f) {
            run = bench::loud(s, f) ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        out.push_back(longest);
    }
    return out;
}

void report(const char* what, const std::vector<std::size_t>& silences) {
    std::size_t worst = 0;
    double sum = 0;
    for (std::size_t s : silences) {
        worst = std::max(worst, s);
        sum += double(s);
    }
    std::printf("%-28s seams %zu  silence mean %.2f ms  worst %.2f ms\n", what, silences.size(),
                silences.empty() ? 0.0 : sum / double(silences.size()) / 48.0,
                double(worst) / 48.0);
}

} // namespace

int main(int argc, char** argv) {
    const QString dir = bench::scratchDir();
    const QString capture = dir + "/seam.raw";
    bench::captureTo(capture);
    QCoreApplication app(argc, argv);
    const QString mid = dir + "/organ.mid", wav = dir + "/sine.wav";
    fixtures::writeBytes(mid, fixtures::organChord(1.0));
    fixtures::writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 1.0);

    std::vector<std::uint64_t> midiSeams, waveSeams, lateSeams, slowSeams, laterSeams;
    {
        platform::mci::SoundService service;
        QString none;
        service.send("open \"" + mid + "\" type sequencer alias midifile", none, 0, 0);
        midiSeams = bench::repeat(service, "midifile", ROUNDS);
        bench::idle(100); // the last seam is followed by sound too
        service.send("close midifile", none, 0, 0);
        bench::idle(200);
        service.send("open \"" + wav + "\" type waveaudio alias wavefile", none, 0, 0);
        waveSeams = bench::repeat(service, "wavefile", ROUNDS);
        bench::idle(100);
        // A busy UI thread: within the period ahead, and beyond it.
        lateSeams = bench::repeat(service, "wavefile", ROUNDS, 5);
        bench::idle(100);
        slowSeams = bench::repeat(service, "wavefile", ROUNDS, 15);
        bench::idle(100);
        laterSeams = bench::repeat(service, "wavefile", ROUNDS, 30);
        bench::idle(100);
        service.send("close wavefile", none, 0, 0);
        bench::idle(100);
    }
    const auto s = bench::readCapture(capture);
    std::printf("seam: engine loop on SDL's disk driver, 48 kHz, %zu-frame periods\n",
                platform::mci::OUTPUT_PERIOD);
    report("organ chord (MIDI)", seamSilences(s, midiSeams));
    report("sine (Wave)", seamSilences(s, waveSeams));
    report("sine, engine 5 ms late", seamSilences(s, lateSeams));
    report("sine, engine 15 ms late", seamSilences(s, slowSeams));
    report("sine, engine 30 ms late", seamSilences(s, laterSeams));
    std::printf("%-28s 0 frames when the engine answers within the %.1f ms of the period ahead\n",
                "goal", double(platform::mci::OUTPUT_PERIOD) / 48.0);
    return 0;
}
