// CPU time and peak memory for playing a multi-track MIDI file, beside
// fluidsynth playing the same file with the same SoundFont, both through SDL.
// The two take turns three times and the medians are compared, so that
// other work on the machine weighs on both alike.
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

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (bench::childPlay(argc, argv, status))
        return status;
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    const QString mid = bench::scratchDir() + "/ensemble.mid";
    fixtures::writeBytes(mid, fixtures::ensemble(10.0));
    const QString self = QString::fromLocal8Bit(argv[0]);
    std::vector<bench::Usage> ourRuns, peerRuns;
    for (int i = 0; i < 3; ++i) {
        ourRuns.push_back(bench::run(self, {"--play", mid}));
        peerRuns.push_back(bench::run(
            "fluidsynth", {"-ni", "-q", "-a", "sdl2", "-r", "48000", bench::soundFont(), mid}));
    }
    const bench::Usage ours = median(ourRuns), peer = median(peerRuns);
    std::printf("cpu and memory: 10 s, 8-part MIDI file, SoundFont %s, SDL driver %s, "
                "median of 3\n",
                qPrintable(bench::soundFont()), qgetenv("SDL_AUDIODRIVER").constData());
    for (const auto& [name, u] :
         {std::pair{"yrne service", ours}, std::pair{"fluidsynth -ni -a sdl2", peer}})
        std::printf("%-22s cpu %.3f s  wall %.2f s  peak resident %ld KiB%s\n", name, u.cpuSeconds,
                    u.wallSeconds, u.peakKiB, u.ok ? "" : "  (failed)");
    if (peer.cpuSeconds > 0)
        std::printf("%-22s %.2f (target at most 1.1)\n", "cpu ratio",
                    ours.cpuSeconds / peer.cpuSeconds);
    return 0;
}
