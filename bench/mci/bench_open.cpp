// Opening the largest files: an 8-hour MIDI file of some 3.7 million
// events, opened through the service and loaded by FluidSynth's own player
// with the same SoundFont. Prints the open time, the longest the UI thread
// went without its event loop while opening, and the peak memory of opening
// and playing it a few seconds, beside fluidsynth -ni -a sdl2 doing the same.
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fluidsynth.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int PLAY_SECONDS = 3;

// 16 parts of notes in running status, 8 events a second each, and a
// tempo change every bar, for hours.
fixtures::Bytes hours(double h) {
    const std::uint32_t ppq = 480, bar = 4 * ppq; // 120 bpm: 2 s a bar
    const auto bars = std::uint32_t(h * 3600 / 2);
    std::vector<fixtures::Track> tracks;
    fixtures::Track conductor;
    for (std::uint32_t b = 0; b < bars; ++b)
        conductor.tempo(b == 0 ? 0 : bar, 500000 - (b % 8) * 2000);
    conductor.end(bar);
    tracks.push_back(std::move(conductor));
    for (std::uint8_t ch = 0; ch < 16; ++ch) {
        fixtures::Bytes body = {0x00, std::uint8_t(0xc0 | ch), std::uint8_t(ch == 9 ? 0 : ch * 7),
                                0x00, std::uint8_t(0x90 | ch), 60,
                                80}; // running status from here on
        for (std::uint32_t n = 0; n < bars * 8; ++n) {
            const auto key = std::uint8_t(36 + (n * 7 + ch * 5) % 48);
            body.insert(body.end(), {0x81, 0x70, key, 0}); // 240 ticks on: off
            body.insert(body.end(), {0x00, std::uint8_t(key + 1), 80});
        }
        body.insert(body.end(), {0x00, 0xff, 0x2f, 0x00});
        tracks.emplace_back(std::move(body));
    }
    return fixtures::smf(1, ppq, tracks);
}

// Child: opens FILE through the service after the SoundFont has loaded,
// prints the open's time and the longest stall, plays a few seconds.
int childOpen(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::mci::SoundService service;
    QString none;
    const QString warm = bench::scratchDir() + "/warm.mid";
    fixtures::writeBytes(warm, fixtures::organChord(0.5));
    service.send("open \"" + warm + "\" type sequencer alias w", none, 0, 0);
    service.send("close w", none, 0, 0);
    QElapsedTimer sinceTick, open;
    qint64 longest = 0, openMs = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    ticks.start(1);
    quint32 code = 0;
    QTimer::singleShot(50, [&] {
        sinceTick.restart();
        longest = 0;
        open.start();
        code = service.send("open \"" + QString::fromLocal8Bit(argv[2]) +
                                "\" type sequencer alias midifile",
                            none, 0, 0);
        openMs = open.elapsed();
        longest = std::max(longest, sinceTick.restart());
        ticks.stop();
        service.send("play midifile from 0", none, 0, 0);
        QTimer::singleShot(PLAY_SECONDS * 1000, &app, &QCoreApplication::quit);
    });
    app.exec();
    std::printf("%lld %lld %u\n", openMs, longest, code);
    return code ? 1 : 0;
}

// FluidSynth's player loading the file: add, play, and render until it has
// read it.
double fluidsynthLoadMs(const QString& file) {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 48000.0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, qPrintable(bench::soundFont()), 1);
    fluid_player_t* player = new_fluid_player(synth);
    std::vector<float> block(2 * 64);
    QElapsedTimer t;
    t.start();
    fluid_player_add(player, QFile::encodeName(file).constData());
    fluid_player_play(player);
    while (fluid_player_get_total_ticks(player) <= 0 && t.elapsed() < 60000)
        fluid_synth_write_float(synth, 64, block.data(), 0, 2, block.data(), 1, 2);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return ms;
}

// Runs a program for at most seconds (then SIGTERM); its peak resident KiB.
long peakKiB(const QString& program, const QStringList& args, int seconds, QByteArray* out) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 0;
    bench::Argv argv(program, args);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        execvp(argv.data()[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::thread killer([pid, seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        kill(pid, SIGTERM);
    });
    QByteArray said;
    char buf[256];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
        said.append(buf, n);
    close(pipeFds[0]);
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    killer.detach();
    if (out)
        *out = said;
    return ru.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return childOpen(argc, argv);
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    bench::useTestSoundFont();
    const QString file = bench::scratchDir() + "/hours.mid";
    fixtures::writeBytes(file, hours(8.0));
    std::printf("open of an 8-hour file (%lld bytes), SoundFont %s, SDL driver %s, median of 3:\n",
                QFileInfo(file).size(), qPrintable(bench::soundFont()),
                qgetenv("SDL_AUDIODRIVER").constData());
    std::vector<double> openMs, stallMs, loadMs;
    std::vector<long> ourPeak, peerPeak;
    for (int i = 0; i < 3; ++i) {
        QByteArray said;
        ourPeak.push_back(
            peakKiB(QString::fromLocal8Bit(argv[0]), {"--open", file}, PLAY_SECONDS + 30, &said));
        const auto figures = said.trimmed().split(' ');
        if (figures.size() == 3) {
            openMs.push_back(figures[0].toDouble());
            stallMs.push_back(figures[1].toDouble());
        }
        loadMs.push_back(fluidsynthLoadMs(file));
        const int peerSeconds = int(loadMs.back() / 1000) + PLAY_SECONDS + 1;
        peerPeak.push_back(peakKiB(
            "fluidsynth", {"-ni", "-q", "-a", "sdl2", "-r", "48000", bench::soundFont(), file},
            peerSeconds, nullptr));
    }
    const auto median = [](auto v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    const double open = median(openMs), load = median(loadMs), stall = median(stallMs);
    const long ours = median(ourPeak), peer = median(peerPeak);
    std::printf("  yrne service open        %7.1f ms  longest UI-thread stall %5.1f ms\n", open,
                stall);
    std::printf("  fluidsynth player load   %7.1f ms\n", load);
    std::printf("  peak resident, open and %d s of play: yrne %ld KiB, fluidsynth %ld KiB\n",
                PLAY_SECONDS, ours, peer);
    std::printf("  ratio  open %.2f (goal at most 0.6)  stall goal at most 50 ms  memory %.2f "
                "(goal at most 0.6)\n",
                load > 0 ? open / load : 0.0, peer > 0 ? double(ours) / double(peer) : 0.0);
    return 0;
}
