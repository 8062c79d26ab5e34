// The cost of a sound module's messages: a light tune played through the
// service with a SysEx or NRPN every 18 ms (scale tunings, master volume and
// tuning, part key shifts, vibrato NRPNs, rotating over the parts), beside
// the same tune without them. CPU time of the rendering thread per second of
// sound, the two files alternating in one run, after a round of each.
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"
#include "platform/mci/output/TestOutput.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>

using fixtures::Bytes;

namespace {

constexpr double SECONDS = 30;
constexpr std::uint32_t EVERY = 20; // ticks, at 140 bpm and 480 a quarter

double threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The tune with one more track of module messages.
Bytes withMessages(const Bytes& tune) {
    fixtures::Track t;
    const std::uint32_t total = std::uint32_t(SECONDS * 140 / 60 * 480);
    std::uint32_t gap = 0;
    for (std::uint32_t at = 0, k = 0; at + EVERY < total; at += EVERY, ++k) {
        const std::uint8_t part = std::uint8_t(k % 16), v = std::uint8_t(k % 128);
        const std::uint8_t block = std::uint8_t(0x10 | (part == 9  ? 0
                                                        : part < 9 ? part + 1
                                                                   : part));
        switch (k % 6) {
        case 0:
            t.sysex(gap, fixtures::gsData(0x400040u | std::uint32_t(block) << 8,
                                          {v, 64, 70, 64, 60, 64, 64, 64, 64, 64, 64, 64}));
            break;
        case 1:
            t.sysex(gap, fixtures::gsData(0x400004, {std::uint8_t(100 + k % 27)}));
            break;
        case 2:
            t.sysex(gap, {0x7f, 0x7f, 0x04, 0x03, 0x00, std::uint8_t(60 + k % 8)});
            break;
        case 3:
            t.sysex(gap, fixtures::gsData(0x400016u | std::uint32_t(block) << 8,
                                          {std::uint8_t(0x3e + k % 4)}));
            break;
        default: // vibrato rate by NRPN
            t.event(gap, {std::uint8_t(0xb0 | part), 99, 1})
                .event(0, {std::uint8_t(0xb0 | part), 98, 8})
                .event(0, {std::uint8_t(0xb0 | part), 6, v});
            break;
        }
        gap = EVERY;
    }
    t.end(gap);
    Bytes file = tune;
    file[11] = std::uint8_t(file[11] + 1); // one more track
    const Bytes& body = t.bytes();
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    for (int s = 24; s >= 0; s -= 8)
        file.push_back(std::uint8_t(body.size() >> s));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// CPU seconds spent rendering one round of file, per second of sound.
double renderCost(const QString& file) {
    bench::TestOutputService stepped;
    auto& service = stepped.service;
    QString none;
    if (service.send("open \"" + file + "\" type sequencer alias m", none, 0, 0))
        return -1;
    service.send("play m from 0", none, 0, 0);
    const std::size_t frames = std::size_t(SECONDS * 48000);
    std::size_t done = 0;
    const double start = threadCpu();
    while (done < frames)
        done += stepped.out->pull().size() / 2;
    return (threadCpu() - start) / SECONDS;
}

} // namespace

int main(int argc, char** argv) {
    bench::useTestSoundFont();
    qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    const Bytes tune = fixtures::tune(SECONDS);
    const QString plain = bench::scratchDir() + "/plain.mid";
    const QString busy = bench::scratchDir() + "/busy.mid";
    if (!fixtures::writeBytes(plain, tune) || !fixtures::writeBytes(busy, withMessages(tune)))
        return 1;
    std::vector<double> without, with;
    for (int round = 0; round < 6; ++round) {
        const double a = renderCost(plain), b = renderCost(busy);
        if (a < 0 || b < 0)
            return 1;
        if (round > 0) { // the first is the warm-up
            without.push_back(a);
            with.push_back(b);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("module messages: %.2f ms CPU per second of sound with a SysEx or NRPN every "
                "18 ms, %.2f ms without (%s, median of 5)\n",
                1000 * median(with), 1000 * median(without),
                bench::soundFont().toUtf8().constData());
    return 0;
}
