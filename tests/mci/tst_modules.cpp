// What a GS, XG or General MIDI module's own messages make heard, one file
// made here for each kind of message: the pitch of each note (within 10
// cents), the level against the same file without the message, and drum or
// normal part by comparison with the same notes on channel 10.
#include "Rig.h"

#include <cmath>
#include <map>

using namespace platform;
using fixtures::Bytes;
using fixtures::Track;

namespace {

constexpr double RATE = 48000;
constexpr std::uint32_t NOTE_TICKS = 480; // half a second at 120 bpm
constexpr std::uint8_t ORGAN = 16;        // a steady pitch from its first period
constexpr std::uint8_t DRUM_KEYS[] = {36, 38, 42, 49};

// One note in a fixture: the messages before it, then the key.
struct Step {
    std::vector<Bytes> sysexes;
    std::uint8_t key = 60;
    std::uint8_t ch = 0;
};

// A file of steps, each note half a second apart and 0.4 s long, on the
// organ unless program says otherwise, after the setup messages.
Bytes steps(const std::vector<Step>& list, const std::vector<Bytes>& setup = {},
            int program = ORGAN) {
    Track t;
    for (const Bytes& m : setup) {
        if (m[0] >= 0x80 && m[0] < 0xf0)
            m.size() == 2 ? t.event(0, {m[0], m[1]}) : t.event(0, {m[0], m[1], m[2]});
        else
            t.sysex(0, m);
    }
    for (std::uint8_t ch = 0; ch < 16; ++ch)
        if (ch != 9 && program >= 0)
            t.event(0, {std::uint8_t(0xc0 | ch), std::uint8_t(program)});
    std::uint32_t gap = 0;
    for (const Step& s : list) {
        for (const Bytes& m : s.sysexes) {
            if (m[0] >= 0x80 && m[0] < 0xf0)
                m.size() == 2 ? t.event(gap, {m[0], m[1]}) : t.event(gap, {m[0], m[1], m[2]});
            else
                t.sysex(gap, m);
            gap = 0;
        }
        t.event(gap, {std::uint8_t(0x90 | s.ch), s.key, 100});
        t.event(NOTE_TICKS * 4 / 5, {std::uint8_t(0x80 | s.ch), s.key, 0});
        gap = NOTE_TICKS / 5;
    }
    t.end(NOTE_TICKS * 2);
    return fixtures::smf(0, 480, {t});
}

// The frames of note n's steady part.
std::pair<std::size_t, std::size_t> steady(std::size_t n) {
    return {std::size_t((0.5 * double(n) + 0.1) * RATE), std::size_t(0.25 * RATE)};
}

// The fundamental near expected (within four semitones), by autocorrelation
// of the left channel over the note's steady part.
double pitchOf(const std::vector<float>& s, std::size_t n, double expected) {
    const std::size_t from = steady(n).first, length = steady(n).second;
    const auto lagFor = [](double f) { return RATE / f; };
    const int lo = int(std::floor(lagFor(expected * std::pow(2.0, 4 / 12.0))));
    const int hi = int(std::ceil(lagFor(expected / std::pow(2.0, 4 / 12.0))));
    const auto corr = [&](int lag) {
        double sum = 0, e0 = 0, e1 = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            const double a = s[2 * i], b = s[2 * (i + std::size_t(lag))];
            sum += a * b;
            e0 += a * a;
            e1 += b * b;
        }
        return sum / std::sqrt(e0 * e1 + 1e-30);
    };
    int best = lo;
    double bestValue = -2;
    std::vector<double> values(std::size_t(hi - lo + 3));
    for (int lag = lo - 1; lag <= hi + 1; ++lag)
        values[std::size_t(lag - lo + 1)] = corr(lag);
    for (int lag = lo; lag <= hi; ++lag)
        if (const double v = values[std::size_t(lag - lo + 1)]; v > bestValue) {
            bestValue = v;
            best = lag;
        }
    const double a = values[std::size_t(best - lo)], b = values[std::size_t(best - lo + 1)],
                 c = values[std::size_t(best - lo + 2)];
    const double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
    return RATE / (best + shift);
}

double cents(double f, double reference) {
    return 1200 * std::log2(f / reference);
}

Bytes gs(std::uint32_t address, std::initializer_list<std::uint8_t> data) {
    return fixtures::gsData(address, data);
}

const Bytes GS_RESET = gs(0x40007f, {0});
const Bytes XG_ON = {0x43, 0x10, 0x4c, 0x00, 0x00, 0x7e, 0x00};
const Bytes GM_ON = {0x7e, 0x7f, 0x09, 0x01};
const Bytes GM2_ON = {0x7e, 0x7f, 0x09, 0x03};

Bytes masterFine(double c) {
    const int v = int(std::lround(8192 + c * 8192 / 100));
    return {0x7f, 0x7f, 0x04, 0x03, std::uint8_t(v & 127), std::uint8_t(std::min(v >> 7, 127))};
}

Bytes masterCoarse(int semitones) {
    return {0x7f, 0x7f, 0x04, 0x04, 0x00, std::uint8_t(64 + semitones)};
}

// Scale/octave tuning of channel 1 only: one byte a pitch class, or two.
Bytes octaveTuning(bool realtime, bool twoBytes, const std::array<int, 12>& c) {
    Bytes b = {std::uint8_t(realtime ? 0x7f : 0x7e),
               0x7f,
               0x08,
               std::uint8_t(twoBytes ? 9 : 8),
               0x00,
               0x00,
               0x01};
    for (const int x : c) {
        if (twoBytes) {
            const int v = 8192 + x * 8192 / 100;
            b.insert(b.end(), {std::uint8_t(v >> 7), std::uint8_t(v & 127)});
        } else {
            b.push_back(std::uint8_t(64 + x));
        }
    }
    return b;
}

std::vector<Step> notes(std::initializer_list<std::uint8_t> keys, std::uint8_t ch = 0) {
    std::vector<Step> out;
    for (const std::uint8_t k : keys)
        out.push_back({{}, k, ch});
    return out;
}

std::vector<Step> drumNotes(std::uint8_t ch) {
    std::vector<Step> out;
    for (const std::uint8_t k : DRUM_KEYS)
        out.push_back({{}, k, ch});
    return out;
}

} // namespace

// What one fixture must make heard.
struct Heard {
    // Level: the ratio within 10 %; Below, Above: under or over it.
    enum Kind { Pitch, Level, Below, Above, Drums, Normal } kind;
    Bytes file;
    std::vector<double> cents{}; // Pitch: each note's, against its key's plain pitch
    Bytes
        reference{}; // Level, Below, Above: the same without the message; Drums, Normal: the notes
    double ratio = 1;
    // Level, Below, Above: the seconds compared, from the first note's start.
    std::pair<double, double> window{0.1, 0.35};
};
Q_DECLARE_METATYPE(Heard)

class TestModules : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { rig.closeAll(); }
    void heard_data();
    void heard();
    void largerRoomsRingLonger();

private:
    std::vector<float> play(const Bytes& file, double seconds);
    double plainPitch(std::uint8_t key);
    Rig rig;
    std::map<std::uint8_t, double> plain_;
    int files_ = 0;
};

std::vector<float> TestModules::play(const Bytes& file, double seconds) {
    const QString path = rig.path(QStringLiteral("f%1.mid").arg(++files_));
    if (!fixtures::writeBytes(path, file) || rig.openMidi(path) != 0)
        return {};
    rig.render(48000); // the tails of an earlier file die away
    auto sound = rig.playFromStart(QStringLiteral("midifile"), std::size_t(seconds * RATE));
    rig.closeAll();
    return sound;
}

double TestModules::plainPitch(std::uint8_t key) {
    if (!plain_.contains(key)) {
        const auto s = play(steps(notes({key})), 1);
        plain_[key] = pitchOf(s, 0, 440 * std::pow(2.0, (key - 69) / 12.0));
    }
    return plain_[key];
}

void TestModules::heard_data() {
    QTest::addColumn<Heard>("want");
    const std::vector<Bytes> quiet = {{0xb0, 7, 10}, {0xb0, 11, 30}};
    const auto resetRow = [&](const char* name, const Bytes& reset) {
        // A part left nearly silent is heard again after the reset.
        QTest::newRow(name) << Heard{
            Heard::Level, steps({{{reset}, 60, 0}}, quiet), {}, steps({{{reset}, 60, 0}}), 1.0};
    };
    resetRow("GS reset", GS_RESET);
    resetRow("XG System On", XG_ON);
    resetRow("GM System On", GM_ON);
    resetRow("GM2 System On", GM2_ON);

    QTest::newRow("GS rhythm part on part 11")
        << Heard{Heard::Drums,
                 steps(drumNotes(10), {gs(0x401a15, {1})}, -1),
                 {},
                 steps(drumNotes(9), {}, -1)};
    QTest::newRow("GS rhythm part off on part 10")
        << Heard{Heard::Normal,
                 steps(drumNotes(9), {gs(0x401015, {0})}, -1),
                 {},
                 steps(drumNotes(9), {}, -1)};
    QTest::newRow("XG drum kit, bank 127")
        << Heard{Heard::Drums,
                 steps(drumNotes(2), {XG_ON, {0xb2, 0, 127}, {0xc2, 0}}, -1),
                 {},
                 steps(drumNotes(9), {XG_ON}, -1)};
    QTest::newRow("XG SFX kit, bank 126")
        << Heard{Heard::Drums,
                 steps(drumNotes(2), {XG_ON, {0xb2, 0, 126}, {0xc2, 0}}, -1),
                 {},
                 steps(drumNotes(9), {XG_ON}, -1)};
    QTest::newRow("XG part 10 to a normal bank")
        << Heard{Heard::Normal,
                 steps(drumNotes(9), {XG_ON, {0xb9, 0, 0}, {0xc9, 0}}, -1),
                 {},
                 steps(drumNotes(9), {XG_ON}, -1)};
    // TimGM6mb has no bank 64: the SFX voice is the capital tone.
    QTest::newRow("XG SFX voice falls back to the capital tone")
        << Heard{Heard::Level,
                 steps(notes({60}), {XG_ON, {0xb0, 0, 64}}),
                 {},
                 steps(notes({60}), {XG_ON}),
                 1.0};
    QTest::newRow("GM2 rhythm bank 120")
        << Heard{Heard::Drums,
                 steps(drumNotes(3), {GM2_ON, {0xb3, 0, 120}, {0xc3, 0}}, -1),
                 {},
                 steps(drumNotes(9), {GM2_ON}, -1)};

    QTest::newRow("GS master volume") << Heard{Heard::Level,
                                               steps(notes({60}), {gs(0x400004, {64})}),
                                               {},
                                               steps(notes({60})),
                                               64.0 * 64 / (127.0 * 127)};
    QTest::newRow("GM master volume")
        << Heard{Heard::Level,
                 steps(notes({60}), {{0x7f, 0x7f, 0x04, 0x01, 0x00, 0x40}}),
                 {},
                 steps(notes({60})),
                 8192.0 * 8192 / (16383.0 * 16383)};

    QTest::newRow("GS part level") << Heard{Heard::Level,
                                            steps(notes({60}), {gs(0x401119, {50})}),
                                            {},
                                            steps(notes({60})),
                                            50.0 * 50 / (100.0 * 100)};
    QTest::newRow("XG part volume")
        << Heard{Heard::Level,
                 steps(notes({60}), {XG_ON, {0x43, 0x10, 0x4c, 0x08, 0x00, 0x0b, 50}}),
                 {},
                 steps(notes({60}), {XG_ON}),
                 50.0 * 50 / (100.0 * 100)};

    // Part parameters by NRPN and by SysEx, against the same note without.
    const auto nrpn = [](std::uint8_t lsb, std::uint8_t v) {
        return std::vector<Bytes>{{0xb0, 99, 1}, {0xb0, 98, lsb}, {0xb0, 6, v}};
    };
    // The cutoff near a high note's fundamental.
    QTest::newRow("TVF cutoff down by NRPN")
        << Heard{Heard::Below, steps(notes({84}), nrpn(0x20, 0x0e)), {}, steps(notes({84})), 0.5};
    QTest::newRow("TVF cutoff down by GS SysEx") << Heard{
        Heard::Below, steps(notes({84}), {gs(0x401132, {0x0e})}), {}, steps(notes({84})), 0.5};
    QTest::newRow("slow attack by NRPN")
        << Heard{Heard::Below, steps(notes({60}), nrpn(0x63, 0x72)), {}, steps(notes({60})), 0.5,
                 {0.0, 0.05}};
    QTest::newRow("slow attack by GS SysEx") << Heard{
        Heard::Below, steps(notes({60}), {gs(0x401134, {0x72})}), {}, steps(notes({60})), 0.5,
        {0.0, 0.05}};
    QTest::newRow("long release by NRPN") << Heard{
        Heard::Above, steps(notes({60}), nrpn(0x66, 0x72)), {}, steps(notes({60})), 2, {0.45, 0.6}};
    QTest::newRow("an RPN selected after the NRPN takes the data entry") << Heard{
        Heard::Level,
        steps(notes({60}),
              {{0xb0, 99, 1}, {0xb0, 98, 0x63}, {0xb0, 101, 0}, {0xb0, 100, 0}, {0xb0, 6, 2}}),
        {},
        steps(notes({60})),
        1,
        {0.0, 0.05}};

    std::vector<Step> fine;
    for (const double c : {-100.0, -50.0, 0.0, 50.0, 100.0})
        fine.push_back({{masterFine(c)}, 60, 0});
    QTest::newRow("GM master fine tuning")
        << Heard{Heard::Pitch, steps(fine), {-100, -50, 0, 50, 100}};
    std::vector<Step> scale;
    std::vector<double> scaleCents;
    for (const int s : {0, 2, 4, 5, 7, 9, 11, 12}) {
        scale.push_back({{masterCoarse(s)}, 60, 0});
        scaleCents.push_back(100.0 * s);
    }
    QTest::newRow("GM2 master coarse tuning: a C major scale on C4")
        << Heard{Heard::Pitch, steps(scale), scaleCents};
    QTest::newRow("GS master key shift")
        << Heard{Heard::Pitch, steps({{{gs(0x400005, {0x45})}, 60, 0}}), {500}};
    QTest::newRow("GS master tune")
        << Heard{Heard::Pitch, steps({{{gs(0x400000, {0x00, 0x05, 0x0f, 0x04})}, 60, 0}}), {50}};
    QTest::newRow("GS scale tuning of part 1")
        << Heard{Heard::Pitch,
                 steps(notes({60, 62, 64, 71}),
                       {gs(0x401140, {127, 64, 0, 64, 64, 64, 64, 64, 64, 64, 64, 127})}),
                 {63, -64, 64 - 64, 63}};
    QTest::newRow("GS scale tuning key by key")
        << Heard{Heard::Pitch, steps(notes({62}), {gs(0x401142, {20})}), {-44}};
    const std::array<int, 12> octave = {30, 0, -40, 0, 60, 0, 0, 0, 0, 0, 0, 0};
    for (const bool realtime : {false, true})
        for (const bool twoBytes : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("MIDI Tuning Standard octave, %1, %2")
                                         .arg(realtime ? "real time" : "not real time",
                                              twoBytes ? "two bytes" : "one byte")))
                << Heard{Heard::Pitch,
                         steps(notes({60, 62, 64}), {octaveTuning(realtime, twoBytes, octave)}),
                         {30, -40, 60}};
}

void TestModules::heard() {
    QFETCH(Heard, want);
    switch (want.kind) {
    case Heard::Pitch: {
        const auto sound = play(want.file, 0.5 * double(want.cents.size()) + 0.5);
        QVERIFY(!sound.empty());
        std::vector<std::uint8_t> keys;
        {
            // The keys, in the order the file strikes them.
            auto song = platform::mci::parseMidi(want.file, 48000);
            QVERIFY(song);
            for (const auto& e : song->events)
                if ((e.status & 0xf0) == 0x90 && e.data2 > 0)
                    keys.push_back(e.data1);
        }
        QCOMPARE(keys.size(), want.cents.size());
        for (std::size_t n = 0; n < keys.size(); ++n) {
            const double reference = plainPitch(keys[n]);
            const double expected = reference * std::pow(2.0, want.cents[n] / 1200);
            const double off = cents(pitchOf(sound, n, expected), expected);
            QVERIFY2(std::abs(off) < 10,
                     qPrintable(QStringLiteral("note %1: %2 cents off").arg(n).arg(off)));
        }
        return;
    }
    case Heard::Level:
    case Heard::Below:
    case Heard::Above: {
        const auto sound = play(want.file, 1);
        const auto plain = play(want.reference, 1);
        const auto from = std::size_t(want.window.first * RATE);
        const auto length = std::size_t((want.window.second - want.window.first) * RATE);
        const double ratio = rms(sound, from, length) / rms(plain, from, length);
        const bool ok = want.kind == Heard::Level   ? std::abs(ratio / want.ratio - 1) < 0.1
                        : want.kind == Heard::Below ? ratio < want.ratio
                                                    : ratio > want.ratio;
        QVERIFY2(ok, qPrintable(QStringLiteral("level %1 against %2").arg(ratio).arg(want.ratio)));
        return;
    }
    case Heard::Drums:
    case Heard::Normal: {
        const auto sound = play(want.file, 2.5);
        const auto drums = play(want.reference, 2.5);
        const double d = envelopeDistance(drums, sound, std::min(drums.size(), sound.size()) / 2);
        // The same drums differ by the reverb's own modulation, whose phase
        // runs on from file to file (under 0.1); a normal part's notes
        // differ from them by their whole level (some 0.9).
        if (want.kind == Heard::Drums)
            QVERIFY2(d < 0.25, qPrintable(QStringLiteral("%1 from the drums").arg(d)));
        else
            QVERIFY2(d > 0.5, qPrintable(QStringLiteral("%1 from the drums").arg(d)));
        return;
    }
    }
}

void TestModules::largerRoomsRingLonger() {
    // One note with all the reverb it can send, under each GS room and hall;
    // what rings on after it ends, from 0.3 to 1 s after.
    const auto tail = [&](std::initializer_list<Bytes> effects) {
        std::vector<Bytes> setup(effects);
        setup.push_back({0xb0, 91, 127});
        const auto s = play(steps(notes({60}), setup), 1.5);
        return rms(s, std::size_t(0.7 * RATE), std::size_t(0.7 * RATE));
    };
    double last = 0;
    for (const std::uint8_t macro : {0, 1, 2, 3, 4}) { // Room 1 to 3, Hall 1 and 2
        const double t = tail({gs(0x400130, {macro})});
        QVERIFY2(t > last * 1.05,
                 qPrintable(QStringLiteral("macro %1: %2 after %3").arg(macro).arg(t).arg(last)));
        last = t;
    }
    // Without reverb level it does not ring at all.
    const double none = tail({gs(0x400130, {4}), gs(0x400133, {0})});
    QVERIFY2(none < last / 100, qPrintable(QStringLiteral("%1 beside %2").arg(none).arg(last)));
}

QTEST_APPLESS_MAIN(TestModules)
#include "tst_modules.moc"
