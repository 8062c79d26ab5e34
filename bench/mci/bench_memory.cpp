// Peak resident memory while playing a MIDI file, beside fluidsynth playing
// the same file with the same SoundFont.
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"

#include <cstdio>

// Runs itself and fluidsynth as separate children, one after the other, so that each peak covers
// one player alone.
int main(int argc, char** argv) {
    int status = 0;
    // Must come first: a child started with --play would otherwise go on to start children of its
    // own.
    if (bench::childPlay(argc, argv, status))
        return status;
    // Set before either run, so both children inherit the same driver.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    const QString mid = bench::scratchDir() + "/ensemble3.mid";
    fixtures::writeBytes(mid, fixtures::ensemble(3.0));
    const bench::Usage ours = bench::run(QString::fromLocal8Bit(argv[0]), {"--play", mid});
    const bench::Usage peer = bench::run(
        "fluidsynth", {"-ni", "-q", "-a", "sdl2", "-r", "48000", bench::soundFont(), mid});
    std::printf("memory: peak resident set while playing a 3 s 8-part MIDI file\n");
    std::printf("%-22s %ld KiB%s\n", "yrne service", ours.peakKiB, ours.ok ? "" : "  (failed)");
    std::printf("%-22s %ld KiB%s\n", "fluidsynth -ni -a sdl2", peer.peakKiB,
                peer.ok ? "" : "  (failed)");
    return 0;
}
