// CPU time per second of sound and peak memory for playing MIDI files, a
// light one (a few parts, as games and pop songs have them) and a dense one,
// made by code and real ones written by other people, beside fluidsynth
// playing the same files with the same SoundFont, both through SDL at
// 48 kHz. The two take turns three times and the medians are compared, so
// that other work on the machine weighs on both alike. Real files play for
// a set time, both processes from their start (SoundFont load included).
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {

bench::Usage median(std::vector<bench::Usage> runs) {
    std::sort(runs.begin(), runs.end(), [](const bench::Usage& a, const bench::Usage& b) {
        return a.cpuSeconds < b.cpuSeconds;
    });
    return runs[runs.size() / 2];
}

// limit: seconds both play for; 0 plays the file once through.
void compare(const QString& self, const char* what, const QString& mid, double seconds,
             int limit = 0) {
    std::vector<bench::Usage> ourRuns, peerRuns;
    QStringList ourArgs{"--play", mid};
    if (limit)
        ourArgs << QString::number(limit);
    for (int i = 0; i < 3; ++i) {
        ourRuns.push_back(bench::run(self, ourArgs));
        peerRuns.push_back(
            bench::run("fluidsynth",
                       {"-ni", "-q", "-a", "sdl2", "-r", "48000", bench::soundFont(), mid}, limit));
    }
    const bench::Usage ours = median(ourRuns), peer = median(peerRuns);
    std::printf("%s, %.0f s:\n", what, seconds);
    for (const auto& [name, u] :
         {std::pair{"  yrne service", ours}, std::pair{"  fluidsynth -ni -a sdl2", peer}})
        std::printf("%-26s cpu %.4f s per audio second  wake-ups %.0f/s  peak resident %ld KiB%s\n",
                    name, u.cpuSeconds / seconds, double(u.wakeups) / u.wallSeconds, u.peakKiB,
                    u.ok ? "" : "  (failed)");
    if (peer.cpuSeconds > 0 && peer.peakKiB > 0)
        std::printf("%-26s cpu %.2f (goal at most 0.9)  memory %.2f (goal at most 1.5)\n",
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
    const char* light2 = "/usr/share/games/openttd/baseset/openmsx/coconut_run2.mid";
    const char* dense2 = "/usr/share/planetblupi/music/music009.mid";
    if (QFile::exists(light2))
        compare(self, "light real file, coconut_run2.mid (openttd-openmsx)", light2, 15.0, 15);
    if (QFile::exists(dense2))
        compare(self, "dense real file, music009.mid (planetblupi-music-midi)", dense2, 15.0, 15);
    return 0;
}
