// CPU time per second of sound and peak memory for playing MIDI files, a
// light one (a few parts, as games and pop songs have them) and a dense one,
// beside fluidsynth playing the same files with the same SoundFont, both
// through SDL at 48 kHz. The two take turns three times and the medians are
// compared, so that other work on the machine weighs on both alike.
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

namespace {

bench::Usage median(std::vector<bench::Usage> runs) {
    std::sort(runs.begin(), runs.end(), [](const bench::Usage& a, const bench::Usage& b) {
        return a.cpuSeconds < b.cpuSeconds;
    });
    return runs[runs.size() / 2];
}

void compare(const QString& self, const char* what, const QString& mid, double seconds) {
    std::vector<bench::Usage> ourRuns, peerRuns;
    for (int i = 0; i < 3; ++i) {
        ourRuns.push_back(bench::run(self, {"--play", mid}));
        peerRuns.push_back(bench::run(
            "fluidsynth", {"-ni", "-q", "-a", "sdl2", "-r", "48000", bench::soundFont(), mid}));
    }
    const bench::Usage ours = median(ourRuns), peer = median(peerRuns);
    std::printf("%s, %.0f s:\n", what, seconds);
    for (const auto& [name, u] :
         {std::pair{"  yrne service", ours}, std::pair{"  fluidsynth -ni -a sdl2", peer}})
        std::printf("%-26s cpu %.4f s per audio second  wake-ups %.0f/s  peak resident %ld KiB%s\n",
                    name, u.cpuSeconds / seconds, double(u.wakeups) / u.wallSeconds, u.peakKiB,
                    u.ok ? "" : "  (failed)");
    if (peer.cpuSeconds > 0 && peer.peakKiB > 0)
        std::printf("%-26s cpu %.2f (goal at most 1.0)  memory %.2f (goal at most 1.5)\n",
                    "  ratio", ours.cpuSeconds / peer.cpuSeconds,
                    double(ours.peakKiB) / double(peer.peakKiB));
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (bench::childPlay(argc, argv, status))
        return status;
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    bench::useTestSoundFont();
    const QString light = bench::scratchDir() + "/tune.mid";
    const QString dense = bench::scratchDir() + "/ensemble.mid";
    fixtures::writeBytes(light, fixtures::tune(20.0));
    fixtures::writeBytes(dense, fixtures::ensemble(10.0));
    const QString self = QString::fromLocal8Bit(argv[0]);
    std::printf("cpu and memory: SoundFont %s, SDL driver %s, median of 3\n",
                qPrintable(bench::soundFont()), qgetenv("SDL_AUDIODRIVER").constData());
    compare(self, "light 4-part tune", light, 20.0);
    compare(self, "dense 8-part ensemble", dense, 10.0);
    return 0;
}
