// Files that break the rules as files made elsewhere do, in the ways good
// players forgive: each plays its notes at their pitch and their time.
#include "Rig.h"

using namespace platform;

Q_DECLARE_METATYPE(fixtures::Bytes)

namespace {

constexpr double RATE = 48000;
constexpr std::ptrdiff_t WINDOW = 960; // 20 ms
constexpr std::ptrdiff_t STEP = 48;    // 1 ms

// Power at freq of the mono sum over frames from `from` (which may lie
// before the start: silence there), Hann-windowed.
double power(const std::vector<float>& s, std::ptrdiff_t from, std::ptrdiff_t frames, double freq) {
    const double c = 2 * std::cos(2 * M_PI * freq / RATE);
    double s1 = 0, s2 = 0;
    for (std::ptrdiff_t i = 0; i < frames; ++i) {
        const std::ptrdiff_t f = from + i;
        const double x = f < 0 || 2 * std::size_t(f) + 1 >= s.size()
                             ? 0.0
                             : (s[2 * std::size_t(f)] + s[2 * std::size_t(f) + 1]) / 2.0;
        const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(frames));
        const double s0 = x * hann + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

double frequency(std::uint8_t key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// Where a note at freq sets in near frame `near`: the first window whose
// power at freq reaches a quarter of the note's peak.
std::ptrdiff_t onset(const std::vector<float>& s, std::ptrdiff_t near, double freq) {
    double peak = 0;
    const std::ptrdiff_t from = near - 4800, to = near + 9600;
    for (std::ptrdiff_t f = from; f < to; f += STEP)
        peak = std::max(peak, power(s, f, WINDOW, freq));
    for (std::ptrdiff_t f = from; f < to; f += STEP)
        if (power(s, f, WINDOW, freq) >= peak / 4)
            return f;
    return to;
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { rig.closeAll(); }
    void notesSound_data();
    void notesSound();

private:
    Rig rig;
};

void TestRecovery::notesSound_data() {
    QTest::addColumn<fixtures::Bytes>("bytes");
    for (auto& f : fixtures::forgivable())
        QTest::newRow(f.name) << f.bytes;
}

void TestRecovery::notesSound() {
    QFETCH(fixtures::Bytes, bytes);
    const QString file = rig.path("forgiven.mid");
    QVERIFY(fixtures::writeBytes(file, bytes));
    QCOMPARE(rig.openMidi(file), 0u);
    QCOMPARE(rig.status("midifile", "length"), QString("1000"));
    const auto sound = rig.playFromStart("midifile", 48000);
    std::ptrdiff_t at[2];
    for (std::size_t i = 0; i < 2; ++i) {
        const double freq = frequency(fixtures::FORGIVABLE_KEYS[i]);
        at[i] = onset(sound, std::ptrdiff_t(fixtures::FORGIVABLE_STARTS[i] * RATE), freq);
        // The note's own pitch, not a semitone off.
        const double here = power(sound, at[i] + 2400, 4800, freq);
        for (double off : {-1.0, 1.0}) {
            const double there = power(sound, at[i] + 2400, 4800, freq * std::pow(2, off / 12));
            QVERIFY2(here > 20 * there, qPrintable(QString("note %1: %2 at its pitch, %3 a "
                                                           "semitone off")
                                                       .arg(i)
                                                       .arg(here)
                                                       .arg(there)));
        }
    }
    // The first sets in from the first frame (a flute's attack takes some
    // 40 ms to reach half its level), the second half a second later.
    QVERIFY2(at[0] > -WINDOW && at[0] < 2400, qPrintable(QString::number(at[0])));
    QVERIFY2(std::abs(at[1] - at[0] - 24000) <= 480,
             qPrintable(QString("%1 frames apart").arg(at[1] - at[0])));
    rig.send("close midifile");
}

QTEST_APPLESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
