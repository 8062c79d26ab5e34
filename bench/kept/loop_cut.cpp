// Cuts a loop from a standard MIDI file: its first SECONDS, every note
// still held let go at the cut, written once to ONE and REPEAT times in a
// row to MANY, so that a player that synthesizes every round can play the
// same music as one that loops ONE.
// usage: loop_cut FILE SECONDS REPEAT ONE MANY
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The tick counts from the start of the track instead of from the event before, so loopTrack can
// cut and shift events without re-adding deltas. The bytes carry an explicit status even where the
// file left it out.
struct Event {
    std::uint64_t tick;
    Bytes bytes; // status and data, or FF type length data, or F0/F7 length data
};

// Reading past the end yields zeros instead of running off the buffer, so a truncated track still
// comes to a stop. It holds a reference, so the bytes must outlive it.
struct Reader {
    const Bytes& b;
    std::size_t at;
    std::size_t end;
    bool more() const { return at < end; }
    std::uint8_t byte() { return at < end ? b[at++] : 0; }
    // Seven bits a byte, high group first, the top bit meaning that more follow: 0x83 0x60 gives 3
    // * 128 + 96 = 480. Four bytes at most are taken, so the value fits 28 bits.
    std::uint32_t vlq() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4 && more(); ++i) {
            const std::uint8_t c = byte();
            v = v << 7 | (c & 0x7f);
            if (!(c & 0x80))
                break;
        }
        return v;
    }
};

// The groups come off lowest first and are popped highest first, with the top bit on all but the
// last written: 480 is stacked as 0x60, 0x83 and goes out as 0x83 0x60. Ten slots hold a full
// 64-bit value.
void putVlq(Bytes& out, std::uint64_t v) {
    std::uint8_t stack[10];
    int n = 0;
    stack[n++] = std::uint8_t(v & 0x7f);
    while (v >>= 7)
        stack[n++] = std::uint8_t(0x80 | (v & 0x7f));
    while (n)
        out.push_back(stack[--n]);
}

// The length is counted from the body actually read, so an event shortened by the end of the track
// is still written consistently.
void putVlqBytes(Bytes& out, const Bytes& body) {
    putVlq(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
}

// One track's events, without its end.
std::vector<Event> readTrack(const Bytes& b, std::size_t at, std::size_t end) {
    std::vector<Event> events;
    Reader r{b, at, end};
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    while (r.more()) {
        tick += r.vlq();
        std::uint8_t first = r.byte();
        Event e{tick, {}};
        if (first == 0xff) {
            const std::uint8_t type = r.byte();
            const std::uint32_t len = r.vlq();
            // The end's own tick is dropped with it, since loopTrack places a new end at the cut.
            if (type == 0x2f)
                break;
            e.bytes = {0xff, type};
            Bytes body;
            for (std::uint32_t i = 0; i < len && r.more(); ++i)
                body.push_back(r.byte());
            putVlqBytes(e.bytes, body);
        } else if (first == 0xf0 || first == 0xf7) {
            const std::uint32_t len = r.vlq();
            e.bytes = {first};
            Bytes body;
            for (std::uint32_t i = 0; i < len && r.more(); ++i)
                body.push_back(r.byte());
            putVlqBytes(e.bytes, body);
        } else {
            std::uint8_t data = 0;
            bool haveData = false;
            // Running status: a byte below 0x80 is already the first data byte of an event that
            // shares the previous status. After 90 3C 64, the bytes 3E 64 are stored as 90 3E 64.
            // Without this, repeating events out of their context could attach them to the wrong
            // status.
            if (first < 0x80) {
                data = first;
                haveData = true;
            } else {
                status = first;
            }
            e.bytes = {status};
            const int kind = status & 0xf0;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            const int length = kind == 0xc0 || kind == 0xd0 ? 1 : 2;
            for (int i = 0; i < length; ++i) {
                e.bytes.push_back(haveData ? data : r.byte());
                haveData = false;
            }
        }
        events.push_back(std::move(e));
    }
    return events;
}

struct Song {
    int division = 0;
    std::vector<std::vector<Event>> tracks;
};

bool readSong(const Bytes& b, Song& song) {
    // The size test comes first because the fixed header fields below are indexed without further
    // checks.
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd")
        return false;
    const int tracks = b[10] << 8 | b[11];
    song.division = b[12] << 8 | b[13];
    // With the top bit set the field counts SMPTE frames, for which the tempo arithmetic in tickAt
    // does not hold.
    if (song.division & 0x8000)
        return false;
    // The declared header length is followed, so a longer header is stepped over; the usual 6
    // leads to byte 14.
    std::size_t at = 8 + (std::size_t(b[4]) << 24 | b[5] << 16 | b[6] << 8 | b[7]);
    for (int t = 0; t < tracks && at + 8 <= b.size(); ++t) {
        const std::size_t len =
            std::size_t(b[at + 4]) << 24 | b[at + 5] << 16 | b[at + 6] << 8 | b[at + 7];
        // Clamped to the file, because Reader trusts its end and a chunk may claim more than is
        // there.
        const std::size_t end = std::min(b.size(), at + 8 + len);
        if (std::string(b.begin() + long(at), b.begin() + long(at) + 4) == "MTrk")
            song.tracks.push_back(readTrack(b, at + 8, end));
        at = end;
    }
    return !song.tracks.empty();
}

// The tick nearest to `seconds`, from the tempo changes of every track.
std::uint64_t tickAt(const Song& song, double seconds) {
    // Ordered by tick across the tracks. The entry at 0 is MIDI's default of 500000 microseconds a
    // quarter, and a tempo event at tick 0 replaces it.
    std::map<std::uint64_t, std::uint32_t> tempos{{0, 500000}};
    for (const auto& track : song.tracks)
        for (const Event& e : track)
            if (e.bytes.size() == 6 && e.bytes[0] == 0xff && e.bytes[1] == 0x51)
                tempos[e.tick] = std::uint32_t(e.bytes[3] << 16 | e.bytes[4] << 8 | e.bytes[5]);
    double t = 0;
    auto it = tempos.begin();
    while (true) {
        const auto next = std::next(it);
        const double perTick = double(it->second) / 1e6 / song.division;
        // The last tempo lasts forever, so the walk returns before it can step past the map. At
        // 480 ticks a quarter, with 500000 changing to 250000 at tick 960, 3 seconds passes the
        // first stretch at t = 1 and gives 960 + 2 / (0.25 / 480) = 4800.
        const double until =
            next == tempos.end() ? 1e300 : t + double(next->first - it->first) * perTick;
        if (seconds <= until)
            return it->first + std::uint64_t((seconds - t) / perTick + 0.5);
        t = until;
        it = next;
    }
}

// A track of the song's first `cut` ticks, `repeat` times, notes let go at each cut.
Bytes loopTrack(const std::vector<Event>& events, std::uint64_t cut, int repeat) {
    Bytes body;
    std::uint64_t last = 0;
    // Turns absolute ticks back into deltas. Ticks must not decrease from call to call, as the
    // subtraction is unsigned; last runs on across rounds for that reason.
    auto put = [&](std::uint64_t tick, const Bytes& bytes) {
        putVlq(body, tick - last);
        last = tick;
        body.insert(body.end(), bytes.begin(), bytes.end());
    };
    for (int k = 0; k < repeat; ++k) {
        const std::uint64_t offset = std::uint64_t(k) * cut;
        std::set<std::pair<int, int>> held;
        for (const Event& e : events) {
            // An event exactly at the cut is left out, because that tick is already the start of
            // the next round.
            if (e.tick >= cut)
                break;
            put(offset + e.tick, e.bytes);
            const int kind = e.bytes[0] & 0xf0, ch = e.bytes[0] & 0x0f;
            // A note-on with velocity 0 is a release, so it falls through to the erase below.
            if (kind == 0x90 && e.bytes[2] > 0)
                held.insert({ch, e.bytes[1]});
            else if (kind == 0x80 || kind == 0x90)
                held.erase({ch, e.bytes[1]});
        }
        // These releases share their tick with the next round's first events and must precede
        // them, or they would silence notes just struck again.
        for (const auto& [ch, key] : held)
            put(offset + cut, {std::uint8_t(0x80 | ch), std::uint8_t(key), 0});
    }
    // The end stands at the full length even if the track fell quiet earlier, so rounds keep their
    // length: a cut of 2880 repeated 5 times ends at 14400.
    put(std::uint64_t(repeat) * cut, {0xff, 0x2f, 0x00});
    return body;
}

bool writeSong(const char* path, const Song& song, std::uint64_t cut, int repeat) {
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    out.push_back(std::uint8_t(song.tracks.size() >> 8));
    out.push_back(std::uint8_t(song.tracks.size()));
    out.push_back(std::uint8_t(song.division >> 8));
    out.push_back(std::uint8_t(song.division));
    for (const auto& track : song.tracks) {
        // Built before its chunk header, which needs the finished size as four bytes, high byte
        // first.
        const Bytes body = loopTrack(track, cut, repeat);
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        for (int shift : {24, 16, 8, 0})
            out.push_back(std::uint8_t(body.size() >> shift));
        out.insert(out.end(), body.begin(), body.end());
    }
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(f);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: loop_cut FILE SECONDS REPEAT ONE MANY\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Song song;
    if (!readSong(bytes, song)) {
        std::fprintf(stderr, "loop_cut: %s is not a MIDI file of ticks a quarter\n", argv[1]);
        return 1;
    }
    // Found once and used for both files, so a round lasts the same number of ticks in each.
    const std::uint64_t cut = tickAt(song, std::atof(argv[2]));
    // Text that is not a number reads as 0 and becomes one round.
    const int repeat = std::max(1, std::atoi(argv[3]));
    return writeSong(argv[4], song, cut, 1) && writeSong(argv[5], song, cut, repeat) ? 0 : 1;
}
