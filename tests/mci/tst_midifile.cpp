// Reading MIDI files: timing through the tempo map, the end of the longest
// track, RMID unwrapping, what is forgiven, refusal of what cannot be read,
// and a parse that takes time in proportion to the file.
#include "fixtures/Fixtures.h"
#include "platform/mci/midi/MidiFile.h"

#include <QElapsedTimer>
#include <QTest>
#include <cmath>

using namespace platform::mci;
using fixtures::Bytes;
using fixtures::Track;

// Lets Bytes travel through QVariant, which addColumn and QFETCH rely on. It must stay at global
// scope, outside any namespace.
Q_DECLARE_METATYPE(fixtures::Bytes)

namespace {

constexpr int RATE = 48000;

// Leaves out the fault argument, so a test that needs the reason for a refusal calls parseMidi
// itself, as capAcrossTracks does.
std::optional<MidiSong> parse(const Bytes& b) {
    return parseMidi(b, RATE);
}

// Overwrites four bytes in place, highest first, and never grows the buffer, so at + 4 must not
// exceed b.size().
void putBe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
}

// A track of count notes struck at once, in running status.
Track notes(std::size_t count) {
    // Only the first note carries the status byte 0x90. Each later one is three bytes: delta, key,
    // velocity. Because this note is always written, a count of 0 still gives one note.
    Bytes body = {0x00, 0x90, 60, 100};
    // Starts at 1 for the note already in body. The modulo keeps each key below 0x80, since a
    // higher byte would be read as a status.
    for (std::size_t i = 1; i < count; ++i)
        body.insert(body.end(), {0x00, std::uint8_t(i % 128), 100});
    body.insert(body.end(), {0x00, 0xff, 0x2f, 0x00});
    return Track(std::move(body));
}

} // namespace

// Holds no state between tests. Qt Test runs each slot once for every row added by the slot of the
// same name ending in _data.
class TestMidiFile : public QObject {
    Q_OBJECT
private slots:
    void typeZeroTiming();
    void typeOneMergesTracksAndTempo();
    void runningStatusAndSysex();
    void smpteDivision();
    void trackWithoutEndOfTrack();
    void rmidUnwrapped();
    void forgiven_data();
    void forgiven();
    void manyTracksAndTempos();
    void capAcrossTracks_data();
    void capAcrossTracks();
    void malformed_data();
    void malformed();
};

void TestMidiFile::typeZeroTiming() {
    // 480 ticks a quarter at 120 bpm: 960 ticks a second.
    Track t;
    // Times are deltas from the event before: the release falls at tick 960, frame 48000, and the
    // end at tick 1440, 1.5 s or frame 72000.
    t.event(0, {0x90, 60, 100}).event(960, {0x80, 60, 0}).end(480);
    const auto song = parse(fixtures::smf(0, 480, {t}));
    QVERIFY(song);
    QCOMPARE(song->events.size(), std::size_t(2));
    QCOMPARE(song->events[0].frame, 0u);
    QCOMPARE(song->events[1].frame, std::uint64_t(RATE));
    QCOMPARE(song->events[1].status, std::uint8_t(0x80));
    QCOMPARE(song->endFrame, std::uint64_t(RATE * 3 / 2));
}

void TestMidiFile::typeOneMergesTracksAndTempo() {
    Track conductor;
    conductor.tempo(0, 1000000).tempo(480, 250000).end(0); // 1 s a quarter, then 0.25 s
    Track a;
    a.event(480, {0x91, 62, 90}).end(480); // at 1 s, ends 1.25 s
    Track b;
    // Deltas add up within their own track, while the conductor's tempos apply to all of them. The
    // end is at tick 1920: 480 ticks take 1 s, the other 1440 take 3 quarters of 0.25 s.
    b.event(0, {0xc2, 5}).event(960, {0x92, 64, 90}).end(960); // at 1.25 s, ends 1.75 s
    const auto song = parse(fixtures::smf(1, 480, {conductor, a, b}));
    QVERIFY(song);
    // Two notes and a program change; tempo and end-of-track messages are not counted as events.
    QCOMPARE(song->events.size(), std::size_t(3));
    QCOMPARE(song->events[0].status, std::uint8_t(0xc2));
    QCOMPARE(song->events[1].frame, std::uint64_t(RATE));
    QCOMPARE(song->events[2].frame, std::uint64_t(RATE * 5 / 4));
    QCOMPARE(song->endFrame, std::uint64_t(RATE * 7 / 4));
}

void TestMidiFile::runningStatusAndSysex() {
    Track t;
    // The 0x05 is a length that includes the closing 0xf7. The song is expected to keep only the
    // four bytes between 0xf0 and 0xf7.
    t.event(0, {0xf0, 0x05, 0x7e, 0x7f, 0x09, 0x01, 0xf7}) // GM on
        .event(0, {0x90, 60, 100})
        .event(10, {64, 100}) // running status
        .event(10, {0xff, 0x01, 0x02, 'h', 'i'})
        .event(10, {60, 0})
        .end(0);
    const auto song = parse(fixtures::smf(0, 480, {t}));
    QVERIFY(song);
    QCOMPARE(song->events.size(), std::size_t(4));
    QCOMPARE(song->events[0].status, std::uint8_t(0xf0));
    QCOMPARE(song->sysexOf(song->events[0]).size(), std::size_t(4));
    QCOMPARE(song->sysexBytes.size(), std::size_t(4));
    QCOMPARE(song->events[2].status, std::uint8_t(0x90));
    QCOMPARE(song->events[2].data1, std::uint8_t(64));
    // This note has no status byte of its own and follows a text meta event, so the running status
    // has to outlast the meta event.
    QCOMPARE(song->events[3].data1, std::uint8_t(60));
}

void TestMidiFile::smpteDivision() {
    // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
    Track t;
    t.event(0, {0x90, 60, 100}).end(2000);
    // A negative high byte marks SMPTE timing: 0x100 - 25 is 0xe7, or -25 in two's complement, and
    // the low byte is 40, giving 0xe728.
    const auto song = parse(fixtures::smf(0, (0x100 - 25) << 8 | 40, {t}));
    QVERIFY(song);
    QCOMPARE(song->endFrame, std::uint64_t(2 * RATE));
}

void TestMidiFile::trackWithoutEndOfTrack() {
    Track t;
    t.event(0, {0x90, 60, 100}).event(960, {0x80, 60, 0});
    const auto song = parse(fixtures::smf(0, 480, {t}));
    QVERIFY(song);
    // With no end-of-track message, the song ends at its last event, tick 960.
    QCOMPARE(song->endFrame, std::uint64_t(RATE));
}

void TestMidiFile::rmidUnwrapped() {
    const Bytes plain = fixtures::organChord(1.0);
    const auto a = parse(plain);
    Bytes odd = plain;
    odd.push_back(0); // an odd-sized data chunk takes a pad byte
    const auto b = parse(fixtures::rmid(odd));
    QVERIFY(a && b);
    QCOMPARE(b->events.size(), a->events.size());
    QCOMPARE(b->endFrame, a->endFrame);
    // The unwrapped size must match exactly, so neither RIFF headers nor padding may be left in
    // it.
    QVERIFY(unwrapRmid(fixtures::rmid(plain)).size() == plain.size());
}

void TestMidiFile::forgiven_data() {
    QTest::addColumn<Bytes>("bytes");
    for (auto& f : fixtures::forgivable())
        QTest::newRow(f.name) << f.bytes;
}

void TestMidiFile::forgiven() {
    QFETCH(Bytes, bytes);
    const auto song = parse(bytes);
    QVERIFY(song);
    QCOMPARE(song->endFrame, std::uint64_t(RATE));
    // A note-on with velocity 0 is a release, so only those with a velocity above 0 are collected.
    std::vector<MidiEvent> struck;
    for (const MidiEvent& e : song->events)
        if ((e.status & 0xf0) == 0x90 && e.data2 > 0)
            struck.push_back(e);
    // QCOMPARE leaves the function on failure, which keeps the loop below from indexing past the
    // end of struck.
    QCOMPARE(struck.size(), std::size_t(2));
    for (std::size_t i = 0; i < 2; ++i) {
        QCOMPARE(struck[i].data1, fixtures::FORGIVABLE_KEYS[i]);
        QCOMPARE(struck[i].frame, std::uint64_t(fixtures::FORGIVABLE_STARTS[i] * RATE));
    }
}

void TestMidiFile::manyTracksAndTempos() {
    constexpr int TRACKS = 2000, TEMPOS = 200000;
    const Bytes bytes = fixtures::tempoStorm(TRACKS, TEMPOS);
    QElapsedTimer timer;
    timer.start();
    const auto song = parse(bytes);
    const qint64 ms = timer.elapsed();
    qInfo("%d tracks, %d tempo changes: parsed in %lld ms", TRACKS, TEMPOS, ms);
    QVERIFY(song);
    QCOMPARE(song->events.size(), std::size_t(2 * TRACKS));
    // The last track's note, at tick TRACKS - 1, after ticks at 0.5 and
    // 0.25 s a quarter in turn.
    const int ticks = TRACKS - 1;
    // The divisions are integer ones, made before the scaling: 1999 ticks split into 1000 at 0.5
    // and 999 at 0.25, so 749.75 / 480 s, which is frame 74975.
    const double seconds = ((ticks + 1) / 2 * 0.5 + ticks / 2 * 0.25) / 480.0;
    const MidiEvent& last = song->events[song->events.size() - 2];
    QCOMPARE(last.status & 0xf0, 0x90);
    QCOMPARE(last.frame, std::uint64_t(std::lround(seconds * RATE)));
    QVERIFY2(ms < 10000, "a guard against tracks times tempos, not a measurement");
}

void TestMidiFile::capAcrossTracks_data() {
    // Large enough that the tracks are counted side by side.
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<bool>("tooMany");
    const std::size_t half = MIDI_EVENT_CAP / 2;
    Track noStatus;
    noStatus.event(0, {60, 100}).end(0);
    QTest::newRow("halves at the cap")
        << fixtures::smf(1, 480, {notes(half), notes(half)}) << true << false;
    QTest::newRow("halves over the cap")
        << fixtures::smf(1, 480, {notes(half), notes(half + 1)}) << false << true;
    // The first faulty track in file order decides the fault reported, whichever count finishes
    // first. Here that is the track without a status, so the fault must not be TooManyEvents; the
    // next row swaps the two.
    QTest::newRow("malformed before a crowd")
        << fixtures::smf(1, 480, {noStatus, notes(MIDI_EVENT_CAP + 1)}) << false << false;
    QTest::newRow("crowd before malformed")
        << fixtures::smf(1, 480, {notes(MIDI_EVENT_CAP + 1), noStatus}) << false << true;
}

void TestMidiFile::capAcrossTracks() {
    QFETCH(Bytes, bytes);
    QFETCH(bool, plays);
    QFETCH(bool, tooMany);
    MediaFault fault;
    const auto song = parseMidi(bytes, RATE, &fault);
    QCOMPARE(bool(song), plays);
    QCOMPARE(fault.kind == FaultKind::TooManyEvents, tooMany);
    if (song)
        QCOMPARE(song->events.size(), std::size_t(MIDI_EVENT_CAP));
}

void TestMidiFile::malformed_data() {
    QTest::addColumn<Bytes>("bytes");
    const Bytes good = fixtures::organChord(1.0);
    const Bytes wave = [] {
        Bytes b = fixtures::rmid(fixtures::organChord(1.0));
        std::copy_n("WAVE", 4, b.begin() + 8);
        return b;
    }();

    QTest::newRow("empty") << Bytes{};
    QTest::newRow("header only") << Bytes(good.begin(), good.begin() + 14);
    // The track chunk starts at 14 and its length field at 18, so this cut leaves two of the four
    // length bytes.
    QTest::newRow("cut in a track header") << Bytes(good.begin(), good.begin() + 20);
    QTest::newRow("random") << [] {
        Bytes b(4096);
        // The fixed seed gives the same bytes on every run.
        std::uint32_t x = 12345;
        for (auto& v : b)
            v = std::uint8_t((x = x * 1103515245 + 12345) >> 16);
        return b;
    }();
    QTest::newRow("riff wave") << wave;
    Bytes hugeHeader = good;
    putBe32(hugeHeader, 4, 0x7fffffff);
    QTest::newRow("absurd header size") << hugeHeader;
    Bytes noData = fixtures::rmid(good);
    std::copy_n("INFO", 4, noData.begin() + 12);
    QTest::newRow("rmid without data") << noData;
    Bytes noTrack = good;
    std::copy_n("XTrk", 4, noTrack.begin() + 14);
    QTest::newRow("no track chunk") << noTrack;
    Bytes type3 = good;
    // The type is a big-endian 16-bit number at offset 8, so its low byte is at 9.
    type3[9] = 3;
    QTest::newRow("type 3") << type3;
    Track noStatus;
    noStatus.event(0, {60, 100}).end(0);
    QTest::newRow("data without status") << fixtures::smf(0, 480, {noStatus});
    Track longVlq;
    longVlq.event(0, {0x90, 60, 100});
    // A delta may take at most four bytes; here four continuation bytes are followed by a fifth.
    QTest::newRow("five-byte delta") << [&] {
        Bytes b = fixtures::smf(0, 480, {longVlq});
        const Bytes tail{0xff, 0xff, 0xff, 0xff, 0x7f, 0x80, 60, 0};
        b.insert(b.end(), tail.begin(), tail.end());
        // The track's length must be rewritten to take in the tail. Otherwise the long delta would
        // lie outside the track and not be read as part of it.
        putBe32(b, 18, std::uint32_t(b.size() - 22));
        return b;
    }();
    QTest::newRow("zero division") << fixtures::smf(0, 0, {Track().end(10)});
    // At one tick a quarter and the default 0.5 s, each largest possible delta lasts over four
    // years, and there are 400 of them.
    QTest::newRow("ages long") << [] {
        Track t;
        for (int i = 0; i < 400; ++i)
            t.event(0x0fffffff, {0x90, 60, 0});
        t.tempo(0, 0xffffff).event(0x0fffffff, {0x90, 60, 0}).end(0x0fffffff);
        return fixtures::smf(0, 1, {t});
    }();
    Track typeTwoLong; // each sequence under a day, together over one
    typeTwoLong.tempo(0, 0xffffff);
    // Three deltas make 5100 ticks of about 16.78 s, some 85,564 s against the 86,400 of a day.
    // Eight such sequences come to nearly eight days, so the limit must apply to their sum.
    for (int i = 0; i < 3; ++i)
        typeTwoLong.event(1700, {0x90, 60, 0});
    QTest::newRow("type 2 ages long") << fixtures::smf(2, 1, std::vector<Track>(8, typeTwoLong));
}

void TestMidiFile::malformed() {
    QFETCH(Bytes, bytes);
    // Checks only that nothing is returned, not which fault is given.
    QVERIFY(!parse(bytes));
}

QTEST_APPLESS_MAIN(TestMidiFile)
#include "tst_midifile.moc"
