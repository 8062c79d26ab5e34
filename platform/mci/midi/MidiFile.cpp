#include "platform/mci/midi/MidiFile.h"

#include "platform/runtime/ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace platform::mci {
namespace {

// Longer songs than this are refused rather than timed in absurd numbers.
constexpr double MAX_SECONDS = 24.0 * 3600.0;

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 |
           std::uint32_t(p[0]);
}

bool tagIs(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// Data bytes a system message carries that has no business in a file.
int systemDataBytes(std::uint8_t status) {
    switch (status) {
    case 0xf1: // time code quarter frame
    case 0xf3: // song select
        return 1;
    case 0xf2: // song position
        return 2;
    default: // f4-f6 and the real-time bytes f8-fe stand alone
        return 0;
    }
}

int channelDataBytes(std::uint8_t status) {
    const int kind = status & 0xf0;
    return (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
}

// One MTrk chunk, read event by event. A track ends at its end-of-track
// event or where its data runs out, even inside an event; it is malformed
// only where the bytes cannot be read as MIDI at all.
class TrackReader {
public:
    enum class Kind : std::uint8_t { Channel, Sysex, Tempo };
    struct Item {
        Kind kind = Kind::Channel;
        MidiEvent event;                     // Channel
        std::span<const std::uint8_t> sysex; // Sysex: its body, without f0 and f7
        std::uint32_t usPerQuarter = 0;      // Tempo
    };

    explicit TrackReader(std::span<const std::uint8_t> data) : data_(data) {}
    // The next event into item; false at the end of the track.
    bool next(Item& item);
    std::uint64_t tick() const { return tick_; } // of the last event read, or of the end
    // Why the bytes cannot be read as MIDI, and at which byte of the track;
    // null when they can.
    const char* malformed() const { return malformed_; }
    std::size_t malformedAt() const { return malformedAt_; }

private:
    bool byte(std::uint8_t& b) {
        if (pos_ >= data_.size())
            return false;
        b = data_[pos_++];
        return true;
    }
    // A variable-length quantity: at most four bytes.
    bool vlq(std::uint32_t& v) {
        v = 0;
        const std::size_t at = pos_;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b))
                return false;
            v = v << 7 | (b & 0x7f);
            if (!(b & 0x80))
                return true;
        }
        fail("a variable-length number over four bytes", at);
        return false;
    }
    void fail(const char* why, std::size_t at) {
        malformed_ = why;
        malformedAt_ = at;
    }
    bool take(std::size_t n, std::span<const std::uint8_t>& out) {
        if (n > data_.size() - pos_)
            return false;
        out = data_.subspan(pos_, n);
        pos_ += n;
        return true;
    }
    // Passes over up to n data bytes of a system message.
    void skipData(int n) {
        for (; n > 0 && pos_ < data_.size() && data_[pos_] < 0x80; --n)
            ++pos_;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::uint64_t tick_ = 0;
    std::uint8_t running_ = 0;
    bool ended_ = false;
    const char* malformed_ = nullptr;
    std::size_t malformedAt_ = 0;
};

bool TrackReader::next(Item& item) {
    while (!ended_) {
        ended_ = true; // until an event has been read whole
        std::uint32_t delta = 0;
        std::uint8_t first = 0;
        if (!vlq(delta))
            return false;
        tick_ += delta;
        if (!byte(first))
            return false;
        if (first == 0xff) {
            std::uint8_t type = 0;
            std::uint32_t len = 0;
            std::span<const std::uint8_t> body;
            if (!byte(type) || !vlq(len) || !take(len, body) || type == 0x2f)
                return false;
            ended_ = false;
            if (type == 0x51 && len >= 3) {
                item.kind = Kind::Tempo;
                const std::uint32_t us =
                    std::uint32_t(body[0]) << 16 | std::uint32_t(body[1]) << 8 | body[2];
                item.usPerQuarter = std::max<std::uint32_t>(us, 1);
                return true;
            }
            continue;
        }
        if (first == 0xf0 || first == 0xf7) {
            std::uint32_t len = 0;
            std::span<const std::uint8_t> body;
            if (!vlq(len) || !take(len, body))
                return false;
            ended_ = false;
            if (first == 0xf7)
                continue; // escaped bytes for a port; nothing to play
            if (!body.empty() && body.back() == 0xf7)
                body = body.first(body.size() - 1);
            item.kind = Kind::Sysex;
            item.sysex = body;
            return true;
        }
        if (first > 0xf0) {
            // A system message sent to a port, not a file's event: passed
            // over with its data, and running status goes on.
            skipData(systemDataBytes(first));
            ended_ = false;
            continue;
        }
        std::uint8_t d1 = first;
        if (first & 0x80) {
            running_ = first;
            if (!byte(d1))
                return false;
        } else if (!running_) {
            fail("a data byte with no status before it", pos_ - 1);
            return false;
        }
        std::uint8_t d2 = 0;
        if (channelDataBytes(running_) == 2 && !byte(d2))
            return false;
        ended_ = false;
        item.kind = Kind::Channel;
        item.event = MidiEvent{};
        item.event.status = running_;
        item.event.data1 = d1 & 0x7f;
        item.event.data2 = d2 & 0x7f;
        return true;
    }
    return false;
}

// Turns ticks into seconds, following tempo changes as they come (or at a
// fixed SMPTE rate). Ticks and tempo changes must come in tick order.
class Clock {
public:
    explicit Clock(std::uint16_t division) {
        if (division & 0x8000) {
            const int fps = -int(std::int8_t(division >> 8));
            const double rate = fps == 29 ? 29.97 : double(fps);
            smpte_ = true;
            perTick_ = 1.0 / (rate * double(division & 0xff));
        } else {
            ppq_ = division;
            perTick_ = 0.5 / double(ppq_); // 120 beats a minute until told otherwise
        }
    }
    bool valid() const { return std::isfinite(perTick_) && perTick_ > 0; }
    double seconds(std::uint64_t tick) const { return base_ + perTick_ * double(tick - baseTick_); }
    void tempo(std::uint64_t tick, std::uint32_t usPerQuarter) {
        if (smpte_)
            return;
        base_ = seconds(tick);
        baseTick_ = tick;
        perTick_ = double(usPerQuarter) / 1e6 / double(ppq_);
    }

private:
    std::uint32_t ppq_ = 0;
    bool smpte_ = false;
    double perTick_ = 0; // seconds
    std::uint64_t baseTick_ = 0;
    double base_ = 0;
};

// A long song's events fill tens of megabytes: their pages are made in one
// call rather than in thousands of faults while they are written. Only
// advice, where the system takes it.
void populate(const void* data, std::size_t bytes) {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

struct Counts {
    std::uint64_t all = 0; // tempo changes included, against the cap
    std::uint64_t stored = 0, sysexes = 0, sysexBytes = 0;
};

struct TrackCount {
    Counts counts;
    std::uint64_t endTick = 0;
    const char* malformed = nullptr;
    std::size_t malformedAt = 0; // in the track
};

// One track's counts, read no further than past the cap.
TrackCount countTrack(std::span<const std::uint8_t> track) {
    TrackCount t;
    TrackReader reader(track);
    TrackReader::Item item;
    while (reader.next(item)) {
        if (++t.counts.all > MIDI_EVENT_CAP)
            return t;
        if (item.kind == TrackReader::Kind::Tempo)
            continue;
        ++t.counts.stored;
        if (item.kind == TrackReader::Kind::Sysex) {
            ++t.counts.sysexes;
            t.counts.sysexBytes += item.sysex.size();
        }
    }
    t.malformed = reader.malformed();
    t.malformedAt = reader.malformedAt();
    t.endTick = reader.tick();
    return t;
}

// Below this many bytes of tracks a thread costs more than it saves.
constexpr std::size_t COUNT_ASIDE_BYTES = 1 << 20;
constexpr unsigned COUNT_THREADS = 4;

// The tracks are counted side by side on a few threads where the file is
// large and threads can be had; else on this one alone.
std::vector<TrackCount> countTracks(std::span<const std::span<const std::uint8_t>> tracks) {
    std::vector<TrackCount> out(tracks.size());
    std::atomic<std::size_t> nextTrack{0};
    const auto work = [&] {
        for (std::size_t i;
             (i = nextTrack.fetch_add(1, std::memory_order_relaxed)) < tracks.size();)
            out[i] = countTrack(tracks[i]);
    };
    std::size_t bytes = 0;
    for (const auto track : tracks)
        bytes += track.size();
    const std::size_t helpers =
        bytes < COUNT_ASIDE_BYTES
            ? 0
            : std::min<std::size_t>(
                  tracks.size() - 1,
                  std::min(std::max(std::thread::hardware_concurrency(), 1u), COUNT_THREADS) - 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    // Fewer helpers, or none: this thread takes what is left.
    for (std::size_t i = 0; i < helpers; ++i)
        if (!startThreadOr([&] { threads.emplace_back(work); }, [] {}))
            break;
    work();
    for (std::thread& t : threads)
        t.join();
    return out;
}

constexpr std::size_t POPULATE_ASIDE_BYTES = 4 << 20;

// Builds the song from the tracks' items, each at its time in seconds.
class SongBuilder {
public:
    SongBuilder(const Counts& counts, int sampleRate) : rate_(sampleRate) {
        song_.events.reserve(std::size_t(counts.stored));
        populateAside(song_.events.data(), song_.events.capacity() * sizeof(MidiEvent));
        song_.sysexes.reserve(std::size_t(counts.sysexes));
        song_.sysexBytes.reserve(std::size_t(counts.sysexBytes));
    }
    // False when the time lies past the longest song there may be.
    bool add(double seconds, const TrackReader::Item& item) {
        if (!(seconds <= MAX_SECONDS))
            return false;
        MidiEvent e = item.event;
        if (item.kind == TrackReader::Kind::Sysex) {
            e = MidiEvent{};
            e.status = 0xf0;
            e.sysex = std::uint32_t(song_.sysexes.size());
            song_.sysexes.push_back(
                {std::uint32_t(song_.sysexBytes.size()), std::uint32_t(item.sysex.size())});
            song_.sysexBytes.insert(song_.sysexBytes.end(), item.sysex.begin(), item.sysex.end());
        }
        e.frame = frame(seconds);
        song_.events.push_back(e);
        return true;
    }
    std::optional<MidiSong> finish(double endSeconds) {
        if (populating_.joinable())
            populating_.join();
        if (!(endSeconds <= MAX_SECONDS))
            return std::nullopt;
        song_.endFrame = frame(endSeconds);
        return std::move(song_);
    }

private:
    // The pages of a large song are made on a thread of their own, ahead of
    // the events written into them; here where no thread can be had.
    void populateAside(const void* data, std::size_t bytes) {
        const auto task = [data, bytes] { populate(data, bytes); };
        if (bytes < POPULATE_ASIDE_BYTES)
            task();
        else
            startThreadOr([&] { populating_ = std::jthread(task); }, task);
    }
    std::uint64_t frame(double seconds) const { return std::uint64_t(seconds * rate_ + 0.5); }
    int rate_;
    MidiSong song_;
    std::jthread populating_; // joined before song_ goes
};

// Types 0 and 1: the tracks play together. They are merged in tick order,
// each already in order, and one clock follows the tempo changes of all.
std::optional<MidiSong> playTogether(std::span<const std::span<const std::uint8_t>> tracks,
                                     std::uint64_t endTick, Clock clock, SongBuilder& song) {
    struct Cursor {
        TrackReader reader;
        TrackReader::Item item;
    };
    std::vector<Cursor> cursors;
    cursors.reserve(tracks.size());
    for (const auto track : tracks)
        cursors.push_back({TrackReader(track), {}});
    // A heap of the tracks by their next event's tick, the earlier track
    // first within a tick. The track at the top is read on, and its new
    // entry, kept in registers, goes down the hole it leaves: most often it
    // stays at the top, as a track's events come in runs at one tick.
    struct Due {
        std::uint64_t tick;
        std::size_t track;
    };
    // Without branches: which track comes next is as good as random.
    const auto later = [](const Due& a, const Due& b) {
        return (a.tick > b.tick) | ((a.tick == b.tick) & (a.track > b.track));
    };
    std::vector<Due> due;
    due.reserve(cursors.size());
    for (std::size_t i = 0; i < cursors.size(); ++i)
        if (cursors[i].reader.next(cursors[i].item))
            due.push_back({cursors[i].reader.tick(), i});
    std::make_heap(due.begin(), due.end(), later);
    const auto sink = [&](const Due entry) {
        const std::size_t n = due.size();
        std::size_t at = 0;
        for (std::size_t child = 1; child < n; child = 2 * at + 1) {
            if (child + 1 < n)
                child += std::size_t(later(due[child], due[child + 1]));
            if (!later(entry, due[child]))
                break;
            due[at] = due[child];
            at = child;
        }
        due[at] = entry;
    };
    while (!due.empty()) {
        const std::size_t track = due.front().track;
        Cursor& c = cursors[track];
        if (c.item.kind == TrackReader::Kind::Tempo)
            clock.tempo(c.reader.tick(), c.item.usPerQuarter);
        else if (!song.add(clock.seconds(c.reader.tick()), c.item))
            return std::nullopt;
        const std::uint64_t tick = c.reader.tick();
        if (c.reader.next(c.item)) {
            // At the same tick the track still comes first.
            if (c.reader.tick() != tick)
                sink({c.reader.tick(), track});
        } else {
            const Due last = due.back();
            due.pop_back();
            if (!due.empty())
                sink(last);
        }
    }
    return song.finish(clock.seconds(endTick));
}

// Type 2: each track is a sequence of its own, with its own tempo changes
// from 120 beats a minute, played after the one before it.
std::optional<MidiSong> playInTurn(std::span<const std::span<const std::uint8_t>> tracks,
                                   const Clock& start, SongBuilder& song) {
    double offset = 0;
    for (const auto track : tracks) {
        Clock clock = start;
        TrackReader reader(track);
        TrackReader::Item item;
        while (reader.next(item)) {
            if (item.kind == TrackReader::Kind::Tempo)
                clock.tempo(reader.tick(), item.usPerQuarter);
            else if (!song.add(offset + clock.seconds(reader.tick()), item))
                return std::nullopt;
        }
        offset += clock.seconds(reader.tick());
    }
    return song.finish(offset);
}

} // namespace

std::span<const std::uint8_t> unwrapRmid(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || !tagIs(bytes.data(), "RIFF"))
        return bytes;
    if (bytes.size() < 12 || !tagIs(bytes.data() + 8, "RMID"))
        return {};
    // The RIFF size is often wrong: the chunks are walked to the file's end.
    std::uint64_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint64_t size = le32(bytes.data() + pos + 4);
        const std::uint64_t body = pos + 8;
        const std::uint64_t rest = bytes.size() - body;
        if (tagIs(bytes.data() + pos, "data")) {
            // A size past the end, or too small for a MIDI header, is not believed.
            const std::uint64_t length = size > rest || size < 14 ? rest : size;
            return bytes.subspan(std::size_t(body), std::size_t(length));
        }
        if (size > rest)
            return {};
        pos = body + size + (size & 1);
    }
    return {};
}

std::optional<MidiSong> parseMidi(std::span<const std::uint8_t> bytes, int sampleRate,
                                  MediaFault* fault) {
    MediaFault ignored;
    MediaFault& said = fault ? *fault : ignored;
    said = {};
    const auto refuse = [&](FaultKind kind, const char* text, std::optional<std::uint64_t> at) {
        said = {kind, text, at};
        return std::nullopt;
    };
    const std::span<const std::uint8_t> smf = unwrapRmid(bytes);
    if (smf.empty() && !bytes.empty())
        return refuse(FaultKind::Malformed,
                      bytes.size() >= 12 && tagIs(bytes.data() + 8, "RMID")
                          ? "a RIFF RMID file without a data chunk"
                          : "a RIFF file that is not RMID",
                      bytes.size() >= 12 && tagIs(bytes.data() + 8, "RMID") ? 12 : 8);
    // Where the MIDI file starts in the bytes: after an RMID wrapper's header.
    const std::uint64_t base = std::uint64_t(smf.data() - bytes.data());
    if (smf.size() < 4 || !tagIs(smf.data(), "MThd"))
        return refuse(FaultKind::Malformed, "no MThd header", base);
    if (smf.size() < 14)
        return refuse(FaultKind::Malformed, "the MThd header is cut short", base);
    const std::uint64_t headerLength = be32(smf.data() + 4);
    if (headerLength < 6 || headerLength > smf.size() - 8)
        return refuse(FaultKind::Malformed, "a wrong MThd length", base + 4);
    const int format = smf[8] << 8 | smf[9];
    const int trackCount = smf[10] << 8 | smf[11];
    const auto division = std::uint16_t(smf[12] << 8 | smf[13]);
    const Clock clock(division);
    if (format > 2)
        return refuse(FaultKind::Malformed, "a MIDI file type above 2", base + 8);
    if (trackCount == 0)
        return refuse(FaultKind::Malformed, "a header that counts no track", base + 10);
    if (!clock.valid())
        return refuse(FaultKind::Malformed, "a time division of 0", base + 12);

    // The tracks the file holds, up to the count its header gives; a track
    // said to be longer than the file is what there is of it.
    std::vector<std::span<const std::uint8_t>> tracks;
    std::uint64_t pos = 8 + headerLength;
    while (tracks.size() < std::size_t(trackCount) && smf.size() - pos >= 8) {
        const std::uint64_t body = pos + 8;
        const std::uint64_t size =
            std::min<std::uint64_t>(be32(smf.data() + pos + 4), smf.size() - body);
        if (tagIs(smf.data() + pos, "MTrk"))
            tracks.push_back(smf.subspan(std::size_t(body), std::size_t(size)));
        pos = body + size;
    }
    if (tracks.empty())
        return refuse(FaultKind::Malformed, "no MTrk track chunk", base + 8 + headerLength);

    // First pass: the counts and the end, nothing stored per event; a file
    // over the cap is refused before anything is built for it.
    const std::vector<TrackCount> perTrack = countTracks(tracks);
    Counts counts;
    std::uint64_t endTick = 0;
    for (std::size_t i = 0; i < perTrack.size(); ++i) {
        const TrackCount& t = perTrack[i];
        counts.all += t.counts.all;
        if (counts.all > MIDI_EVENT_CAP)
            return refuse(FaultKind::TooManyEvents,
                          "more events than can be played (at most 4000000)", std::nullopt);
        if (t.malformed)
            return refuse(FaultKind::Malformed, t.malformed,
                          std::uint64_t(tracks[i].data() - bytes.data()) + t.malformedAt);
        counts.stored += t.counts.stored;
        counts.sysexes += t.counts.sysexes;
        counts.sysexBytes += t.counts.sysexBytes;
        endTick = std::max(endTick, t.endTick);
    }

    // Second pass: the events timed in frames, in the order they sound.
    SongBuilder song(counts, sampleRate);
    std::optional<MidiSong> built =
        format == 2 ? playInTurn(tracks, clock, song) : playTogether(tracks, endTick, clock, song);
    if (!built)
        return refuse(FaultKind::TooLong, "longer than 24 hours", std::nullopt);
    return built;
}

std::span<const char> MidiSong::sysexOf(const MidiEvent& e) const {
    const SysexRef& r = sysexes[e.sysex];
    return {sysexBytes.data() + r.offset, r.length};
}

} // namespace platform::mci
