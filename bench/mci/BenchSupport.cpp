/*
 * Drives the sound service through a restart loop, reads back captured samples, and runs child
 * programs while measuring their time, memory and context switches. The capture and SoundFont
 * settings travel through the process environment, which run's children inherit, so they have to
 * be set before whatever reads them starts. Captured samples are interleaved stereo, and loud
 * indexes them by frame, not by sample.
 */
#include "BenchSupport.h"

#include "platform/mci/midi/SynthHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench {

void captureTo(const QString& file) {
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(file));
}

std::vector<float> readCapture(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray raw = f.readAll();
    // The division drops a trailing partial float, and the copy below takes just the whole ones.
    std::vector<float> s(std::size_t(raw.size()) / sizeof(float));
    std::memcpy(s.data(), raw.constData(), s.size() * sizeof(float));
    return s;
}

// The caller keeps frame below half the sample count. The threshold is about 100 dB under full
// scale, and either channel passing it is enough.
bool loud(const std::vector<float>& s, std::size_t frame) {
    return std::abs(s[2 * frame]) > 1e-5f || std::abs(s[2 * frame + 1]) > 1e-5f;
}

std::vector<std::uint64_t> repeat(platform::mci::SoundService& service, const QString& alias,
                                  int rounds, int answerMs) {
    std::vector<std::uint64_t> restarts;
    QString none;
    service.send("play " + alias + " from 0", none, 0, 0);
    while (int(restarts.size()) < rounds) {
        // Sleeps until an event arrives, so the mode is asked once per wake-up instead of in a
        // busy loop.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QString reply(16, QLatin1Char(' '));
        // This code ends the loop early, so the result can hold fewer entries than rounds.
        if (service.send("status " + alias + " mode", reply, 15, 0) == 263)
            break;
        if (reply.left(7).toUpper() == QLatin1String("STOPPED")) {
            if (answerMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(answerMs));
            service.send("play " + alias + " from 0", none, 0, 0);
            restarts.push_back(service.mixer().framesRendered());
        }
    }
    return restarts;
}

// Unlike a plain sleep, this keeps timers and queued events running while it waits.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

Argv::Argv(const QString& program, const QStringList& args) {
    store_.push_back(QFile::encodeName(program));
    for (const QString& a : args)
        store_.push_back(a.toUtf8());
    // Pointers are taken only once store_ has stopped growing; they point into its strings, so the
    // Argv must outlive their use.
    for (QByteArray& s : store_)
        pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
}

Usage run(const QString& program, const QStringList& args, int limitSeconds) {
    // Built before the fork, as allocating in the child of a threaded process can deadlock.
    Argv argv(program, args);
    QElapsedTimer wall;
    wall.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv.data()[0], argv.data());
        // Skips exit handlers and static destructors, which in the child would remove the parent's
        // scratch folder.
        _exit(127);
    }
    Usage u;
    int status = 0;
    struct rusage ru {};
    if (pid < 0)
        return u;
    std::thread limit;
    bool limited = false;
    if (limitSeconds > 0)
        limit = std::thread([&] {
            // Polled, so that a child that ends early is not waited for.
            for (int t = 0; t < 100 * limitSeconds; ++t) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                siginfo_t info{};
                // WNOWAIT leaves the ended child for wait4 below, which needs it to collect the
                // resource usage. While the child still runs, si_pid stays 0.
                if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                    info.si_pid != 0)
                    return;
            }
            limited = true;
            kill(pid, SIGTERM);
        });
    const bool reaped = wait4(pid, &status, 0, &ru) == pid;
    // Joined before any return, since destroying a joinable thread terminates the program; it also
    // makes reading limited below free of a race.
    if (limit.joinable())
        limit.join();
    if (!reaped)
        return u;
    u.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    u.cpuSeconds = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                   double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    u.peakKiB = ru.ru_maxrss;
    u.wakeups = ru.ru_nvcsw;
    // Ending by SIGTERM counts as success only when the limit thread sent it.
    u.ok = (WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
           (limited && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    return u;
}

QString soundFont() {
    return platform::mci::SynthHost::soundFontPaths().join(QLatin1Char(';'));
}

void useTestSoundFont() {
    if (qEnvironmentVariableIsEmpty("YRNE_SOUNDFONT"))
        qputenv("YRNE_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2");
}

QString scratchDir() {
    // Private to this run, and gone when it ends.
    static const QTemporaryDir dir(QDir::temp().filePath("yrne-bench-XXXXXX"));
    return dir.path();
}

} // namespace bench
