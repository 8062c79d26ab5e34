// The kept round: from the third round on, a MIDI file plays from the copy
// of its second, and sounds as the synthesizer would have made it; what
// would change the sound goes back to the synthesizer at that very frame.
#include "Rig.h"
#include "fixtures/Likeness.h"
#include "platform/mci/KeptRound.h"

#include <sndfile.h>

using namespace platform;

namespace {

constexpr std::size_t RATE = 48000;

// A loop whose last notes ring across the seam into the next round: an
// organ chord held to the very end, a piano line, a bass, instruments
// without a modulation of their own that would make every round differ; about 2.1 s at 960
// ticks a second (50 frames a tick), its last note `last` ticks long.
fixtures::Bytes acrossTheSeam(std::uint32_t last) {
    fixtures::Track t;
    t.event(0, {0xc0, 0}).event(0, {0xc1, 19}).event(0, {0xc2, 32});
    t.event(0, {0xb1, 91, 80});
    for (std::uint8_t k : {48, 55, 64})
        t.event(0, {0x91, k, 70});
    static const std::uint8_t line[] = {60, 64, 67, 72, 71, 67, 64, 62};
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t key = line[i], bass = std::uint8_t(36 + i / 4 * 7);
        t.event(7, {0x90, key, 100}).event(0, {0x92, bass, 90});
        t.event(233, {0x80, key, 0}).event(0, {0x82, bass, 0});
    }
    // The last piano note is struck just before the end and never let go;
    // the pad lets go at the end.
    t.event(16, {0x90, 76, 110});
    t.event(last, {0x81, 48, 0}).event(0, {0x81, 55, 0}).event(0, {0x81, 64, 0});
    t.end(0);
    return fixtures::smf(0, 480, {t});
}

std::vector<float> round(const std::vector<float>& s, std::size_t k, std::size_t length) {
    return {s.begin() + long(2 * k * length), s.begin() + long(2 * (k + 1) * length)};
}

// Keeping as the environment sets it for the files opened meanwhile.
class KeptCap {
public:
    explicit KeptCap(const char* mib) { qputenv("YRNE_KEPT_ROUND_MIB", mib); }
    ~KeptCap() { qunsetenv("YRNE_KEPT_ROUND_MIB"); }
    KeptCap(const KeptCap&) = delete;
    KeptCap& operator=(const KeptCap&) = delete;
};

bool sameFrames(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace

class TestKept : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { rig.closeAll(); }
    void roundsFromTheCopySoundAsSynthesized_data();
    void roundsFromTheCopySoundAsSynthesized();
    void capDecidesWhatIsKept_data();
    void capDecidesWhatIsKept();
    void haltInsideACopiedRound_data();
    void haltInsideACopiedRound();
    void lateRestartAfterACopiedRound();
    void stopDropsTheCopy();
    void convertedWaveRoundsFromTheCopy_data();
    void convertedWaveRoundsFromTheCopy();

private:
    // Five rounds of file, each restarted at once, with keeping as cap says.
    std::vector<float> fiveRounds(const QString& file, const char* cap);
    Rig rig;
    // Rounds of 102 000 frames, not a whole number of the synthesizer's
    // 64-frame blocks, and of 100 800, a whole number as an 8 s loop is.
    QString loop, onGrid;
    std::size_t length = 0, gridLength = 0;
};

void TestKept::initTestCase() {
    qunsetenv("YRNE_KEPT_ROUND_MIB");
    loop = rig.path("loop.mid");
    onGrid = rig.path("grid.mid");
    QVERIFY(fixtures::writeBytes(loop, acrossTheSeam(104)));
    QVERIFY(fixtures::writeBytes(onGrid, acrossTheSeam(80)));
    for (const auto& [file, frames] : {std::pair{loop, &length}, std::pair{onGrid, &gridLength}}) {
        QCOMPARE(rig.openMidi(file), 0u);
        *frames = std::size_t(rig.status("midifile", "length").toULongLong()) * 48;
        rig.send("close midifile");
    }
    QCOMPARE(length, std::size_t(102000));
    QCOMPARE(gridLength, std::size_t(100800));
}

std::vector<float> TestKept::fiveRounds(const QString& file, const char* cap) {
    const KeptCap keeping(cap);
    if (rig.openMidi(file) != 0)
        return {};
    rig.render(RATE); // the tails of an earlier file die away
    auto sound = rig.loop("midifile", 4);
    rig.pullWhilePlaying("midifile", sound);
    // The end was in what was rendered ahead.
    const auto rest = rig.render(rig.aheadFrames());
    sound.insert(sound.end(), rest.begin(), rest.end());
    rig.send("close midifile");
    return sound;
}

void TestKept::roundsFromTheCopySoundAsSynthesized_data() {
    QTest::addColumn<bool>("whole");
    QTest::addColumn<double>("least");
    QTest::newRow("whole blocks") << true << 0.999;
    // Made again, such rounds differ among themselves by where notes fall
    // on the grid (spectra 0.994 to 0.99999 alike here); the copy is one of them.
    QTest::newRow("not whole blocks") << false << 0.99;
}

void TestKept::roundsFromTheCopySoundAsSynthesized() {
    QFETCH(bool, whole);
    QFETCH(double, least);
    const QString& file = whole ? onGrid : loop;
    const std::size_t n = whole ? gridLength : length;
    const auto kept = fiveRounds(file, "64");
    const auto made = fiveRounds(file, "0");
    QVERIFY(kept.size() >= 2 * 5 * n && made.size() >= 2 * 5 * n);
    // Rounds 3 to 5 are round 2's copy, frame for frame.
    for (std::size_t k : {2, 3, 4})
        QVERIFY2(sameFrames(round(kept, k, n), round(kept, 1, n)),
                 qPrintable(QString("round %1").arg(k + 1)));
    QVERIFY(!sameFrames(round(made, 2, n), round(made, 1, n)));
    // Rounds 3 and 5 sound as the same rounds made again; the last note of
    // each round rings into the next.
    const double spreadDb = fixtures::envelopeMedianDb(round(made, 0, n), round(made, 1, n));
    const double spreadR = fixtures::spectralCorrelation(round(made, 0, n), round(made, 1, n));
    for (std::size_t k : {2, 4}) {
        const auto ours = round(kept, k, n), theirs = round(made, k, n);
        const double db = fixtures::envelopeMedianDb(theirs, ours);
        const double r = fixtures::spectralCorrelation(theirs, ours);
        QVERIFY2(db <= 0.5 && r >= least,
                 qPrintable(QString("round %1: envelope median %2 dB, spectrum r %3 "
                                    "(rounds 1 and 2: %4 dB, r %5)")
                                .arg(k + 1)
                                .arg(db)
                                .arg(r, 0, 'f', 5)
                                .arg(spreadDb)
                                .arg(spreadR, 0, 'f', 5)));
    }
    // The seams are covered whichever way a round is played.
    QVERIFY(longestSilence(kept, n / 2) <= 1);
}

void TestKept::capDecidesWhatIsKept_data() {
    QTest::addColumn<QByteArray>("cap");
    QTest::addColumn<std::uint32_t>("last");
    QTest::addColumn<bool>("keeps");
    // 2.1 s of float stereo is 0.78 MiB, 3.1 s 1.12 MiB.
    QTest::newRow("default") << QByteArray() << 104u << true;
    QTest::newRow("1 MiB") << QByteArray("1") << 104u << true;
    QTest::newRow("1 MiB, a longer round") << QByteArray("1") << 1000u << false;
    QTest::newRow("0: off") << QByteArray("0") << 104u << false;
    QTest::newRow("not a number: the default") << QByteArray("0.5") << 104u << true;
}

void TestKept::capDecidesWhatIsKept() {
    QFETCH(QByteArray, cap);
    QFETCH(std::uint32_t, last);
    QFETCH(bool, keeps);
    const QString file = rig.path(QString("last-%1.mid").arg(last));
    QVERIFY(fixtures::writeBytes(file, acrossTheSeam(last)));
    const std::size_t n = (1936 + last) * 50;
    const auto sound = fiveRounds(file, cap.constData());
    QVERIFY(sound.size() >= 2 * 5 * n);
    QCOMPARE(sameFrames(round(sound, 2, n), round(sound, 1, n)), keeps);
}

void TestKept::haltInsideACopiedRound_data() {
    QTest::addColumn<QString>("halt");
    QTest::newRow("pause") << "pause midifile";
    QTest::newRow("stop") << "stop midifile";
    QTest::newRow("seek") << "seek midifile to 0";
}

void TestKept::haltInsideACopiedRound() {
    QFETCH(QString, halt);
    // Three rounds, the third from the copy or made again; a halt half a
    // second into it, and a second and a half after it.
    std::vector<float> heard[2];
    std::size_t at = 0;
    for (const char* cap : {"64", "0"}) {
        const KeptCap keeping(cap);
        QCOMPARE(rig.openMidi(loop), 0u);
        rig.render(RATE);
        auto& sound = heard[cap[0] == '0'];
        sound = rig.loop("midifile", 2);
        while (sound.size() / 2 < 2 * length + RATE / 2) {
            const auto part = rig.out->pull();
            sound.insert(sound.end(), part.begin(), part.end());
        }
        rig.send(halt);
        at = sound.size() / 2 + rig.aheadFrames();
        const auto after = rig.render(3 * RATE / 2 + rig.aheadFrames());
        sound.insert(sound.end(), after.begin(), after.end());
        // Played on from there, the file sounds as a start there does.
        QVERIFY(rms(rig.playFromStart("midifile", RATE), 0, RATE) > 0.01);
        rig.send("close midifile");
    }
    const auto& ours = heard[0];
    // Up to the halt, round 2's copy.
    QVERIFY(std::equal(ours.begin() + long(2 * 2 * length), ours.begin() + long(2 * at),
                       ours.begin() + long(2 * length)));
    QVERIFY(rms(ours, at - 480, 480) > 0.01);
    // Then the copy fades out; what the synthesizer's effects still hold of
    // the kept round's end is no louder than the release of the round made
    // again, and dies away as it does.
    for (std::size_t from = at + mci::KeptRound::FADE; from < at + RATE; from += RATE / 10) {
        const double level = rms(ours, from, RATE / 10), made = rms(heard[1], from, RATE / 10);
        QVERIFY2(level <= 1.41 * made + 1e-4, qPrintable(QString("%1 s after: %2 against %3")
                                                             .arg(double(from - at) / RATE)
                                                             .arg(level)
                                                             .arg(made)));
    }
    QVERIFY(rms(ours, at + RATE, RATE / 2) < 1e-3);
}

void TestKept::lateRestartAfterACopiedRound() {
    // After a round from the copy, the restart comes a period late: the
    // synthesizer rings on from that round's end, as it does after one it made.
    std::vector<float> gap[2];
    for (const char* cap : {"64", "0"}) {
        const KeptCap keeping(cap);
        QCOMPARE(rig.openMidi(loop), 0u);
        rig.render(RATE);
        auto sound = rig.loop("midifile", 2);
        rig.pullWhilePlaying("midifile", sound);
        // The third round ended in what was rendered ahead; a period of its tail after it.
        auto& g = gap[cap[0] == '0'];
        g = rig.render(2 * PERIOD + rig.aheadFrames());
        g.resize(2 * PERIOD);
        rig.send("close midifile");
    }
    const double ours = rms(gap[0], 0, PERIOD), theirs = rms(gap[1], 0, PERIOD);
    QVERIFY2(theirs > 1e-3 && std::abs(20 * std::log10(ours / theirs)) < 1.0,
             qPrintable(QString("%1 against %2").arg(ours).arg(theirs)));
}

void TestKept::stopDropsTheCopy() {
    // After a stop the copy is gone: the next rounds are made again, and a
    // new copy is kept of the second of them.
    QCOMPARE(rig.openMidi(loop), 0u);
    rig.render(RATE);
    const auto first = rig.loop("midifile", 3);
    rig.send("stop midifile");
    rig.render(RATE);
    const auto again = rig.loop("midifile", 3);
    rig.send("close midifile");
    QVERIFY(first.size() >= 2 * 3 * length && again.size() >= 2 * 3 * length);
    QVERIFY(sameFrames(round(first, 2, length), round(first, 1, length)));
    QVERIFY(sameFrames(round(again, 2, length), round(again, 1, length)));
    QVERIFY(!sameFrames(round(again, 1, length), round(first, 1, length)));
}

void TestKept::convertedWaveRoundsFromTheCopy_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("cap");
    QTest::addColumn<bool>("copied");
    // 2001 frames at 8 kHz are 12 006 output frames: rounds of one length.
    QTest::newRow("8 kHz, whole rounds") << 8000 << QByteArray("64") << true;
    QTest::newRow("8 kHz, keeping off") << 8000 << QByteArray("0") << false;
    // 11 026 frames at 44.1 kHz are 12 001.09: rounds differ by a frame.
    QTest::newRow("44.1 kHz, rounds of two lengths") << 44100 << QByteArray("64") << false;
}

void TestKept::convertedWaveRoundsFromTheCopy() {
    QFETCH(int, rate);
    QFETCH(QByteArray, cap);
    QFETCH(bool, copied);
    const KeptCap keeping(cap.constData());
    // A tone that repeats with the file, so that the loop is one steady tone.
    const std::uint64_t n = std::uint64_t(rate) / 4 + 1;
    const QString file = rig.path(QString("tone-%1.wav").arg(rate));
    QVERIFY(fixtures::writeSine(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, rate, double(n) / rate,
                                128.0 * rate / double(n)));
    QCOMPARE(rig.openWave(file), 0u);
    auto sound = rig.loop("wavefile", 9);
    rig.send("close wavefile");
    // Kept is the first round past the decoded first second; the rounds
    // after the next come from the copy, the same frames again.
    const std::size_t round = std::size_t(n * 48000 / std::uint64_t(rate));
    const std::size_t kept = (RATE + round - 1) / round * round;
    QVERIFY(sound.size() / 2 >= kept + 4 * round);
    const auto at = [&](std::size_t frame) { return sound.begin() + long(2 * frame); };
    const bool same = std::equal(at(kept), at(kept + round), at(kept + 2 * round)) &&
                      std::equal(at(kept), at(kept + round), at(kept + 3 * round));
    QCOMPARE(same, copied);
    // Whichever way, one steady tone: no step larger than the tone's own.
    const double steepest = 0.5 * 2 * M_PI * 128.0 * rate / double(n) / 48000;
    for (std::size_t f = 2000; f < kept + 4 * round; ++f)
        QVERIFY2(std::abs(sound[2 * f] - sound[2 * f - 2]) < 1.02 * steepest,
                 qPrintable(QString("frame %1").arg(f)));
}

QTEST_APPLESS_MAIN(TestKept)
#include "tst_kept.moc"
