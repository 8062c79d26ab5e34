#pragma once
// A service on a hand-stepped output, with the engine's own habits: a
// 16-blank status buffer with length 15, restart on "STOPPED".

#include "fixtures/Fixtures.h"
#include "platform/mci/SoundService.h"
#include "platform/mci/mciErrors.h"
#include "platform/mci/output/TestOutput.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <sndfile.h>
#include <thread>

// A test that drives a mixer or a device by hand: its thread sends the
// commands and renders too, one after the other.
inline void sendAndRender() YRNE_ASSERTS(platform::mci::UI_THREAD)
    YRNE_ASSERTS(platform::mci::RENDER_THREAD) {}

// Frames an output moves at a time.
inline constexpr std::size_t PERIOD = platform::mci::OUTPUT_PERIOD;

struct Rig {
    platform::mci::TestOutput* out = nullptr;
    platform::mci::SoundService service{[this](platform::mci::Mixer& m) {
        auto o = std::make_unique<platform::mci::TestOutput>(m);
        out = o.get();
        return o;
    }};
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    // The two short files most tests play: a 0.5 s organ chord and a 0.25 s tone.
    const QString chord = path(QStringLiteral("chord.mid"));
    const QString tone = path(QStringLiteral("tone.wav"));
    bool writeChordAndTone() const {
        return fixtures::writeBytes(chord, fixtures::organChord(0.5)) &&
               fixtures::writeSine(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 0.25);
    }
    // After each test, so that one failure does not leave its aliases open;
    // then a period of silence is read, so that nothing is rendered ahead.
    void closeAll() {
        for (const char* alias : {"midifile", "wavefile", "a", "b", "w"})
            send(QStringLiteral("close ") + QLatin1String(alias));
        if (out) {
            skipAhead();
            render(PERIOD);
        }
    }

    quint32 send(const QString& command) {
        QString none;
        return service.send(command, none, 0, 0);
    }
    quint32 openMidi(const QString& file, const QString& alias = QStringLiteral("midifile")) {
        return send(QStringLiteral("open \"%1\" type sequencer alias %2").arg(file, alias));
    }
    quint32 openWave(const QString& file, const QString& alias = QStringLiteral("wavefile")) {
        return send(QStringLiteral("open \"%1\" type waveaudio alias %2").arg(file, alias));
    }
    // The reply up to its NUL, as the engine's buffer holds it.
    QString status(const QString& alias, const QString& item = QStringLiteral("mode"),
                   quint32* code = nullptr) {
        QString reply(16, QLatin1Char(' '));
        const quint32 c =
            service.send(QStringLiteral("status %1 %2").arg(alias, item), reply, 15, 0);
        if (code)
            *code = c;
        const qsizetype nul = reply.indexOf(QChar(0));
        return nul < 0 ? QString() : reply.left(nul);
    }
    // Pulls whole periods until at least frames have come.
    std::vector<float> render(std::size_t frames) {
        std::vector<float> all;
        while (all.size() < 2 * frames) {
            auto part = out->pull();
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
    // Frames the output has rendered and not yet given.
    std::size_t aheadFrames() const { return out->periodsAhead() * PERIOD; }
    // Pulls and drops what was rendered ahead, before the last command.
    void skipAhead() {
        for (std::size_t n = out->periodsAhead(); n > 0; --n)
            out->pull();
    }
    // Plays alias from its start and pulls at least frames of it; what was
    // rendered ahead before the play is left out.
    std::vector<float> playFromStart(const QString& alias, std::size_t frames) {
        send(QStringLiteral("play %1 from 0").arg(alias));
        skipAhead();
        return render(frames);
    }
    // Pulls periods onto sound for as long as alias says it is playing.
    void pullWhilePlaying(const QString& alias, std::vector<float>& sound) {
        for (int guard = 0; guard < 10000 && status(alias) == QLatin1String("playing"); ++guard) {
            const auto part = out->pull();
            sound.insert(sound.end(), part.begin(), part.end());
        }
    }
    // The engine's loop on alias: pull one period, query, restart on stopped;
    // until rounds restarts have been made. Sound of the whole run, from the
    // first period rendered after the first play. Paced ten times faster
    // than real time, as an output would pull, so that a decoder thread
    // keeps ahead as it does in real time, on a busy machine too.
    std::vector<float> loop(const QString& alias, int rounds) {
        std::vector<float> all;
        send(QStringLiteral("play %1 from 0").arg(alias));
        skipAhead();
        for (int restarts = 0; restarts < rounds;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            auto part = out->pull();
            all.insert(all.end(), part.begin(), part.end());
            if (status(alias).left(7).toUpper() == QLatin1String("STOPPED")) {
                send(QStringLiteral("play %1 from 0").arg(alias));
                ++restarts;
            }
        }
        // The last round's end was in the periods ahead.
        for (std::size_t n = out->periodsAhead(); n > 0; --n) {
            const auto last = out->pull();
            all.insert(all.end(), last.begin(), last.end());
        }
        return all;
    }
};

// The longest run of silent frames from frame `from` to the last sound.
inline std::size_t longestSilence(const std::vector<float>& s, std::size_t from,
                                  float floor = 1e-5f) {
    auto loud = [&](std::size_t f) {
        return std::abs(s[2 * f]) > floor || std::abs(s[2 * f + 1]) > floor;
    };
    std::size_t last = s.size() / 2;
    while (last > from && !loud(last - 1))
        --last;
    std::size_t longest = 0, run = 0;
    for (std::size_t f = from; f < last; ++f) {
        run = loud(f) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

inline double rms(const std::vector<float>& s, std::size_t fromFrame, std::size_t frames) {
    double sum = 0;
    for (std::size_t i = 2 * fromFrame; i < 2 * (fromFrame + frames) && i < s.size(); ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(2 * frames));
}

// The largest difference of b's 10 ms envelope from a's, against a's level,
// where a sounds, over frames; the effects' own modulation keeps samples
// from matching.
inline double envelopeDistance(const std::vector<float>& a, const std::vector<float>& b,
                               std::size_t frames) {
    constexpr std::size_t WINDOW = 480;
    double peak = 0;
    for (std::size_t f = 0; f + WINDOW <= frames; f += WINDOW)
        peak = std::max(peak, rms(a, f, WINDOW));
    double worst = 0;
    for (std::size_t f = 0; f + WINDOW <= frames; f += WINDOW)
        if (const double level = rms(a, f, WINDOW); level > peak / 10)
            worst = std::max(worst, std::abs(rms(b, f, WINDOW) / level - 1));
    return worst;
}
