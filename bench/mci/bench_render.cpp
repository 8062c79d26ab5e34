// The service's MIDI sound beside FluidSynth's own player: each file is
// rendered through the service on the stepped output and by `fluidsynth -F`
// with the same SoundFont, rate and effects (its defaults, as ours), and the
// first round's 100 ms envelopes and the spectrum of its first notes are
// compared. Files made by code for the SysEx a real file may start with,
// and real files written by other people.
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"
#include "platform/mci/output/TestOutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

using fixtures::Bytes;
using fixtures::Track;

namespace {

constexpr std::size_t RATE = 48000, WINDOW = RATE / 10;
// Long real files are compared over their first minute.
constexpr std::size_t LONGEST = 60 * RATE;

// A sysex then a few bars: a piano line on channel 0, bass on 1, drums on 10.
Bytes withSysex(std::initializer_list<std::initializer_list<std::uint8_t>> setup) {
    Track t;
    for (auto s : setup)
        t.event(0, s);
    t.event(0, {0xc1, 33});
    for (int bar = 0; bar < 4; ++bar) {
        const std::uint8_t root = std::uint8_t(60 + 2 * bar);
        t.event(0, {0x90, root, 100}).event(0, {0x91, std::uint8_t(root - 24), 90});
        t.event(0, {0x99, 36, 100}).event(240, {0x99, 42, 80}).event(240, {0x99, 38, 100});
        t.event(0, {0x90, std::uint8_t(root + 4), 90}).event(480, {0x80, root, 0});
        t.event(0, {0x80, std::uint8_t(root + 4), 0}).event(0, {0x81, std::uint8_t(root - 24), 0});
    }
    t.end(960);
    return fixtures::smf(0, 480, {t});
}

std::vector<std::pair<QString, Bytes>> madeFiles() {
    return {
        {"GS reset",
         withSysex({{0xf0, 0x0a, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00, 0x41, 0xf7}})},
        {"XG system on", withSysex({{0xf0, 0x08, 0x43, 0x10, 0x4c, 0x00, 0x00, 0x7e, 0x00, 0xf7}})},
        {"GM2 on, bank selects", withSysex({{0xf0, 0x05, 0x7e, 0x7f, 0x09, 0x03, 0xf7},
                                            {0xb0, 0, 121},
                                            {0xb0, 32, 1},
                                            {0xc0, 4}})},
        // Part 1 (channel 0) made a drum part: 40 11 15 01.
        {"GS drum part change",
         withSysex({{0xf0, 0x0a, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00, 0x41, 0xf7},
                    {0xf0, 0x0a, 0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x15, 0x01, 0x19, 0xf7}})},
        {"master volume", withSysex({{0xf0, 0x07, 0x7f, 0x7f, 0x04, 0x01, 0x00, 0x40, 0xf7}})},
        // Key 60 retuned a quarter tone up, tuning program 0 selected on channel 0.
        {"tuning",
         withSysex({{0xf0, 0x0b, 0x7f, 0x7f, 0x08, 0x02, 0x00, 0x01, 0x3c, 0x3c, 0x20, 0x00, 0xf7},
                    {0xb0, 101, 0},
                    {0xb0, 100, 3},
                    {0xb0, 6, 0},
                    {0xb0, 101, 0},
                    {0xb0, 100, 4},
                    {0xb0, 6, 0}})},
    };
}

// The first round through the service, and its length in frames.
std::vector<float> throughService(const QString& file, std::size_t& length) {
    bench::TestOutputService stepped;
    auto& service = stepped.service;
    QString none;
    if (service.send("open \"" + file + "\" type sequencer alias m", none, 0, 0))
        return {};
    QString reply(16, QLatin1Char(' '));
    service.send("status m length", reply, 15, 0);
    length = std::min(LONGEST, std::size_t(reply.left(reply.indexOf(QChar(0))).toULongLong()) *
                                   (RATE / 1000));
    service.send("play m from 0", none, 0, 0);
    for (std::size_t n = stepped.out->periodsAhead(); n > 0; --n)
        stepped.out->pull();
    std::vector<float> all;
    while (all.size() < 2 * length) {
        const auto part = stepped.out->pull();
        all.insert(all.end(), part.begin(), part.end());
    }
    all.resize(2 * length);
    return all;
}

std::vector<float> throughFluidsynth(const QString& file, std::size_t length) {
    const QString raw = bench::scratchDir() + "/render.raw";
    QProcess p;
    p.start("fluidsynth", {"-ni", "-q", "-r", "48000", "-T", "raw", "-O", "float", "-F", raw,
                           bench::soundFont(), file});
    p.waitForFinished(600000);
    auto s = bench::readCapture(raw);
    s.resize(2 * length);
    QFile::remove(raw);
    return s;
}

double windowRms(const std::vector<float>& s, std::size_t from, std::size_t frames) {
    double sum = 0;
    for (std::size_t i = 2 * from; i < 2 * (from + frames) && i < s.size(); ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(2 * frames));
}

// Power in each semitone from key 24 to 108 over frames from `from`.
std::vector<double> semitones(const std::vector<float>& s, std::size_t from, std::size_t frames) {
    std::vector<double> bins;
    for (int key = 24; key <= 108; ++key) {
        const double c = 2 * std::cos(2 * M_PI * 440.0 * std::pow(2.0, (key - 69) / 12.0) / RATE);
        double s1 = 0, s2 = 0;
        for (std::size_t i = 0; i < frames && 2 * (from + i) + 1 < s.size(); ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(frames));
            const double x = (s[2 * (from + i)] + s[2 * (from + i) + 1]) / 2 * hann;
            const double s0 = x + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        bins.push_back(std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)));
    }
    return bins;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / double(a.size());
    const double mb = std::accumulate(b.begin(), b.end(), 0.0) / double(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

void compare(const QString& name, const QString& file) {
    std::size_t length = 0;
    const auto ours = throughService(file, length);
    if (ours.empty()) {
        std::printf("  %-34s does not open\n", qPrintable(name));
        return;
    }
    const auto peer = throughFluidsynth(file, length);
    double peak = 0;
    for (std::size_t f = 0; f + WINDOW <= length; f += WINDOW)
        peak = std::max(peak, windowRms(peer, f, WINDOW));
    // Envelopes: the median and the largest difference, in windows within 30 dB of the peak.
    std::vector<double> diffs;
    for (std::size_t f = 0; f + WINDOW <= length; f += WINDOW)
        if (const double level = windowRms(peer, f, WINDOW); level > peak / 31.6)
            diffs.push_back(std::abs(windowRms(ours, f, WINDOW) / level - 1));
    std::sort(diffs.begin(), diffs.end());
    // The first notes: from the first sound on, 200 ms.
    std::size_t first = 0;
    while (first < length && std::abs(peer[2 * first]) < 1e-4f)
        ++first;
    const double spectrum =
        correlation(semitones(ours, first, RATE / 5), semitones(peer, first, RATE / 5));
    std::printf("  %-34s %6.1f s  envelope diff median %5.1f %%  worst %5.1f %%  (%zu windows)"
                "  first-notes spectrum r %.3f\n",
                qPrintable(name), double(length) / RATE,
                diffs.empty() ? 0.0 : 100 * diffs[diffs.size() / 2],
                diffs.empty() ? 0.0 : 100 * diffs.back(), diffs.size(), spectrum);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::useTestSoundFont();
    std::printf("service on the stepped output beside fluidsynth -F, SoundFont %s, 48 kHz, "
                "default reverb and chorus, first round, 100 ms windows:\n",
                qPrintable(bench::soundFont()));
    for (const auto& [name, bytes] : madeFiles()) {
        const QString file = bench::scratchDir() + "/made.mid";
        fixtures::writeBytes(file, bytes);
        compare(name, file);
    }
    const QStringList real = {"/usr/share/planetblupi/music/music003.mid",
                              "/usr/share/planetblupi/music/music007.mid",
                              "/usr/share/games/openttd/baseset/openmsx/tttheme2.mid",
                              "/usr/share/games/openttd/baseset/openmsx/keep_on_rolling.mid",
                              "/usr/share/games/openttd/baseset/openmsx/harp_harmony.mid"};
    for (const QString& file : real)
        if (QFile::exists(file))
            compare(QFileInfo(file).fileName(), file);
    return 0;
}
