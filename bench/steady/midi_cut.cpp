// The files the steady-state benchmark plays and renders:
//   midi_cut length FILE            prints the file's length in seconds
//   midi_cut cut FILE SECONDS OUT   writes its first SECONDS to OUT, every
//                                   track ended there
//   midi_cut ensemble SECONDS OUT   writes a dense eight-part piece made by code
// A cut lets FluidSynth's offline render stop where a stretch of real-time
// play ends. Only tick-based files; a file it cannot read gives code 1.
#include "fixtures/Fixtures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The offsets index the buffer the song was read from, so a Song is only usable together with
// those same Bytes; cut() copies event bytes straight out of them.
struct Event {
    std::uint64_t tick;
    std::size_t begin, end; // the event's bytes after its delta time
};
struct Track {
    std::size_t begin, end; // its data
    std::vector<Event> events;
};
struct Song {
    int format = 0, division = 0;
    std::vector<Track> tracks;
    // Tempo changes of every track are merged here, since they apply to the whole song; of two at
    // one tick, the one read last stays.
    std::map<std::uint64_t, std::uint32_t> tempos; // tick -> microseconds a quarter
};

// Big-endian number of n bytes, at most 4. It checks no bounds, so callers make sure that at + n
// lies within b.
std::uint32_t be(const Bytes& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | b[at + std::size_t(i)];
    return v;
}

// Reads a variable-length quantity, seven bits a byte, and leaves at just past it: 0x83 0x60 gives
// 3 * 128 + 96 = 480. Gives nullopt when the data ends first or a fourth byte still has its high
// bit set.
std::optional<std::uint32_t> vlq(const Bytes& b, std::size_t& at, std::size_t end) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4 && at < end; ++i) {
        const std::uint8_t c = b[at++];
        v = v << 7 | (c & 0x7f);
        if (!(c & 0x80))
            return v;
    }
    return std::nullopt;
}

// Splits a track into events at absolute ticks, and collects its tempo changes into song. False
// means the data broke off inside an event or began with a data byte before any status. Data that
// ends between two events is accepted without an end-of-track event.
bool readTrack(const Bytes& b, Track& t, Song& song) {
    std::size_t at = t.begin;
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    while (at < t.end) {
        const auto delta = vlq(b, at, t.end);
        if (!delta || at >= t.end)
            return false;
        tick += *delta;
        const std::size_t begin = at;
        if (b[at] == 0xff || b[at] == 0xf0 || b[at] == 0xf7) {
            const std::uint8_t kind = b[at];
            const std::uint8_t type = kind == 0xff && at + 1 < t.end ? b[at + 1] : 0;
            // A meta event has a type byte before its length, a SysEx does not. If this steps past
            // t.end, vlq() fails first, so the subtraction below cannot wrap.
            at += kind == 0xff ? 2 : 1;
            const auto length = vlq(b, at, t.end);
            if (!length || *length > t.end - at)
                return false;
            if (kind == 0xff && type == 0x51 && *length == 3)
                song.tempos[tick] = be(b, at, 3);
            at += *length;
            if (kind == 0xff && type == 0x2f) {
                t.events.push_back({tick, begin, at});
                return true;
            }
        } else {
            // Without a new status byte the event runs on the last one (running status), and its
            // stored bytes then begin with data.
            if (b[at] & 0x80)
                status = b[at++];
            if (!(status & 0x80))
                return false;
            const int high = status & 0xf0;
            // Program change and channel pressure carry one data byte, the others two.
            at += high == 0xc0 || high == 0xd0 ? 1 : 2;
            if (at > t.end)
                return false;
        }
        t.events.push_back({tick, begin, at});
    }
    return true;
}

std::optional<Song> read(const Bytes& b) {
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0)
        return std::nullopt;
    Song song;
    song.format = int(be(b, 8, 2));
    song.division = int(be(b, 12, 2));
    // The high bit marks SMPTE time, which has no ticks per quarter; zero would make seconds()
    // divide by zero.
    if (song.division == 0 || song.division & 0x8000)
        return std::nullopt;
    std::size_t at = 8 + be(b, 4, 4);
    const std::size_t count = be(b, 10, 2);
    for (std::size_t i = 0; i < count && at + 8 <= b.size(); ++i) {
        const std::size_t length = be(b, at + 4, 4);
        // The loop condition guarantees at + 8 <= b.size(), so this cannot wrap, and a track that
        // passes lies wholly inside b.
        if (length > b.size() - at - 8)
            return std::nullopt;
        if (std::memcmp(b.data() + at, "MTrk", 4) == 0) {
            Track t{at + 8, at + 8 + length, {}};
            if (!readTrack(b, t, song))
                return std::nullopt;
            song.tracks.push_back(std::move(t));
        }
        at += 8 + length;
    }
    return song;
}

// Adds up the stretches between tempo changes, starting from the default 500000 us a quarter. With
// division 480 and a change to 250000 at tick 480, tick 960 is at 0.5 + 0.25 = 0.75 s.
double seconds(const Song& song, std::uint64_t tick) {
    double s = 0;
    std::uint64_t at = 0;
    std::uint32_t tempo = 500000;
    for (const auto& [t, us] : song.tempos) {
        if (t >= tick)
            break;
        s += double(t - at) * tempo / 1e6 / song.division;
        at = t;
        tempo = us;
    }
    return s + double(tick - at) * tempo / 1e6 / song.division;
}

// The first tick at or after limit seconds: hi doubles until it is late enough, then a binary
// search narrows down. This relies on seconds() never falling as ticks grow. At division 480 and
// the default tempo, 1.0 s stops hi at 1024 and gives 960.
std::uint64_t tickAt(const Song& song, double limit) {
    std::uint64_t lo = 0, hi = 1;
    while (seconds(song, hi) < limit)
        hi *= 2;
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (seconds(song, mid) < limit)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void put(Bytes& out, std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// The inverse of vlq(): the groups come out lowest first, so they are written backwards, all but
// the last with the high bit set. 480 is stored as 0x60, 3 and written as 0x83 0x60. Ten bytes
// hold any 64-bit value.
void putVlq(Bytes& out, std::uint64_t v) {
    std::uint8_t tmp[10];
    int n = 0;
    do {
        tmp[n++] = std::uint8_t(v & 0x7f);
        v >>= 7;
    } while (v);
    while (n-- > 0)
        out.push_back(std::uint8_t(tmp[n] | (n ? 0x80 : 0)));
}

// Every event before end, then the end of each track at end. FluidSynth's
// player plays on while voices sound: the first track silences every channel
// at end (all sound off), so that a render stops there.
Bytes cut(const Bytes& b, const Song& song, std::uint64_t end) {
    Bytes out(b.begin(), b.begin() + 14);
    for (const Track& t : song.tracks) {
        const bool first = &t == &song.tracks.front();
        Bytes data;
        std::uint64_t last = 0;
        for (const Event& e : t.events) {
            const bool isEnd = e.end - e.begin >= 2 && b[e.begin] == 0xff && b[e.begin + 1] == 0x2f;
            // Events are in tick order, so nothing after this one can belong. The copied events
            // are an unbroken run from the track's start, which keeps running status valid.
            if (e.tick >= end || isEnd)
                break;
            putVlq(data, e.tick - last);
            data.insert(data.end(), b.begin() + std::ptrdiff_t(e.begin),
                        b.begin() + std::ptrdiff_t(e.end));
            last = e.tick;
        }
        // This is the delta time of whichever event comes next: the first all sound off, or the
        // end of track.
        putVlq(data, end - last);
        // The last 0 of each group is the delta time of the event after it, so all sixteen
        // messages and the end of track fall on the same tick.
        for (int ch = 0; first && ch < 16; ++ch)
            data.insert(data.end(), {std::uint8_t(0xb0 | ch), 120, 0, 0});
        data.insert(data.end(), {0xff, 0x2f, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        put(out, std::uint32_t(data.size()), 4);
        out.insert(out.end(), data.begin(), data.end());
    }
    // The copied header may count chunks that read() did not keep as tracks, so the number
    // actually written replaces it.
    out[10] = std::uint8_t(song.tracks.size() >> 8);
    out[11] = std::uint8_t(song.tracks.size());
    return out;
}

std::optional<Bytes> load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool save(const char* path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "ensemble" && argc == 4)
        return save(argv[3], fixtures::ensemble(std::atof(argv[2]))) ? 0 : 1;
    if ((command == "length" && argc == 3) || (command == "cut" && argc == 5)) {
        const auto bytes = load(argv[2]);
        // A file that cannot be opened and one that cannot be parsed both end up as an empty song.
        const auto song = bytes ? read(*bytes) : std::nullopt;
        if (!song) {
            std::fprintf(stderr, "midi_cut: cannot read %s\n", argv[2]);
            return 1;
        }
        if (command == "cut")
            return save(argv[4], cut(*bytes, *song, tickAt(*song, std::atof(argv[3])))) ? 0 : 1;
        // The length runs to the last event of the longest track. End-of-track events are stored
        // too, so silence before them counts.
        std::uint64_t end = 0;
        for (const Track& t : song->tracks)
            if (!t.events.empty())
                end = std::max(end, t.events.back().tick);
        std::printf("%.2f\n", seconds(*song, end));
        return 0;
    }
    std::fprintf(stderr, "usage: midi_cut length FILE | cut FILE SECONDS OUT | ensemble SECONDS "
                         "OUT\n");
    return 2;
}
