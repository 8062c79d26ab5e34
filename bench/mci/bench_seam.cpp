// Silence and clicks at each seam when the engine's loop repeats a
// continuous tone through the real output (SDL's disk driver, in real time):
// a MIDI chord, a 48 kHz Wave tone answered on time and late, and Wave tones
// at the rates people have, each a round that is not a whole number of
// output frames, whose tone repeats with the file.
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"
#include "platform/mci/output/Mixer.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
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

// Frames near each restart where the sound steps further than a tone of
// `perFrame` radians a frame at amplitude 0.5 can (the right channel is
// 1.25 times as high).
std::size_t seamClicks(const std::vector<float>& s, const std::vector<std::uint64_t>& restarts,
                       double perFrame) {
    std::size_t clicks = 0;
    const std::size_t frames = s.size() / 2;
    for (std::uint64_t r : restarts) {
        const std::size_t from = std::size_t(r > 2048 ? r - 2048 : 1);
        const std::size_t to = std::min<std::size_t>(frames, std::size_t(r) + 512);
        for (std::size_t f = from; f < to; ++f)
            for (std::size_t c = 0; c < 2; ++c) {
                const double steepest = 0.5 * perFrame * (c == 0 ? 1.0 : 1.25);
                if (std::abs(s[2 * f + c] - s[2 * f - 2 + c]) > 1.05 * steepest + 1e-4) {
                    ++clicks;
                    break;
                }
            }
    }
    return clicks;
}

struct RateRun {
    int rate = 0;
    double perFrame = 0;
    std::vector<std::uint64_t> seams;
};

void report(const char* what, const std::vector<std::size_t>& silences, long clicks = -1) {
    std::size_t worst = 0;
    double sum = 0;
    for (std::size_t s : silences) {
        worst = std::max(worst, s);
        sum += double(s);
    }
    std::printf("%-28s seams %zu  silence mean %.2f ms  worst %.2f ms", what, silences.size(),
                silences.empty() ? 0.0 : sum / double(silences.size()) / 48.0,
                double(worst) / 48.0);
    if (clicks >= 0)
        std::printf("  clicks %ld frames", clicks);
    std::printf("\n");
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
    std::vector<RateRun> rates;
    for (int rate : {8000, 11025, 22050, 32000, 44100, 88200, 96000}) {
        // Half a second and a frame; 220 cycles on the left, 275 on the right.
        const int n = rate / 2 + 1;
        const double cycles = 220;
        const QString file = dir + QString("/tone-%1.wav").arg(rate);
        fixtures::writeSine(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, rate, double(n) / rate,
                            cycles * rate / n);
        rates.push_back({rate, 2 * M_PI * cycles * rate / n / 48000, {}});
    }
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
        for (RateRun& r : rates) {
            service.send(QString("open \"%1/tone-%2.wav\" type waveaudio alias wavefile")
                             .arg(dir)
                             .arg(r.rate),
                         none, 0, 0);
            r.seams = bench::repeat(service, "wavefile", ROUNDS);
            bench::idle(100);
            service.send("close wavefile", none, 0, 0);
            bench::idle(100);
        }
    }
    const auto s = bench::readCapture(capture);
    std::printf("seam: engine loop on SDL's disk driver, 48 kHz, %zu-frame periods\n",
                platform::mci::OUTPUT_PERIOD);
    report("organ chord (MIDI)", seamSilences(s, midiSeams));
    report("sine (Wave)", seamSilences(s, waveSeams));
    report("sine, engine 5 ms late", seamSilences(s, lateSeams));
    report("sine, engine 15 ms late", seamSilences(s, slowSeams));
    report("sine, engine 30 ms late", seamSilences(s, laterSeams));
    for (const RateRun& r : rates) {
        const QString what = QString("tone at %1 Hz (Wave)").arg(r.rate);
        report(qPrintable(what), seamSilences(s, r.seams),
               long(seamClicks(s, r.seams, r.perFrame)));
    }
    std::printf("%-28s 0 frames when the engine answers within the %.1f ms of the period ahead\n",
                "goal", double(platform::mci::OUTPUT_PERIOD) / 48.0);
    return 0;
}
