#pragma once
// What the sound benchmarks share: the engine's repeat loop on a real
// output, captures of SDL's disk driver, and child processes measured by
// their resource use.

#include "platform/mci/SoundService.h"
#include "platform/mci/output/TestOutput.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace bench {

// The service on a test output: whoever pulls renders.
struct TestOutputService {
    platform::mci::TestOutput* out = nullptr;
    platform::mci::SoundService service{[this](platform::mci::Mixer& m) {
        auto o = std::make_unique<platform::mci::TestOutput>(m);
        out = o.get();
        return o;
    }};
};

// Points SDL at its disk driver writing to file (before any device opens).
void captureTo(const QString& file);
// Interleaved stereo float frames as SDL's disk driver wrote them.
std::vector<float> readCapture(const QString& file);
bool loud(const std::vector<float>& s, std::size_t frame);

// The engine's loop: poll the mode after every event, restart on stopped
// (answerMs later, as a busy UI thread would), until rounds restarts.
// Returns the mixer's frame count at each restart.
std::vector<std::uint64_t> repeat(platform::mci::SoundService& service, const QString& alias,
                                  int rounds, int answerMs = 0);
// Lets the event loop run for ms.
void idle(int ms);

struct Usage {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long peakKiB = 0;
    long wakeups = 0; // voluntary context switches, all threads
    bool ok = false;
};
// A program's argument vector for execv, holding its own strings.
class Argv {
public:
    Argv(const QString& program, const QStringList& args);
    char** data() { return pointers_.data(); }

private:
    std::vector<QByteArray> store_;
    std::vector<char*> pointers_;
};

// Runs program with args to its end, or for at most limitSeconds (then it
// is sent SIGTERM); SDL_AUDIODRIVER is passed on as set.
Usage run(const QString& program, const QStringList& args, int limitSeconds = 0);

QString soundFont();
// Points the service (and so the peer) at TimGM6mb unless YRNE_SOUNDFONT is set.
void useTestSoundFont();
// A folder of this run's own, removed when the benchmark ends.
QString scratchDir();

} // namespace bench
