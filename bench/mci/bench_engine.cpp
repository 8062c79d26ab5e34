// The service under the engine's habits, on SDL in real time: the longest
// wait of the audio side for a lock under a storm of commands, the UI
// thread's wake-ups while a file repeats, and the CPU used once a play has
// been stopped.
#include "BenchSupport.h"
#include "fixtures/Fixtures.h"
#include "platform/forms/DoEvents.h"
#include "platform/mci/mciSendString.h"
#include "platform/mci/midi/MidiFile.h"
#include "platform/mci/output/RealtimeOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using platform::mciSendString;

quint32 send(const QString& command) {
    QString none;
    return mciSendString(command, none, 0, 0);
}

QString mode(const QString& alias) {
    QString reply(16, QLatin1Char(' '));
    mciSendString("status " + alias + " mode", reply, 15, 0);
    return reply.left(7);
}

long ownWakeups() {
    QFile f(QString("/proc/self/task/%1/status").arg(::syscall(SYS_gettid)));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    long total = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.contains("ctxt_switches"))
            total += line.split(':').last().trimmed().toLong();
    return total;
}

double processCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

auto& realtime() {
    return static_cast<platform::mci::SoundService&>(platform::mci::realService());
}

// A one-track file of count notes struck and released in turn, a minute long.
fixtures::Bytes crowded(std::size_t count) {
    fixtures::Bytes track = {0x00, 0x90, 60, 100};
    for (std::size_t i = 1; i < count; ++i)
        track.insert(track.end(), {std::uint8_t(i % 2), std::uint8_t(48 + i % 24),
                                   std::uint8_t(i % 2 ? 0 : 100)});
    track.insert(track.end(), {0x83, 0x87, 0x40, 0xff, 0x2f, 0x00}); // about a minute on
    return fixtures::smf(0, 480, {fixtures::Track(std::move(track))});
}

long peakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    bench::useTestSoundFont();
    QCoreApplication app(argc, argv);
    const QString dir = bench::scratchDir();
    const QString dense = dir + "/ensemble.mid", tone = dir + "/tone.wav";
    fixtures::writeBytes(dense, fixtures::ensemble(10.0));
    fixtures::writeSine(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 1.0);
    auto& service = realtime();
    std::printf("engine: SoundFont %s, SDL driver %s\n", qPrintable(bench::soundFont()),
                qgetenv("SDL_AUDIODRIVER").constData());

    // One event over the cap, then the largest file that opens: the UI thread's wait.
    for (const std::uint64_t count :
         {platform::mci::MIDI_EVENT_CAP + 1, platform::mci::MIDI_EVENT_CAP}) {
        const QString big = dir + "/crowded.mid";
        const qint64 size = [&] {
            const auto bytes = crowded(std::size_t(count));
            fixtures::writeBytes(big, bytes);
            return qint64(bytes.size());
        }();
        const long before = peakKiB();
        QElapsedTimer open;
        open.start();
        const quint32 code = send("open \"" + big + "\" type sequencer alias midifile");
        std::printf("%-34s %llu events, %lld KiB: code %u in %.0f ms, peak grew %ld KiB\n",
                    "open at the event cap and over it", static_cast<unsigned long long>(count),
                    size / 1024, code, double(open.nsecsElapsed()) / 1e6, peakKiB() - before);
        send("close midifile");
    }

    // Storms of what the engine sends with the dense file playing: plays,
    // stops and queries; then the tone opened, played and closed beside it.
    // The audio side's longest render in each, beside the same file playing
    // undisturbed.
    send("open \"" + dense + "\" type sequencer alias midifile");
    send("play midifile from 0");
    bench::idle(300);
    service.mixer().takeLongestRenderNs();
    bench::idle(2000);
    const double quietUs = double(service.mixer().takeLongestRenderNs()) / 1000.0;
    const auto* out = dynamic_cast<const platform::mci::RealtimeOutput*>(service.output());
    const auto lateReads = [&] { return out ? out->lateReads() : 0; };
    const std::uint64_t lateBefore = lateReads();
    QElapsedTimer storm;
    storm.start();
    int commands = 0;
    for (int i = 0; i < 20000; ++i, commands += 2) {
        send(QString("play midifile from %1").arg(i % 9000));
        mode("midifile");
        if (i % 4 == 3 && ++commands)
            send("stop midifile ");
    }
    const double stormMs = double(storm.nsecsElapsed()) / 1e6;
    const double stormUs = double(service.mixer().takeLongestRenderNs()) / 1000.0;
    send("play midifile from 0");
    storm.restart();
    double longestCloseMs = 0;
    const int rounds = 300;
    for (int i = 0; i < rounds; ++i) {
        send("open \"" + tone + "\" type waveaudio alias wavefile");
        send("play wavefile from 0");
        bench::idle(5);
        QElapsedTimer close;
        close.start();
        send("close wavefile");
        longestCloseMs = std::max(longestCloseMs, double(close.nsecsElapsed()) / 1e6);
    }
    const double openCloseMs = double(storm.nsecsElapsed()) / 1e6;
    const double openCloseUs = double(service.mixer().takeLongestRenderNs()) / 1000.0;
    std::printf("%-34s %.0f us (the peer: the file undisturbed)\n", "longest render, dense file",
                quietUs);
    std::printf("%-34s %d commands in %.0f ms: longest render %.0f us\n", "  under a command storm",
                commands, stormMs, stormUs);
    std::printf("%-34s %d rounds in %.0f ms: longest render %.0f us, longest close %.1f ms\n",
                "  under opens and closes", rounds, openCloseMs, openCloseUs, longestCloseMs);
    std::printf("%-34s %llu late reads in both storms (goal none)\n", "",
                static_cast<unsigned long long>(lateReads() - lateBefore));
    send("close midifile");

    // The engine's loop repeating a one-second tone, the main window's clock
    // (18.2 ticks a second) running beside it.
    send("open \"" + tone + "\" type waveaudio alias wavefile");
    QTimer clock;
    clock.start(55);
    send("play wavefile from 0");
    const long wakeBefore = ownWakeups();
    QElapsedTimer wall;
    wall.start();
    {
        platform::EventWait pump;
        while (wall.elapsed() < 10000) {
            pump();
            if (mode("wavefile").toUpper() == QLatin1String("STOPPED"))
                send("play wavefile from 0");
        }
    }
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    std::printf("%-34s %.1f a second, the clock's 18.2 included (goal at most 25)\n",
                "UI-thread wake-ups while repeating", double(ownWakeups() - wakeBefore) / seconds);
    clock.stop();

    // Stopped: once the tail has died the device closes and nothing runs.
    send("stop wavefile ");
    bench::idle(1000);
    const double cpuBefore = processCpu();
    wall.restart();
    bench::idle(5000);
    const double idle = (processCpu() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
    std::printf("%-34s %.3f %% of a core (goal at most 0.3 %%)\n", "CPU after a play and a stop",
                100 * idle);
    send("close wavefile");
    return 0;
}
