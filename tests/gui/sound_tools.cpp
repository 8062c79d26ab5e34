// Helpers for the real-display sound test.
//   sound_tools make DIR          writes DIR/tone.wav (0.8 s sine) and
//                                 DIR/chord.mid (1.5 s organ chord)
//   sound_tools check FILE MIN_S  reads a capture of SDL's disk driver (float
//                                 stereo, 48 kHz) and checks that it sounds
//                                 for at least MIN_S seconds without a gap
//                                 longer than 20 ms, then falls silent
//   sound_tools rms FILE FROM TO  prints the RMS level of such a capture
//                                 between FROM and TO seconds
//   sound_tools crowd FILE        writes a MIDI file of 16 tracks and
//                                 3.9 million events (11.7 MB), slow to open
//   sound_tools freeze-in-open PID
//                                 says "watching", then stops PID (SIGSTOP)
//                                 while a new thread named yrne runs in it:
//                                 the worker of an open that reads a file
#include "fixtures/Fixtures.h"

#include <QFile>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sndfile.h>
#include <string>
#include <thread>
#include <vector>

namespace {

int make(const QString& dir) {
    const bool ok =
        fixtures::writeSine(dir + QStringLiteral("/tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2,
                            44100, 0.8) &&
        fixtures::writeBytes(dir + QStringLiteral("/chord.mid"), fixtures::organChord(1.5));
    return ok ? 0 : 1;
}

int check(const QString& path, double minSeconds) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::printf("no capture at %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray raw = f.readAll();
    std::vector<float> s(size_t(raw.size()) / sizeof(float));
    std::memcpy(s.data(), raw.constData(), s.size() * sizeof(float));
    constexpr double rate = 48000;
    constexpr float floor = 1e-4f;
    const size_t frames = s.size() / 2;
    auto loud = [&](size_t i) {
        return std::fabs(s[2 * i]) > floor || std::fabs(s[2 * i + 1]) > floor;
    };
    size_t first = frames, last = 0, gap = 0, longest = 0;
    float peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        peak = std::max({peak, std::fabs(s[2 * i]), std::fabs(s[2 * i + 1])});
        if (loud(i)) {
            if (first == frames)
                first = i;
            last = i;
            longest = std::max(longest, gap);
            gap = 0;
        } else if (first != frames) {
            ++gap;
        }
    }
    if (first == frames) {
        std::printf("capture of %.2f s is silent\n", frames / rate);
        return 1;
    }
    const double sounding = (last - first) / rate;
    const double longestMs = longest * 1000 / rate;
    const double tail = (frames - last) / rate;
    std::printf("capture %.2f s: sound from %.2f s for %.2f s, peak %.3f, longest gap %.2f ms, "
                "silent for the last %.2f s\n",
                frames / rate, first / rate, sounding, peak, longestMs, tail);
    return sounding >= minSeconds && longestMs <= 20 && tail > 0.3 && peak < 1 ? 0 : 1;
}

int rms(const QString& path, double from, double to) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray raw = f.readAll();
    const auto* s = reinterpret_cast<const float*>(raw.constData());
    const auto frames = size_t(raw.size()) / (2 * sizeof(float));
    const auto first = std::min(frames, size_t(from * 48000)),
               last = std::min(frames, size_t(to * 48000));
    double sum = 0;
    for (size_t i = 2 * first; i < 2 * last; ++i)
        sum += double(s[i]) * s[i];
    std::printf("%.6f\n", last > first ? std::sqrt(sum / double(2 * (last - first))) : 0.0);
    return last > first ? 0 : 1;
}

// The threads of pid named as the program is.
std::set<std::string> programThreads(const std::string& pid) {
    std::set<std::string> ids;
    std::error_code e;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + pid + "/task", e)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == "yrne")
            ids.insert(task.path().filename().string());
    }
    return ids;
}

int freezeInOpen(const std::string& pid) {
    const std::set<std::string> before = programThreads(pid);
    std::puts("watching");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        for (const std::string& id : programThreads(pid))
            if (!before.contains(id))
                return ::kill(std::stoi(pid), SIGSTOP) == 0 ? 0 : 1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::puts("no open began");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "make"))
        return make(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && !std::strcmp(argv[1], "check"))
        return check(QString::fromLocal8Bit(argv[2]), std::atof(argv[3]));
    if (argc == 3 && !std::strcmp(argv[1], "freeze-in-open"))
        return freezeInOpen(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "crowd"))
        return fixtures::writeBytes(QString::fromLocal8Bit(argv[2]), fixtures::crowd(16, 3'900'000))
                   ? 0
                   : 1;
    if (argc == 5 && !std::strcmp(argv[1], "rms"))
        return rms(QString::fromLocal8Bit(argv[2]), std::atof(argv[3]), std::atof(argv[4]));
    std::fprintf(stderr, "usage: sound_tools make DIR | check FILE MIN_SECONDS | rms FILE FROM TO "
                         "| crowd FILE | freeze-in-open PID\n");
    return 2;
}
