// What a device hears, whatever it is like: periods of its own sizes, reads
// that come late, a device that will not start; and the level that leaves.
#include "Rig.h"
#include "platform/mci/output/RealtimeOutput.h"
#include "platform/mci/output/TestOutput.h"

#include <semaphore>

using namespace platform;

namespace {

// A ramp that never repeats within a second, so that a frame lost, doubled
// or out of place shows.
float rampAt(std::uint64_t frame) {
    return float(frame % 48000) / 48000.0f * 0.5f;
}

class Ramp final : public mci::Device {
public:
    explicit Ramp(std::uint64_t length) : Device(length) {}

private:
    void moveTo(std::uint64_t) override {}
    void renderSound(float* out, std::size_t frames, bool playing)
        YRNE_REQUIRES(mci::RENDER_THREAD) override {
        for (std::size_t f = 0; playing && f < frames; ++f) {
            out[2 * f] += rampAt(renderPosition() + f);
            out[2 * f + 1] -= rampAt(renderPosition() + f);
        }
    }
};

// A steady level on the left, its negative on the right.
class Level final : public mci::Device {
public:
    explicit Level(float level) : Device(48000), level_(level) {}

private:
    void moveTo(std::uint64_t) override {}
    void renderSound(float* out, std::size_t frames, bool playing) override {
        for (std::size_t f = 0; playing && f < frames; ++f) {
            out[2 * f] += level_;
            out[2 * f + 1] -= level_;
        }
    }
    float level_;
};

// The first frame at which sound differs from the ramp from its start, or
// frames when none does.
std::size_t firstWrongFrame(const std::vector<float>& sound, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f)
        if (sound[2 * f] != rampAt(f) || sound[2 * f + 1] != -rampAt(f))
            return f;
    return frames;
}

// Reads needed for frames with periods in turn.
std::uint64_t readsFor(std::size_t frames, const std::vector<std::size_t>& periods) {
    std::uint64_t reads = 0;
    for (std::size_t got = 0; got < frames; ++reads)
        got += periods[reads % periods.size()];
    return reads;
}

constexpr std::size_t HEARD = 40000; // frames each case checks

} // namespace

Q_DECLARE_METATYPE(std::vector<std::size_t>)

class TestOutputs : public QObject {
    Q_OBJECT
private slots:
    void devicePeriods_data();
    void handStepped_data() { devicePeriods_data(); }
    void handStepped();
    void onItsOwnThread_data();
    void onItsOwnThread();
    void refusedStartPlaysOnTheSilentClock();
    void gainComesAfterTheLimit_data();
    void gainComesAfterTheLimit();
};

void TestOutputs::devicePeriods_data() {
    QTest::addColumn<std::vector<std::size_t>>("periods");
    QTest::newRow("the output's own") << std::vector<std::size_t>{mci::OUTPUT_PERIOD};
    QTest::newRow("odd: 441") << std::vector<std::size_t>{441};
    QTest::newRow("a frame at a time") << std::vector<std::size_t>{1};
    QTest::newRow("four periods at once") << std::vector<std::size_t>{4 * mci::OUTPUT_PERIOD};
    QTest::newRow("varying") << std::vector<std::size_t>{1000, 7, 2048, 1, 3001, 1023, 1025};
}

// Stepped by hand, through the lookahead as an output reads it.
void TestOutputs::handStepped() {
    QFETCH(std::vector<std::size_t>, periods);
    sendAndRender();
    mci::Mixer mixer({});
    Ramp ramp(48000);
    mixer.add(&ramp);
    mixer.send(ramp, mci::Op::PlayFrom, 0);
    {
        mci::TestOutput out(mixer, {.periods = periods});
        std::vector<float> heard;
        for (std::size_t i = 0; heard.size() < 2 * HEARD; ++i) {
            const auto part = out.pull();
            QCOMPARE(part.size(), 2 * periods[i % periods.size()]);
            heard.insert(heard.end(), part.begin(), part.end());
        }
        QCOMPARE(firstWrongFrame(heard, HEARD), HEARD);
    }
    mixer.remove(&ramp);
}

void TestOutputs::onItsOwnThread_data() {
    QTest::addColumn<std::vector<std::size_t>>("periods");
    QTest::addColumn<std::size_t>("lateEvery");
    QTest::newRow("on time") << std::vector<std::size_t>{mci::OUTPUT_PERIOD} << std::size_t(0);
    QTest::newRow("odd, every third late") << std::vector<std::size_t>{441} << std::size_t(3);
    QTest::newRow("varying, every other late")
        << std::vector<std::size_t>{1000, 7, 2048, 1, 3001} << std::size_t(2);
}

// The device of a real-time output, on a thread of its own: what it hears
// is the ramp, whatever its periods and however late it reads.
void TestOutputs::onItsOwnThread() {
    QFETCH(std::vector<std::size_t>, periods);
    QFETCH(std::size_t, lateEvery);
    mci::UI_THREAD.play();
    mci::Mixer mixer({});
    Ramp ramp(48000);
    mixer.add(&ramp);
    std::vector<float> heard;
    {
        auto device = std::make_unique<mci::TestOutput>(mci::TestOutputOptions{
            .periods = periods,
            .lateEvery = lateEvery,
            .lateBy = std::chrono::milliseconds(30),
            .keep = true,
        });
        mci::TestOutput& out = *device;
        mci::RealtimeOutput output(mixer, std::move(device));
        mixer.send(ramp, mci::Op::PlayFrom, 0);
        QVERIFY(out.waitForReads(readsFor(HEARD, periods)));
        heard = out.heard();
    }
    mixer.remove(&ramp);
    QVERIFY(heard.size() >= 2 * HEARD);
    QCOMPARE(firstWrongFrame(heard, HEARD), HEARD);
}

// A device that will not start leaves the silent clock to keep time: the
// sound plays to its end all the same.
void TestOutputs::refusedStartPlaysOnTheSilentClock() {
    mci::UI_THREAD.play();
    std::counting_semaphore<> ended{0};
    mci::Mixer mixer([&] { ended.release(); });
    Ramp ramp(4800);
    mixer.add(&ramp);
    {
        // Refused, it is put away for the clock.
        mci::RealtimeOutput output(
            mixer, std::make_unique<mci::TestOutput>(mci::TestOutputOptions{.refuseStart = true}));
        mixer.send(ramp, mci::Op::PlayFrom, 0);
        QVERIFY(ended.try_acquire_for(std::chrono::minutes(1)));
    }
    QCOMPARE(ramp.mode(), mci::Mode::Stopped);
    QCOMPARE(ramp.position(), std::uint64_t(4800));
    mixer.remove(&ramp);
}

void TestOutputs::gainComesAfterTheLimit_data() {
    QTest::addColumn<float>("level");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("heard");
    // Over full scale: limited, then made quieter, as what would have been
    // heard is.
    QTest::newRow("loud, quieter") << 3.0f << 0.25f << 0.25f;
    QTest::newRow("loud, full") << 2.0f << 1.0f << 1.0f;
    QTest::newRow("within, quieter") << 0.5f << 0.5f << 0.25f;
    QTest::newRow("silenced") << 3.0f << 0.0f << 0.0f;
}

void TestOutputs::gainComesAfterTheLimit() {
    QFETCH(float, level);
    QFETCH(float, gain);
    QFETCH(float, heard);
    sendAndRender();
    mci::Mixer mixer({});
    mixer.setGain(gain);
    Level sound(level);
    mixer.add(&sound);
    mixer.send(sound, mci::Op::PlayFrom, 0);
    {
        mci::TestOutput out(mixer);
        const auto period = out.pull();
        for (std::size_t f = 0; f < mci::OUTPUT_PERIOD; ++f) {
            QCOMPARE(period[2 * f], heard);
            QCOMPARE(period[2 * f + 1], -heard);
        }
    }
    mixer.remove(&sound);
}

QTEST_APPLESS_MAIN(TestOutputs)
#include "tst_output.moc"
