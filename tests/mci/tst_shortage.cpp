// Running short of memory or threads, in a child process under limits: the
// command fails with its code, or the sound keeps time, and the process goes
// on. Not under the sanitizers, whose own memory and threads the limits
// would cut.
#include "Rig.h"
#include "platform/mci/output/RealtimeOutput.h"

#include <chrono>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// Runs body in a child; its exit status, or -signal when a signal ended it.
template <class Body> int inChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The address space in use now, in bytes.
rlim_t addressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return rlim_t(std::stoull(line.substr(7))) * 1024;
    return 0;
}

// The stacks of the parent's other threads are left to the child for new
// threads; they are taken by threads that wait for the child's end, until a
// new thread needs a stack of its own.
void holdCachedStacks() {
    for (int i = 0; i < 64; ++i) {
        const rlim_t before = addressSpace();
        std::thread([] { pause(); }).detach();
        if (addressSpace() > before + 1024 * 1024)
            return;
    }
}

// A tenth of a second of steady sound.
class Tone final : public mci::Device {
public:
    Tone() : Device(4800) {}

private:
    void moveTo(std::uint64_t) override {}
    void renderSound(float* out, std::size_t frames, bool playing) override {
        for (std::size_t i = 0; playing && i < 2 * frames; ++i)
            out[i] += 0.1f;
    }
};

} // namespace

class TestShortage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { rig.closeAll(); }
    void waveWithoutRoomForItsThread();
    void silentClockWithoutAThread();

private:
    Rig rig;
};

void TestShortage::init() {
    if (SANITIZED)
        QSKIP("the sanitizers need the memory and threads the limits take");
}

void TestShortage::waveWithoutRoomForItsThread() {
    const QString file = rig.path("long.wav");
    QVERIFY(fixtures::writeSine(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 3));
    const int status = inChild([&] {
        // Room for the file's buffers, not for a thread's stack.
        holdCachedStacks();
        const rlim_t limit = addressSpace() + 4 * 1024 * 1024;
        const rlimit as{limit, limit};
        if (setrlimit(RLIMIT_AS, &as) != 0)
            return 90;
        for (int attempt = 0; attempt < 2; ++attempt)
            if (const quint32 code = rig.openWave(file); code != MCIERR_OUT_OF_MEMORY)
                return code == 0 ? 91 : 93;
        quint32 code = 0;
        rig.status("wavefile", "mode", &code);
        return code == MCIERR_INVALID_DEVICE_NAME ? 0 : 92;
    });
    QCOMPARE(status, 0);
    // With the memory it needs, the same file opens.
    QCOMPARE(rig.openWave(file), 0u);
}

void TestShortage::silentClockWithoutAThread() {
    if (geteuid() != 0)
        QSKIP("the limit on threads holds for all of a user's processes; run as root to test");
    const int status = inChild([] {
        // A user with no other process: the output's own thread can be had,
        // the silent clock's cannot.
        constexpr uid_t LONE = 54321;
        const rlimit two{2, 2};
        if (setgid(LONE) != 0 || setuid(LONE) != 0 || setrlimit(RLIMIT_NPROC, &two) != 0)
            return 90;
        mci::UI_THREAD.play();
        mci::Mixer mixer({});
        Tone tone;
        mixer.add(&tone);
        const auto started = std::chrono::steady_clock::now();
        {
            mci::RealtimeOutput output(mixer, std::make_unique<mci::TestOutput>(
                                                  mci::TestOutputOptions{.refuseStart = true}));
            mixer.send(tone, mci::Op::PlayFrom, 0);
            // Only a guard against an end that never comes.
            for (int i = 0; i < 6000 && tone.mode() != mci::Mode::Stopped; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const auto took = std::chrono::steady_clock::now() - started;
        mixer.remove(&tone);
        // It played to its end, in about its own time less the periods
        // rendered ahead.
        if (tone.mode() != mci::Mode::Stopped)
            return 91;
        return took > std::chrono::milliseconds(50) ? 0 : 92;
    });
    QCOMPARE(status, 0);
}

QTEST_APPLESS_MAIN(TestShortage)
#include "tst_shortage.moc"
