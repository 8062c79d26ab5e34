// The sample tune: the committed file is what make_canyon writes, and it
// loops cleanly, so the player's endless repeat has no seam.
#include "support/Generated.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

// The copy in the source tree, found through YRNE_TEST_SOURCE_DIR, which the test run has to set.
QString committedTune() {
    return qEnvironmentVariable("YRNE_TEST_SOURCE_DIR") + "/resources/MEDIA/Canyon.mid";
}

// A file that cannot be opened looks the same as an empty one, so callers have to rule out empty
// data before they trust a comparison.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a loop player cares about in a Standard MIDI File.
struct Smf {
    // Stays -1 when the header is not accepted, so the first check on the format fails.
    int format = -1;
    // Ticks per quarter note; the tick counts below are in this unit.
    int division = 0;
    int tracks = 0;
    std::vector<int> trackEnds;   // tick of each track's end-of-track, -1 if missing
    std::vector<bool> trackNamed; // a name event at tick 0
    std::vector<std::pair<int, std::uint32_t>> tempos; // tick, microseconds per quarter
    std::optional<std::pair<int, int>> meter;          // time signature at tick 0
    int lastNoteOff = 0;
    int notesLeftOpen = 0;
    int eventsAfterEnd = 0;
    std::map<int, int> firstNote;            // channel -> tick of its first note
    std::set<std::pair<int, int>> setAtZero; // (channel, controller) set at tick 0; -1 = program
};

// A cursor over the bytes that remembers failure. Reading past the end yields 0 or nothing and
// clears good for the rest of its life, so the parsing loops test ok() once a round instead of
// after each read.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : data(bytes) {}
    bool atEnd() const { return pos >= data.size(); }
    bool ok() const { return good; }
    // Reads n bytes, highest first: 07 A1 20 gives 500000. With n above 4 the upper bytes would be
    // shifted out.
    std::uint32_t big(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | byte();
        return v;
    }
    // Seven bits per byte, with the top bit saying that more follow: 83 60 gives 3 * 128 + 96 =
    // 480. A number still unfinished after four bytes is an error.
    std::uint32_t varLen() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = byte();
            v = (v << 7) | (b & 0x7Fu);
            if ((b & 0x80) == 0)
                return v;
        }
        good = false;
        return v;
    }
    std::uint8_t byte() {
        if (pos >= data.size()) {
            good = false;
            return 0;
        }
        return static_cast<std::uint8_t>(data[pos++]);
    }
    // A length beyond the data moves to the end as well as clearing good, so nothing is parsed out
    // of the middle of a damaged chunk.
    QByteArray take(qsizetype n) {
        if (n < 0 || pos + n > data.size()) {
            good = false;
            pos = data.size();
            return {};
        }
        const QByteArray out = data.mid(pos, n);
        pos += n;
        return out;
    }

private:
    QByteArray data;
    qsizetype pos = 0;
    bool good = true;
};

// Turns the track's delta times into absolute ticks and adds what it finds to smf. One entry goes
// into trackEnds and one into trackNamed even for a damaged track, so both can be indexed by track
// number.
void readTrack(Smf& smf, const QByteArray& body) {
    Reader r(body);
    std::map<std::pair<int, int>, int> open; // (channel, key) -> sounding count
    int tick = 0;
    int end = -1;
    bool named = false;
    // Kept from event to event, because an event may leave out its status byte and reuse the last
    // one.
    std::uint8_t status = 0;
    while (!r.atEnd() && r.ok()) {
        tick += static_cast<int>(r.varLen());
        // Tested before the event is read, so the end-of-track event does not count itself.
        if (end >= 0)
            ++smf.eventsAfterEnd;
        std::uint8_t b = r.byte();
        if (b == 0xFF) {
            const std::uint8_t type = r.byte();
            const QByteArray m = r.take(r.varLen());
            // Tempo and meter are taken only at their proper length. The meter's second byte is a
            // power of two: 6 and 3 mean 6/8, as 1 << 3 is 8.
            if (type == 0x2F)
                end = tick;
            else if (type == 0x03 && tick == 0)
                named = true;
            else if (type == 0x51 && m.size() == 3)
                smf.tempos.emplace_back(tick, Reader(m).big(3));
            else if (type == 0x58 && m.size() == 4 && tick == 0)
                smf.meter = {static_cast<std::uint8_t>(m[0]), 1 << static_cast<std::uint8_t>(m[1])};
            continue;
        }
        if (b == 0xF0 || b == 0xF7) {
            r.take(r.varLen());
            continue;
        }
        std::uint8_t first;
        // Data bytes have the top bit clear. If it is clear here, the byte is already the event's
        // first data byte, and reading another in its place would shift the rest of the track.
        if (b & 0x80) {
            status = b;
            first = r.byte();
        } else {
            first = b; // running status
        }
        const int kind = status & 0xF0;
        const int channel = status & 0x0F;
        // Program change and channel pressure carry a single data byte; the other channel messages
        // carry two.
        const std::uint8_t second = (kind == 0xC0 || kind == 0xD0) ? 0 : r.byte();
        // A note-on with velocity 0 is a note-off by the MIDI standard and falls through to the
        // next branch.
        if (kind == 0x90 && second > 0) {
            ++open[{channel, first}];
            smf.firstNote.try_emplace(channel, tick);
        } else if (kind == 0x80 || kind == 0x90) {
            // A stray note-off must not push the count below zero, or it would hide a later note
            // left sounding.
            auto& count = open[{channel, first}];
            if (count > 0)
                --count;
            smf.lastNoteOff = std::max(smf.lastNoteOff, tick);
        } else if (tick == 0 && kind == 0xC0) {
            smf.setAtZero.insert({channel, -1});
        } else if (tick == 0 && kind == 0xB0) {
            smf.setAtZero.insert({channel, first});
        }
    }
    // A track that could not be read to its end counts as unclosed, even if an end event was seen.
    if (!r.ok())
        end = -1;
    for (const auto& [note, count] : open)
        smf.notesLeftOpen += count;
    smf.trackEnds.push_back(end);
    smf.trackNamed.push_back(named);
}

// Expects the header chunk first, with its six bytes of data; otherwise the defaults are returned.
// Chunks of another kind than MTrk are skipped by their length.
Smf readSmf(const QByteArray& bytes) {
    Smf smf;
    Reader r(bytes);
    if (r.take(4) != "MThd" || r.big(4) != 6)
        return smf;
    smf.format = static_cast<int>(r.big(2));
    // The number the header claims; trackEnds holds one entry per track really read, and the test
    // compares the two.
    smf.tracks = static_cast<int>(r.big(2));
    smf.division = static_cast<int>(r.big(2));
    while (!r.atEnd() && r.ok()) {
        const QByteArray id = r.take(4);
        const QByteArray body = r.take(r.big(4));
        if (id == "MTrk")
            readTrack(smf, body);
    }
    return smf;
}

} // namespace

// One test holds the committed tune to the generator's output byte for byte; the other parses it
// with readSmf() and checks what a repeat depends on.
class TestCanyon : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this first and skips the other tests if it fails, so a missing tune is
    // reported once, with its path.
    void initTestCase() { QVERIFY2(QFile::exists(committedTune()), qPrintable(committedTune())); }

    void committedFileIsWhatTheGeneratorWrites() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.filePath("Canyon.mid");
        QVERIFY(generate(MAKE_CANYON, out));

        const QByteArray made = readAll(out);
        const QByteArray committed = readAll(committedTune());
        // Without this, two unreadable files would compare as equal.
        QVERIFY(!made.isEmpty());
        QVERIFY2(made == committed, "resources/MEDIA/Canyon.mid is stale: build the "
                                    "update_canyon target and commit the result");
    }

    void tuneLoopsWithoutASeam() {
        const Smf smf = readSmf(readAll(committedTune()));
        QCOMPARE(smf.format, 1);
        QCOMPARE(smf.division, 480);
        QCOMPARE(static_cast<int>(smf.trackEnds.size()), smf.tracks);
        // Together with the count above, this makes front() and the indexing below valid.
        QVERIFY(smf.tracks >= 2);

        // Every track is named, closed, and closes on the same tick.
        const int end = smf.trackEnds.front();
        for (int i = 0; i < smf.tracks; ++i) {
            QVERIFY2(smf.trackNamed[static_cast<std::size_t>(i)], qPrintable(QString::number(i)));
            QCOMPARE(smf.trackEnds[static_cast<std::size_t>(i)], end);
        }
        QCOMPARE(smf.eventsAfterEnd, 0);

        // One tempo for the whole tune, and the end falls on a bar line.
        QCOMPARE(static_cast<int>(smf.tempos.size()), 1);
        QCOMPARE(smf.tempos.front().first, 0);
        QVERIFY(smf.meter.has_value());
        // Ticks in a bar: 480 * 4 * 4 / 4 = 1920 for 4/4, and 480 * 4 * 6 / 8 = 1440 for 6/8.
        // Multiplying first keeps the integer division from losing a remainder.
        const int bar = smf.division * 4 * smf.meter->first / smf.meter->second;
        QVERIFY(end > 0);
        QCOMPARE(end % bar, 0);
        // Ticks to quarters to microseconds to seconds: 57600 ticks are 120 quarters, which at
        // 500000 microseconds last 60 seconds. It holds because the single tempo applies from tick
        // 0.
        const double seconds = double(end) / smf.division * smf.tempos.front().second / 1e6;
        QVERIFY2(seconds >= 30 && seconds <= 60, qPrintable(QString::number(seconds)));

        // Nothing hangs over into the next round.
        QCOMPARE(smf.notesLeftOpen, 0);
        QVERIFY(smf.lastNoteOff <= end);

        // Each round starts from the same sound: every playing channel sets
        // its program, volume, pan and reverb at tick 0.
        QVERIFY(!smf.firstNote.empty());
        for (const auto& [channel, tick] : smf.firstNote) {
            // -1 is the mark readTrack() stores for a program change; the others are controller
            // numbers. Channels count from 0 in the file and from 1 in the failure text.
            for (const int what : {-1, 7, 10, 91})
                QVERIFY2(smf.setAtZero.contains({channel, what}),
                         qPrintable(QStringLiteral("channel %1, %2").arg(channel + 1).arg(what)));
        }
    }
};

// Needs no display, as just files are read and compared.
QTEST_GUILESS_MAIN(TestCanyon)
#include "tst_canyon.moc"
