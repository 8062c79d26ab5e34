#include "platform/mci/midi/MidiFile.h"

#include <algorithm>
#include <cstring>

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

// Reads forward over a track, never past its end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    bool atEnd() const { return pos_ >= data_.size(); }
    std::size_t left() const { return data_.size() - pos_; }
    bool byte(std::uint8_t& b) {
        if (atEnd())
            return false;
        b = data_[pos_++];
        return true;
    }
    // A variable-length quantity: at most four bytes.
    bool vlq(std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b))
                return false;
            v = v << 7 | (b & 0x7f);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool take(std::size_t n, std::span<const std::uint8_t>& out) {
        if (n > left())
            return false;
        out = data_.subspan(pos_, n);
        pos_ += n;
        return true;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

struct Tempo {
    std::uint64_t tick;
    std::uint32_t usPerQuarter;
};

int dataBytes(std::uint8_t status) {
    const int kind = status & 0xf0;
    return (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
}

// One MTrk chunk's events, each handed to sink(tick, event, sysexBody) and
// each tempo to tempo(tick, usPerQuarter); returns the tick of its end, or
// nothing when malformed or when sink refuses.
template <class Sink, class TempoSink>
std::optional<std::uint64_t> readTrack(std::span<const std::uint8_t> data, Sink&& sink,
                                       TempoSink&& tempo) {
    Reader r(data);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!r.atEnd()) {
        std::uint32_t delta = 0;
        std::uint8_t first = 0;
        if (!r.vlq(delta) || !r.byte(first))
            return std::nullopt;
        tick += delta;
        if (first == 0xff) {
            std::uint8_t type = 0;
            std::uint32_t len = 0;
            std::span<const std::uint8_t> body;
            if (!r.byte(type) || !r.vlq(len) || !r.take(len, body))
                return std::nullopt;
            if (type == 0x2f)
                return tick;
            if (type == 0x51 && len >= 3) {
                const std::uint32_t us =
                    std::uint32_t(body[0]) << 16 | std::uint32_t(body[1]) << 8 | body[2];
                if (!tempo(tick, std::max<std::uint32_t>(us, 1)))
                    return std::nullopt;
            }
            continue;
        }
        if (first == 0xf0 || first == 0xf7) {
            std::uint32_t len = 0;
            std::span<const std::uint8_t> body;
            if (!r.vlq(len) || !r.take(len, body))
                return std::nullopt;
            if (first == 0xf7)
                continue; // escaped bytes for a port; nothing to play
            if (!body.empty() && body.back() == 0xf7)
                body = body.first(body.size() - 1);
            MidiEvent e;
            e.status = 0xf0;
            if (!sink(tick, e, body))
                return std::nullopt;
            continue;
        }
        if (first > 0xf0)
            return std::nullopt; // system messages do not belong in a file
        MidiEvent e;
        std::uint8_t d1 = first;
        if (first & 0x80) {
            running = first;
            if (!r.byte(d1))
                return std::nullopt;
        } else if (!running) {
            return std::nullopt;
        }
        e.status = running;
        e.data1 = d1 & 0x7f;
        if (dataBytes(running) == 2) {
            std::uint8_t d2 = 0;
            if (!r.byte(d2))
                return std::nullopt;
            e.data2 = d2 & 0x7f;
        }
        if (!sink(tick, e, {}))
            return std::nullopt;
    }
    return tick; // no end-of-track event: the track ends with its data
}

// Turns ticks into seconds through the tempo map (or a fixed SMPTE rate).
// The map, in tick order, is shared by every copy.
class Clock {
public:
    Clock(std::uint16_t division, std::span<const Tempo> tempos) : tempos_(tempos) {
        if (division & 0x8000) {
            const int fps = -int(std::int8_t(division >> 8));
            const double rate = fps == 29 ? 29.97 : double(fps);
            smpteTicksPerSecond_ = rate * double(division & 0xff);
        } else {
            ppq_ = division;
        }
    }
    bool valid() const { return ppq_ > 0 || smpteTicksPerSecond_ > 0; }
    // Ticks must come in non-decreasing order.
    double seconds(std::uint64_t tick) {
        if (smpteTicksPerSecond_ > 0)
            return double(tick) / smpteTicksPerSecond_;
        while (next_ < tempos_.size() && tempos_[next_].tick <= tick) {
            base_ += secondsPerTick() * double(tempos_[next_].tick - baseTick_);
            baseTick_ = tempos_[next_].tick;
            us_ = tempos_[next_].usPerQuarter;
            ++next_;
        }
        return base_ + secondsPerTick() * double(tick - baseTick_);
    }

private:
    double secondsPerTick() const { return double(us_) / 1e6 / double(ppq_); }
    std::span<const Tempo> tempos_;
    std::size_t next_ = 0;
    std::uint32_t ppq_ = 0;
    double smpteTicksPerSecond_ = 0;
    std::uint32_t us_ = 500000;
    std::uint64_t baseTick_ = 0;
    double base_ = 0;
};

} // namespace

std::span<const std::uint8_t> unwrapRmid(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || !tagIs(bytes.data(), "RIFF"))
        return bytes;
    if (bytes.size() < 12 || !tagIs(bytes.data() + 8, "RMID"))
        return {};
    const std::uint64_t riffEnd = 8 + std::uint64_t(le32(bytes.data() + 4));
    if (riffEnd > bytes.size() || riffEnd < 12)
        return {};
    std::uint64_t pos = 12;
    while (pos + 8 <= riffEnd) {
        const std::uint64_t size = le32(bytes.data() + pos + 4);
        const std::uint64_t body = pos + 8;
        if (size > riffEnd - body)
            return {};
        if (tagIs(bytes.data() + pos, "data"))
            return bytes.subspan(std::size_t(body), std::size_t(size));
        pos = body + size + (size & 1);
    }
    return {};
}

std::optional<MidiSong> parseMidi(std::span<const std::uint8_t> bytes, int sampleRate,
                                  bool* tooManyEvents) {
    if (tooManyEvents)
        *tooManyEvents = false;
    const std::span<const std::uint8_t> smf = unwrapRmid(bytes);
    if (smf.size() < 14 || !tagIs(smf.data(), "MThd"))
        return std::nullopt;
    const std::uint64_t headerLength = be32(smf.data() + 4);
    if (headerLength < 6 || headerLength > smf.size() - 8)
        return std::nullopt;
    const int format = smf[8] << 8 | smf[9];
    const int trackCount = smf[10] << 8 | smf[11];
    const auto division = std::uint16_t(smf[12] << 8 | smf[13]);
    if (format > 1 || trackCount == 0 || (format == 0 && trackCount != 1))
        return std::nullopt;

    std::vector<std::span<const std::uint8_t>> tracks;
    std::uint64_t pos = 8 + headerLength;
    while (tracks.size() < std::size_t(trackCount)) {
        if (smf.size() - pos < 8)
            return std::nullopt; // fewer tracks than the header promises
        const std::uint64_t size = be32(smf.data() + pos + 4);
        const std::uint64_t body = pos + 8;
        if (size > smf.size() - body)
            return std::nullopt;
        if (tagIs(smf.data() + pos, "MTrk"))
            tracks.push_back(smf.subspan(std::size_t(body), std::size_t(size)));
        pos = body + size;
    }

    // First pass: the tempo map, the end and the count, nothing stored per
    // event; a file over the cap is refused before anything is built for it.
    std::vector<Tempo> tempos;
    std::uint64_t endTick = 0, count = 0;
    bool overCap = false;
    const auto counted = [&] { return !(overCap = ++count > MIDI_EVENT_CAP); };
    for (const auto track : tracks) {
        const auto end = readTrack(
            track,
            [&](std::uint64_t, const MidiEvent&, std::span<const std::uint8_t>) {
                return counted();
            },
            [&](std::uint64_t tick, std::uint32_t us) {
                tempos.push_back({tick, us});
                return counted();
            });
        if (!end) {
            if (tooManyEvents)
                *tooManyEvents = overCap;
            return std::nullopt;
        }
        endTick = std::max(endTick, *end);
    }
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    const Clock clock(division, tempos);
    if (!clock.valid())
        return std::nullopt;
    const double endSeconds = Clock(clock).seconds(endTick);
    if (!(endSeconds <= MAX_SECONDS))
        return std::nullopt;

    // Second pass: each track timed in frames as it is read, then the tracks
    // merged in time, track order kept within a frame.
    MidiSong song;
    song.events.reserve(std::size_t(count));
    for (const auto track : tracks) {
        Clock timing(clock);
        readTrack(
            track,
            [&](std::uint64_t tick, MidiEvent e, std::span<const std::uint8_t> sysex) {
                e.frame = std::uint64_t(timing.seconds(tick) * sampleRate + 0.5);
                if (e.status == 0xf0) {
                    e.sysex = std::uint32_t(song.sysexes.size());
                    song.sysexes.push_back(
                        {std::uint32_t(song.sysexBytes.size()), std::uint32_t(sysex.size())});
                    song.sysexBytes.insert(song.sysexBytes.end(), sysex.begin(), sysex.end());
                }
                song.events.push_back(e);
                return true;
            },
            [](std::uint64_t, std::uint32_t) { return true; });
    }
    // One track (type 0, the common case) is in order already, and the sort's
    // buffer of half the events is not needed.
    const auto earlier = [](const MidiEvent& a, const MidiEvent& b) { return a.frame < b.frame; };
    if (!std::is_sorted(song.events.begin(), song.events.end(), earlier))
        std::stable_sort(song.events.begin(), song.events.end(), earlier);
    song.endFrame = std::uint64_t(endSeconds * sampleRate + 0.5);
    return song;
}

std::span<const char> MidiSong::sysexOf(const MidiEvent& e) const {
    const SysexRef& r = sysexes[e.sysex];
    return {sysexBytes.data() + r.offset, r.length};
}

} // namespace platform::mci
