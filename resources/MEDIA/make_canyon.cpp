// Writes Canyon.mid, the tune the player starts with when no file has been
// chosen yet: a calm loop in F major for flute, nylon guitar, strings, bass
// and light percussion. The player repeats a file without end, so the tune
// keeps one tempo, sets every program and controller at tick 0 and ends
// exactly on its last bar line with all notes released.
//
// Usage: make_canyon OUTPUT.mid
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kQuarter = 480; // ticks per quarter note
constexpr int kBar = 4 * kQuarter;
constexpr std::uint32_t kTempo = 750'000; // microseconds per quarter: 80 bpm
constexpr int kBarsPerPhrase = 4;

// ---------------------------------------------------------------------------
// The score. A bar is written as pairs of pitch and length: "C5 e" is the
// eighth-note C above middle C, "Bb2 q." a dotted quarter, "r h" a half rest.
// Lengths: w h q e s; a trailing "." adds half.
//
// Form: A (bars 1-4), A' (5-8), B (9-12), A'' (13-16). A'' closes on C7, which
// leads back to the Fmaj7 of bar 1 when the player starts the next round.

constexpr int kBars = 16;

// Chords, a phrase to a line, bars divided by "|"; two chords in a bar share it.
constexpr std::array<std::string_view, 4> kHarmony = {
    "Fmaj7 | Am7    | Bbmaj7 | Gm7 C7",    // A
    "Fmaj7 | Am7    | Bbmaj7 | C7 F",      // A'
    "Dm7   | Bbmaj7 | Gm7    | C7sus4 C7", // B
    "Fmaj7 | Am7    | Bbmaj7 | Gm7 C7",    // A''
};

constexpr std::array<std::string_view, kBars> kMelody = {
    // A
    "C5 e  F5 e  E5 q.  C5 e  A4 q",
    "C5 e  E5 e  D5 q.  C5 e  E5 q",
    "D5 e  F5 e  A5 q.  G5 e  F5 q",
    "G5 q  F5 e  D5 e  E5 h",
    // A'
    "C5 e  F5 e  A5 q.  G5 e  F5 e  E5 e",
    "E5 q.  D5 e  C5 q  A4 q",
    "F5 q.  D5 e  Bb4 q  D5 q",
    "E5 q  G5 q  F5 h",
    // B
    "A5 h.  G5 e  F5 e",
    "G5 h.  F5 e  D5 e",
    "F5 h.  E5 e  D5 e",
    "F5 q.  G5 e  E5 h",
    // A''
    "C5 e  F5 e  E5 q.  C5 e  A4 q",
    "C5 e  E5 e  G5 q.  E5 e  C5 q",
    "D5 e  F5 e  A5 q.  G5 e  F5 q",
    "G5 q  F5 e  D5 e  E5 h",
};

constexpr std::array<std::string_view, kBars> kBass = {
    // A
    "F2 q.  C3 e  F3 q  C3 q",
    "A2 q.  E3 e  A3 q  E3 q",
    "Bb2 q. F3 e  Bb2 q  A2 q",
    "G2 q.  D3 e  C3 q  E2 q",
    // A'
    "F2 q.  C3 e  F3 q  C3 q",
    "A2 q.  E3 e  A3 q  E3 q",
    "Bb2 q. F3 e  Bb2 q  C3 q",
    "C3 q.  G2 e  F2 h",
    // B
    "D3 q.  A2 e  D3 q  C3 q",
    "Bb2 q. F3 e  Bb2 q  A2 q",
    "G2 q.  D3 e  G2 q  Bb2 q",
    "C3 q.  G2 e  C3 q  E2 q",
    // A''
    "F2 q.  C3 e  F3 q  C3 q",
    "A2 q.  E3 e  A3 q  E3 q",
    "Bb2 q. F3 e  Bb2 q  A2 q",
    "G2 q.  D3 e  C3 q  E2 q",
};

// Voicings shared by the strings and the guitar, chosen so that neighbouring
// chords move by step.
struct Chord {
    std::string_view name;
    std::string_view notes;
};
constexpr std::array kChords = {
    Chord{"F", "F3 A3 C4 F4"},       // F A C
    Chord{"Fmaj7", "F3 A3 C4 E4"},   // F A C E
    Chord{"Am7", "G3 A3 C4 E4"},     // A C E G
    Chord{"Bbmaj7", "F3 Bb3 D4 A4"}, // Bb D F A
    Chord{"Gm7", "F3 Bb3 D4 G4"},    // G Bb D F
    Chord{"C7", "E3 Bb3 C4 G4"},     // C E G Bb
    Chord{"C7sus4", "F3 Bb3 C4 G4"}, // C F G Bb
    Chord{"Dm7", "F3 A3 C4 D4"},     // D F A C
};

// The guitar picks the voicing's notes in eighths, lowest first; a chord that
// lasts half a bar takes the first half of the pattern.
constexpr std::array kPicking = {0, 1, 2, 3, 2, 1, 2, 3};

// Percussion, one bar in eighths: 'x' accented, 'o' soft, '.' silent.
struct DrumLine {
    int key;
    std::string_view hits;
};
constexpr std::array kDrums = {
    DrumLine{36, "x...o..."}, // bass drum
    DrumLine{37, "......o."}, // side stick
    DrumLine{70, "oxoxoxox"}, // maracas
};

// ---------------------------------------------------------------------------

struct Note {
    int tick;
    int length;
    int key;
    int velocity;
};

// The non-empty pieces of `text` between `separator`s, without spaces.
std::vector<std::string_view> split(std::string_view text, char separator = ' ') {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto end = std::min(text.find(separator), text.size());
        auto piece = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const auto first = piece.find_first_not_of(' ');
        if (first == std::string_view::npos)
            continue;
        piece = piece.substr(first, piece.find_last_not_of(' ') - first + 1);
        out.push_back(piece);
    }
    return out;
}

// "C4" is middle C, 60.
int pitch(std::string_view name) {
    constexpr std::string_view letters = "CDEFGAB";
    constexpr std::array steps = {0, 2, 4, 5, 7, 9, 11};
    const auto letter = name.empty() ? std::string_view::npos : letters.find(name[0]);
    if (letter == std::string_view::npos || name.size() < 2)
        throw std::invalid_argument("bad pitch: " + std::string(name));
    int key = steps[letter];
    std::size_t i = 1;
    if (name[i] == 'b' || name[i] == '#')
        key += name[i++] == 'b' ? -1 : 1;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9')
        throw std::invalid_argument("bad pitch: " + std::string(name));
    return key + 12 * (name[i] - '0' + 1);
}

int length(std::string_view name) {
    static const std::map<char, int> base = {
        {'w', 4 * kQuarter}, {'h', 2 * kQuarter}, {'q', kQuarter},
        {'e', kQuarter / 2}, {'s', kQuarter / 4},
    };
    const auto it = name.empty() ? base.end() : base.find(name[0]);
    if (it == base.end() || name.size() > 2 || (name.size() == 2 && name[1] != '.'))
        throw std::invalid_argument("bad length: " + std::string(name));
    return name.size() == 2 ? it->second * 3 / 2 : it->second;
}

std::string_view voicing(std::string_view chord) {
    const auto it = std::ranges::find(kChords, chord, &Chord::name);
    if (it == kChords.end())
        throw std::invalid_argument("unknown chord: " + std::string(chord));
    return it->notes;
}

// Strong beats a little louder than weak ones, so lines breathe with the bar.
int accent(int tickInBar, int strong, int weak) {
    if (tickInBar % kQuarter != 0)
        return weak;
    return tickInBar == 0 ? strong : (strong + weak) / 2;
}

// Turns one written line (a string per bar) into notes.
std::vector<Note> line(const std::array<std::string_view, kBars>& bars, std::string_view part,
                       int strong, int weak) {
    std::vector<Note> notes;
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        const auto tokens = split(bars[bar]);
        if (tokens.size() % 2 != 0)
            throw std::invalid_argument(std::string(part) + ": bar " + std::to_string(bar + 1) +
                                        " has a pitch without a length");
        int at = 0;
        for (std::size_t i = 0; i < tokens.size(); i += 2) {
            const int len = length(tokens[i + 1]);
            if (tokens[i] != "r")
                notes.push_back({static_cast<int>(bar) * kBar + at, len, pitch(tokens[i]),
                                 accent(at, strong, weak)});
            at += len;
        }
        if (at != kBar)
            throw std::invalid_argument(std::string(part) + ": bar " + std::to_string(bar + 1) +
                                        " does not fill the bar");
    }
    return notes;
}

struct Span {
    int tick;
    int length;
    std::vector<int> keys;
};

std::vector<Span> chordSpans() {
    std::vector<std::string_view> bars;
    for (const auto phrase : kHarmony)
        for (const auto bar : split(phrase, '|'))
            bars.push_back(bar);
    if (bars.size() != static_cast<std::size_t>(kBars))
        throw std::invalid_argument("the chords do not cover the tune");

    std::vector<Span> spans;
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        const auto chords = split(bars[bar]);
        const int len = kBar / static_cast<int>(chords.size());
        for (std::size_t c = 0; c < chords.size(); ++c) {
            Span span{static_cast<int>(bar) * kBar + static_cast<int>(c) * len, len, {}};
            for (const auto name : split(voicing(chords[c])))
                span.keys.push_back(pitch(name));
            spans.push_back(std::move(span));
        }
    }
    return spans;
}

// Sustained chords. A note shared with the next chord is held over, except at
// a phrase's start, where the strings take a fresh bow as at the loop's start.
std::vector<Note> strings(const std::vector<Span>& spans) {
    std::vector<Note> notes;
    std::map<int, int> sounding; // key -> tick it began
    auto release = [&](int key, int began, int end) {
        notes.push_back({began, end - began, key, 56});
    };
    for (const auto& span : spans) {
        const bool phraseStart = span.tick % (kBarsPerPhrase * kBar) == 0;
        for (auto it = sounding.begin(); it != sounding.end();) {
            if (phraseStart || std::ranges::find(span.keys, it->first) == span.keys.end()) {
                release(it->first, it->second, span.tick);
                it = sounding.erase(it);
            } else {
                ++it;
            }
        }
        for (const int key : span.keys)
            sounding.try_emplace(key, span.tick);
    }
    for (const auto& [key, began] : sounding)
        release(key, began, kBars * kBar);
    return notes;
}

// Each plucked note rings for a quarter or until its chord ends.
std::vector<Note> guitar(const std::vector<Span>& spans) {
    constexpr int eighth = kQuarter / 2;
    std::vector<Note> notes;
    for (const auto& span : spans) {
        for (int i = 0; i * eighth < span.length; ++i) {
            const int at = i * eighth;
            const auto pick = kPicking[static_cast<std::size_t>(i) % kPicking.size()];
            const int key = span.keys[static_cast<std::size_t>(pick)];
            notes.push_back({span.tick + at, std::min(2 * eighth, span.length - at), key,
                             accent((span.tick + at) % kBar, 80, 64)});
        }
    }
    return notes;
}

std::vector<Note> percussion() {
    constexpr int eighth = kQuarter / 2;
    std::vector<Note> notes;
    for (int bar = 0; bar < kBars; ++bar)
        for (const auto& drum : kDrums)
            for (std::size_t i = 0; i < drum.hits.size(); ++i)
                if (drum.hits[i] != '.')
                    notes.push_back({bar * kBar + static_cast<int>(i) * eighth, eighth / 2,
                                     drum.key, drum.hits[i] == 'x' ? 78 : 52});
    return notes;
}

// ---------------------------------------------------------------------------
// Standard MIDI File output.

using Bytes = std::vector<std::uint8_t>;

struct Event {
    int tick;
    int order; // at one tick: settings first, then releases, then new notes
    Bytes data;
};

Bytes meta(std::uint8_t type, const Bytes& body) {
    Bytes out{0xFF, type, static_cast<std::uint8_t>(body.size())};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes text(std::string_view s) {
    return {s.begin(), s.end()};
}

struct Part {
    std::string_view name;
    int channel;
    int program;
    int volume;
    int pan;
    int reverb;
    std::vector<Note> notes;
};

std::vector<Event> conductor() {
    return {
        {0, 0, meta(0x03, text("Canyon"))},
        {0, 0, meta(0x51, {kTempo >> 16, (kTempo >> 8) & 0xFF, kTempo & 0xFF})},
        {0, 0, meta(0x58, {4, 2, 24, 8})}, // 4/4, click every quarter
        {0, 0, meta(0x59, {0xFF, 0})},     // F major: one flat
    };
}

std::vector<Event> events(const Part& part) {
    const auto ch = static_cast<std::uint8_t>(part.channel);
    auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    std::vector<Event> out = {
        {0, 0, meta(0x03, text(part.name))},
        {0, 0, {byte(0xC0 | ch), byte(part.program)}},
        {0, 0, {byte(0xB0 | ch), 7, byte(part.volume)}},
        {0, 0, {byte(0xB0 | ch), 10, byte(part.pan)}},
        {0, 0, {byte(0xB0 | ch), 91, byte(part.reverb)}},
    };
    for (const auto& n : part.notes) {
        out.push_back({n.tick, 2, {byte(0x90 | ch), byte(n.key), byte(n.velocity)}});
        out.push_back({n.tick + n.length, 1, {byte(0x80 | ch), byte(n.key), 64}});
    }
    return out;
}

void putVarLen(Bytes& out, std::uint32_t v) {
    std::array<std::uint8_t, 5> buf{};
    std::size_t n = 0;
    do {
        buf[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n > 1)
        out.push_back(buf[--n] | 0x80);
    out.push_back(buf[0]);
}

void putBig(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Every track closes on the same tick, the end of the last bar.
Bytes track(std::vector<Event> evs, int end) {
    std::ranges::stable_sort(evs, [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    if (!evs.empty() && evs.back().tick > end)
        throw std::logic_error("a note outlasts the last bar");
    evs.push_back({end, 3, meta(0x2F, {})});
    Bytes body;
    int now = 0;
    for (const auto& e : evs) {
        putVarLen(body, static_cast<std::uint32_t>(e.tick - now));
        body.insert(body.end(), e.data.begin(), e.data.end());
        now = e.tick;
    }
    Bytes out = text("MTrk");
    putBig(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes song() {
    const auto spans = chordSpans();
    const std::array parts = {
        Part{"Flute", 0, 73, 127, 76, 64, line(kMelody, "melody", 100, 88)},
        Part{"Nylon Guitar", 1, 24, 125, 44, 48, guitar(spans)},
        Part{"Strings", 2, 48, 66, 64, 80, strings(spans)},
        Part{"Acoustic Bass", 3, 32, 114, 60, 24, line(kBass, "bass", 98, 82)},
        Part{"Percussion", 9, 0, 102, 70, 40, percussion()},
    };
    const int end = kBars * kBar;

    Bytes out = text("MThd");
    putBig(out, 6, 4);
    putBig(out, 1, 2); // type 1: one track per part
    putBig(out, 1 + parts.size(), 2);
    putBig(out, kQuarter, 2);
    const auto add = [&out](const Bytes& t) { out.insert(out.end(), t.begin(), t.end()); };
    add(track(conductor(), end));
    for (const auto& part : parts)
        add(track(events(part), end));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_canyon OUTPUT.mid\n";
        return 2;
    }
    try {
        const Bytes data = song();
        std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
        if (!file.flush())
            throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "make_canyon: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
