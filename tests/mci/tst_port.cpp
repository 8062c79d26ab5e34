// What the sequencer sends the synthesizer, message by message, through a
// port that records it: the chase on a start, the release on a halt, the
// budget of a block, the differences at a seam, and a sound module's own
// messages as the synthesizer is given them.
#include "RecordingPort.h"
#include "Rig.h"
#include "fixtures/Fixtures.h"
#include "platform/mci/midi/MidiDevice.h"
#include "platform/mci/midi/MidiFile.h"
#include "platform/mci/midi/SynthHost.h"
#include "platform/mci/output/Mixer.h"

#include <QTest>
#include <cmath>
#include <map>
#include <memory>

using namespace platform::mci;
using fixtures::Bytes;
using fixtures::Track;
using platform::mci::Chorus;
using platform::mci::PartParameter;
using platform::mci::Reverb;

namespace {

// Frames in one render call throughout these tests. The event budget applies to each call, so the
// expected times in the budget test are multiples of this.
constexpr std::size_t BLOCK = 256;
// A second holds two quarters, so 960 ticks. The division is whole: at 48000 Hz a tick is exactly
// 50 frames, and the expected frames below count on there being no remainder.
constexpr std::uint64_t FRAMES_PER_TICK = SAMPLE_RATE / 960; // 480 ticks a quarter at 120 bpm

// A MIDI device on a recording port, commanded as the mixer commands it.
struct Sequencer {
    // Declared before device so that it is built first and destroyed last: the device is
    // constructed with it.
    RecordingPort port;
    // Null when the file does not parse. command() and render() use it unchecked, so a test that
    // doubts its file verifies this first.
    std::unique_ptr<MidiDevice> device;

    Sequencer(const ChannelDefaults& defaults, const Bytes& file) {
        auto song = parseMidi(file, SAMPLE_RATE);
        if (song)
            device = std::make_unique<MidiDevice>(port, defaults, std::move(*song));
        // Drops whatever building the device sent, so that a test's record begins with its first
        // command.
        port.sent.clear();
    }
    // Takes one command through all its steps on the calling thread. The messages it causes are in
    // the port's record when this returns, which is why tests can take() straight after it. Stop,
    // Pause and Resume are given no frame here and pass 0.
    void command(Op op, std::uint64_t frame = 0) {
        sendAndRender();
        device->tell(op, frame);
        device->apply(op, frame);
        device->settle();
    }
    // Plays on by whole blocks. The samples are never looked at: one stereo buffer serves every
    // block, and tests judge only what reached the port.
    void render(std::size_t blocks) {
        sendAndRender();
        std::vector<float> out(2 * BLOCK);
        for (std::size_t b = 0; b < blocks; ++b)
            device->render(out.data(), BLOCK);
    }
    // What was sent, emptied.
    std::vector<Sent> take() { return std::exchange(port.sent, {}); }
};

// One message as a test writes it down.
struct Expect {
    Sent::Kind kind;
    // The defaults are what the record holds for a message without a channel or values:
    // {Sent::Level} equals a recorded level change, whatever that level was. A test that cares
    // about the level has to look at the Sent itself.
    int ch = -1, a = 0, b = 0;
    bool operator==(const Expect&) const = default;
};

// Keeps only what Expect can compare. The time heard, tunings, effects and SysEx bytes are
// dropped, so tests of those go through the Sent records.
std::vector<Expect> plain(const std::vector<Sent>& sent) {
    std::vector<Expect> out;
    for (const Sent& s : sent)
        out.push_back({s.kind, s.ch, s.a, s.b});
    return out;
}

// For failure messages: kind, channel and the two values of each message, the kind as its number
// in the enumeration.
QString describe(const std::vector<Expect>& list) {
    QStringList parts;
    for (const Expect& e : list)
        parts << QStringLiteral("%1/%2/%3/%4").arg(e.kind).arg(e.ch).arg(e.a).arg(e.b);
    return parts.join(QLatin1Char(' '));
}

// What a halt sends: the pedal up and every note released, channel by channel.
std::vector<Expect> release() {
    std::vector<Expect> out;
    for (int ch = 0; ch < 16; ++ch) {
        // The pedal comes up before the notes are released, since a pedal still down would hold
        // them. Lists are compared in order, so this order is part of what is tested: 32 messages,
        // two for each channel.
        out.push_back({Sent::Control, ch, 64, 0});
        out.push_back({Sent::AllNotesOff, ch});
    }
    return out;
}

// A file of one track: the setup messages at tick 0, a note from tick 0 to
// 960 on channel 0, and an end at 1920.
Bytes withSetup(const std::vector<Bytes>& sysexes, std::initializer_list<Bytes> channel = {}) {
    // Setup keeps its order, SysEx before channel messages, so a row can switch a module on and
    // then select a bank that has a meaning only in that mode.
    Track t;
    for (const Bytes& s : sysexes)
        t.sysex(0, s);
    // Each message must have two or three bytes. Program changes such as {0xc3, 0} carry one data
    // byte, the controllers two.
    for (const Bytes& m : channel) {
        if (m.size() == 2)
            t.event(0, {m[0], m[1]});
        else
            t.event(0, {m[0], m[1], m[2]});
    }
    // Times are counted from the event before: 0, then 960, then 960 more, which puts the end at
    // 1920.
    t.event(0, {0x90, 60, 100}).event(960, {0x80, 60, 0}).end(960);
    return fixtures::smf(0, 480, {t});
}

} // namespace

// Each test builds its own Sequencer, with a port and device of its own, so no test hears
// another's messages. Only the channel defaults are shared. A slot ending in _data fills the rows
// for the slot of the same name.
class TestPort : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void chaseOnAStartFromTheMiddle();
    void releasedOnAHalt_data();
    void releasedOnAHalt();
    void blockBudgetPutsTheRestInTheNextBlocks();
    void seamSendsOnlyWhatDiffers();
    void moduleMessages_data();
    void moduleMessages();
    void moduleResetRestoresEveryPart_data();
    void moduleResetRestoresEveryPart();
    void chaseCarriesTheModule();
    void everyEffectTypeReachesTheSynthesizer();
    void drumInstrumentPitch();
    void noModuleMessagesNoModuleControls();

private:
    // Lives as long as the test object because defaults_ points at what it returns. The tests play
    // to a RecordingPort, not to this synthesizer.
    SynthHost host_{SAMPLE_RATE};
    // Null until initTestCase has run. Qt Test calls that slot first and runs no test if it fails,
    // so the tests dereference this without a check.
    const ChannelDefaults* defaults_ = nullptr;
};

void TestPort::initTestCase() {
    // The synthesizer's own channel defaults, as the program learns them.
    QVERIFY(host_.port());
    defaults_ = &host_.channelDefaults();
}

void TestPort::chaseOnAStartFromTheMiddle() {
    Track t;
    t.event(0, {0xb0, 7, 80}).event(0, {0xc0, 40}).event(0, {0xb1, 10, 30});
    t.event(0, {0xe2, 0x00, 0x60}).event(0, {0x90, 60, 100});
    t.event(960, {0x80, 60, 0}).end(960);
    Sequencer s(*defaults_, fixtures::smf(0, 480, {t}));
    QVERIFY(s.device);
    // Tick 720 lies after all the setup at tick 0 and inside the note, which lasts from 0 to 960.
    // At 48000 Hz that is frame 36000.
    const std::uint64_t middle = 720 * FRAMES_PER_TICK;
    s.command(Op::PlayFrom, middle);
    std::vector<Expect> want = release();
    // Bank select, controllers 0 and 32, goes before the program because a program change picks
    // from the bank selected last. The bend joins two seven-bit halves, the low one first: 0x00
    // and 0x60 give 0x60 * 128 = 0x3000.
    want.insert(want.end(), {{Sent::Control, 0, 7, 80},
                             {Sent::Control, 0, 0, 0},
                             {Sent::Control, 0, 32, 0},
                             {Sent::Program, 0, 40},
                             {Sent::Control, 1, 10, 30},
                             {Sent::Bend, 2, 0x3000}});
    const auto got = plain(s.take());
    QVERIFY2(got == want, qPrintable(describe(got)));
    // The note struck before the start is not struck; its end is heard in
    // the first block at or after its own frame.
    const std::uint64_t start = s.port.given() + s.port.framesAhead();
    // At 48000 Hz, 200 blocks are 51200 frames: past the note's end, 12000 frames after the start,
    // but short of the track's end at 60000. So the note's end is the one message due.
    s.render(200);
    const auto played = s.take();
    QCOMPARE(played.size(), std::size_t(1));
    QCOMPARE(played[0].kind, Sent::NoteOff);
    const std::uint64_t due = start + (960 - 720) * FRAMES_PER_TICK;
    // Messages take effect at the edges of the synthesizer's blocks, so the note may end late by
    // less than one such block, but never early.
    QVERIFY(played[0].heardAt >= due && played[0].heardAt < due + SYNTH_BLOCK);
}

void TestPort::releasedOnAHalt_data() {
    // The operation travels as an int, which Qt Test can already store, and is cast back in the
    // test.
    QTest::addColumn<int>("op");
    QTest::newRow("stop") << int(Op::Stop);
    QTest::newRow("pause") << int(Op::Pause);
}

void TestPort::releasedOnAHalt() {
    QFETCH(int, op);
    // The file presses the pedal at tick 0 and the note lasts until 960, so both are still held
    // after the four blocks below, about 20 ticks.
    Sequencer s(*defaults_, withSetup({}, {{0xb0, 64, 127}}));
    s.command(Op::PlayFrom, 0);
    s.render(4);
    s.take();
    s.command(Op(op));
    const auto got = plain(s.take());
    QVERIFY2(got == release(), qPrintable(describe(got)));
    // Going on from a pause sends nothing again: the file carries on.
    if (Op(op) == Op::Pause) {
        s.command(Op::Resume);
        QVERIFY(s.take().empty());
    }
}

void TestPort::blockBudgetPutsTheRestInTheNextBlocks() {
    // Two thousand notes struck at once.
    Bytes body = {0x00, 0x90, 0, 100};
    for (int i = 1; i < 2000; ++i)
        body.insert(body.end(), {0x00, std::uint8_t(i % 128), 100});
    // The delta 0x87 0x40 is 7 * 128 + 64 = 960 ticks, followed by the end of the track.
    body.insert(body.end(), {0x87, 0x40, 0xff, 0x2f, 0x00});
    Sequencer s(*defaults_, fixtures::smf(0, 480, {Track(body)}));
    s.command(Op::PlayFrom, 0);
    s.take();
    const std::uint64_t start = s.port.given() + s.port.framesAhead();
    // All 2000 notes must be out after five blocks, so this holds only while EVENT_BUDGET is at
    // least 400.
    s.render(5);
    const auto sent = s.take();
    QCOMPARE(sent.size(), std::size_t(2000));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent[i].kind, Sent::NoteOn);
        // At most the budget a block, each at the start of its block.
        QCOMPARE(sent[i].heardAt, start + i / MidiDevice::EVENT_BUDGET * BLOCK);
    }
}

void TestPort::seamSendsOnlyWhatDiffers() {
    Track t;
    t.event(0, {0xb0, 7, 50}).event(0, {0x90, 60, 100}).event(480, {0x80, 60, 0});
    t.event(400, {0xb0, 7, 90}).event(0, {0xb0, 11, 70}).end(80);
    Sequencer s(*defaults_, fixtures::smf(0, 480, {t}));
    s.command(Op::PlayFrom, 0);
    sendAndRender();
    // The file is 960 ticks, 188 blocks at 48000 Hz. The guard makes a device that never stops
    // fail the check below instead of hanging the test.
    for (int guard = 0; guard < 1000 && s.device->playing(); ++guard)
        s.render(1);
    QVERIFY(!s.device->playing());
    s.take();
    // The next round: what the last one ended with goes back to how the
    // synthesizer starts, before the file's first events; nothing else is sent.
    s.command(Op::PlayFrom, 0);
    // The round ended with volume 90 and expression 70, so those two go back to the defaults. The
    // file's own volume of 50 is not in the list: it is an event at tick 0, sent when the first
    // block is rendered.
    std::vector<Expect> want = release();
    want.insert(want.end(), {{Sent::Control, 0, 7, defaults_->start[0].cc[7]},
                             {Sent::Control, 0, 11, defaults_->start[0].cc[11]}});
    const auto got = plain(s.take());
    QVERIFY2(got == want, qPrintable(describe(got)));
}

namespace {

// Takes the message as the other setups give theirs, without the F0 and F7 around it.
Bytes universal(std::initializer_list<std::uint8_t> b) {
    return Bytes(b);
}

// The module messages sent before the first note, without the notes and
// the channel messages.
std::vector<Sent> moduleSent(Sequencer& s) {
    // What the start itself sends is dropped by the take() that follows. The single block then
    // plays the events at tick 0, and the note's end at tick 960 is far outside it.
    s.command(Op::PlayFrom, 0);
    s.take();
    s.render(1);
    std::vector<Sent> out;
    // Program changes stay in, because a part that turns into a rhythm part or back is given its
    // program again. Callers sort out the ones they do not want.
    for (const Sent& m : s.take())
        if (m.kind != Sent::NoteOn && m.kind != Sent::Control && m.kind != Sent::BendRange &&
            m.kind != Sent::Bend && m.kind != Sent::ChannelPressure)
            out.push_back(m);
    return out;
}

// Equal temperament shifted by cents on every key, with scale[k % 12] on top.
platform::mci::KeyTuning tuned(double cents, const std::array<double, 12>& scale = {}) {
    // Values are in cents from key 0: key 60 with 25 cents is 6025. The scale repeats every
    // octave, so scale[11] = -64 puts key 11 at 1036 and key 23 at 2236.
    platform::mci::KeyTuning t{};
    for (std::size_t k = 0; k < t.size(); ++k)
        t[k] = 100.0 * double(k) + cents + scale[k % 12];
    return t;
}

} // namespace

void TestPort::moduleMessages_data() {
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<std::vector<Expect>>("want");
    // Tunings are checked apart, by what they tune (below).
    QTest::addColumn<double>("cents");
    // The one channel that must get no tuning, or -1 when all 16 are tuned. Key shifts leave out
    // channel 9, the drums, where another key would be another instrument.
    QTest::addColumn<int>("untunedChannel");
    using E = Expect;
    const std::vector<Expect> none;
    QTest::newRow("GS bad checksum") << [] {
        // The checksum is the last byte, so raising it by one spoils the message and leaves its
        // address and data as they were.
        Bytes m = fixtures::gsData(0x400004, {10});
        ++m.back();
        return withSetup({m});
    }() << none << 0.0 << -1;
    QTest::newRow("GS unknown address")
        << withSetup({fixtures::gsData(0x400170, {1})}) << none << 0.0 << -1;
    // The checksum is right (0x40 + 0x00 + 0x04 + 0x0a = 0x4e, and 0x80 - 0x4e = 0x32), so only
    // the device number 0x11 is left as a reason to ignore it.
    QTest::newRow("GS another device")
        << withSetup({Bytes{0x41, 0x11, 0x42, 0x12, 0x40, 0x00, 0x04, 0x0a, 0x32}}) << none << 0.0
        << -1;
    // In GS addresses 40 1x, x = 0 is part 10, 1 to 9 are parts 1 to 9, and a to f are parts 11 to
    // 16. So 401a15 is channel 10 counted from 0, and 401015 in the next row is channel 9.
    QTest::newRow("GS rhythm part on part 11")
        << withSetup({fixtures::gsData(0x401a15, {1})})
        << std::vector<E>{{Sent::Drums, 10, 1}, {Sent::Program, 10, 0}} << 0.0 << -1;
    QTest::newRow("GS rhythm part off on part 10")
        << withSetup({fixtures::gsData(0x401015, {0})})
        << std::vector<E>{{Sent::Drums, 9, 0}, {Sent::Program, 9, 0}} << 0.0 << -1;
    QTest::newRow("GS master volume") << withSetup({fixtures::gsData(0x400004, {64})})
                                      << std::vector<E>{{Sent::Level}} << 0.0 << -1;
    QTest::newRow("GM master volume")
        << withSetup({universal({0x7f, 0x7f, 0x04, 0x01, 0x00, 0x40})})
        << std::vector<E>{{Sent::Level}} << 0.0 << -1;
    // Fourteen bits, low half first, centred on 8192 with 100 cents to either side: 0x50 * 128 =
    // 10240, 2048 above the centre, a quarter of the way, 25 cents.
    QTest::newRow("GM master fine tuning")
        << withSetup({universal({0x7f, 0x7f, 0x04, 0x03, 0x00, 0x50})}) << none << 25.0 << -1;
    // One step is a semitone around 0x40: 0x42 is two up, 200 cents. The GS key shift below counts
    // the same way, so 0x3d is three down.
    QTest::newRow("GM master coarse tuning")
        << withSetup({universal({0x7f, 0x7f, 0x04, 0x04, 0x00, 0x42})}) << none << 200.0 << 9;
    QTest::newRow("GS master key shift")
        << withSetup({fixtures::gsData(0x400005, {0x3d})}) << none << -300.0 << 9;
    // Four nibbles, highest first, make 0x0432 = 1074. Centred on 1024 in tenths of a cent, that
    // is 50 steps, or 5 cents.
    QTest::newRow("GS master tune")
        << withSetup({fixtures::gsData(0x400000, {0x00, 0x04, 0x03, 0x02})}) << none << 5.0 << -1;
    QTest::newRow("XG System On") << withSetup({Bytes{0x43, 0x10, 0x4c, 0x00, 0x00, 0x7e, 0x00}})
                                  << std::vector<E>{{Sent::Sysex}} << 0.0 << -1;
    // The program is expected twice on channel 3: once from the reset, and again after the channel
    // has become a drum channel.
    QTest::newRow("GM2 rhythm bank on channel 4")
        << withSetup({universal({0x7e, 0x7f, 0x09, 0x03})}, {{0xb3, 0, 120}, {0xc3, 0}})
        << std::vector<E>{{Sent::Sysex},
                          {Sent::Program, 3, 0},
                          {Sent::Drums, 3, 1},
                          {Sent::Program, 3, 0}}
        << 0.0 << -1;
    QTest::newRow("XG SFX bank 64")
        << withSetup({Bytes{0x43, 0x10, 0x4c, 0x00, 0x00, 0x7e, 0x00}}, {{0xb2, 0, 64}, {0xc2, 5}})
        << std::vector<E>{{Sent::Sysex}, {Sent::ProgramOfBank, 2, 64, 5}} << 0.0 << -1;
    // The same bank and program as the row above, but without the mode that gives bank 64 its
    // meaning. The plain program change still goes out on channel 2, which the test does not
    // compare.
    QTest::newRow("bank 64 without XG System On")
        << withSetup({}, {{0xb2, 0, 64}, {0xc2, 5}}) << none << 0.0 << -1;
    // Part parameters are centred on 64, so 80 arrives as 16. In the same way 0x50 by SysEx is 16,
    // and 0x20 for the cutoff is -32.
    QTest::newRow("vibrato rate by NRPN")
        << withSetup({}, {{0xb0, 99, 1}, {0xb0, 98, 8}, {0xb0, 6, 80}})
        << std::vector<E>{{Sent::Parameter, 0, int(PartParameter::VibratoRate), 16}} << 0.0 << -1;
    QTest::newRow("vibrato delay by GS SysEx")
        << withSetup({fixtures::gsData(0x401137, {0x50})})
        << std::vector<E>{{Sent::Parameter, 0, int(PartParameter::VibratoDelay), 16}} << 0.0 << -1;
    QTest::newRow("controller 121 clears the part parameters")
        << withSetup({}, {{0xb1, 99, 1}, {0xb1, 98, 0x20}, {0xb1, 6, 0x20}, {0xb1, 121, 0}})
        << std::vector<E>{{Sent::Parameter, 1, int(PartParameter::Cutoff), -32},
                          {Sent::Parameter, 1, int(PartParameter::Cutoff), 0}}
        << 0.0 << -1;
    QTest::newRow("data entry after an RPN is no NRPN's")
        << withSetup({},
                     {{0xb0, 99, 1}, {0xb0, 98, 8}, {0xb0, 101, 0}, {0xb0, 100, 0}, {0xb0, 6, 2}})
        << none << 0.0 << -1;
    QTest::newRow("GS reset then rhythm part to another device")
        << withSetup({fixtures::gsData(0x40007f, {0}),
                      Bytes{0x41, 0x11, 0x42, 0x12, 0x40, 0x1a, 0x15, 0x01, 0x10}})
        << std::vector<E>{{Sent::Sysex}} << 0.0 << -1;
}

void TestPort::moduleMessages() {
    QFETCH(Bytes, file);
    QFETCH(std::vector<Expect>, want);
    QFETCH(double, cents);
    QFETCH(int, untunedChannel);
    Sequencer s(*defaults_, file);
    QVERIFY(s.device);
    std::vector<Expect> got;
    std::vector<Sent> tunings;
    // Program changes count only on channels 3, 9 and 10, the ones the rows turn into drum parts
    // or back, and their second value is set to 0 so that rows need not state it.
    for (const Sent& m : moduleSent(s)) {
        if (m.kind == Sent::Tuning)
            tunings.push_back(m);
        else if (m.kind != Sent::Program || m.ch == 10 || m.ch == 9 || m.ch == 3)
            got.push_back({m.kind, m.ch, m.a, m.kind == Sent::Program ? 0 : m.b});
    }
    // A reset gives every channel its program; only the parts a row is
    // about are compared.
    if (!want.empty() && want[0].kind == Sent::Sysex)
        got.erase(std::remove_if(got.begin() + 1, got.end(),
                                 [&](const Expect& e) {
                                     // A program equal to one the row wants stays, however often
                                     // it occurs. In the GM2 row the reset's programs on channels
                                     // 9 and 10 go, while both on channel 3 remain to be compared.
                                     return e.kind == Sent::Program &&
                                            std::find(want.begin(), want.end(), e) == want.end();
                                 }),
                  got.end());
    QVERIFY2(got == want, qPrintable(describe(got)));
    // Zero marks a row that is not about tuning, and for those no tuning at all may be sent.
    if (cents == 0) {
        QVERIFY(tunings.empty());
        return;
    }
    QCOMPARE(tunings.size(), std::size_t(untunedChannel < 0 ? 16 : 15));
    for (const Sent& t : tunings) {
        QVERIFY(t.ch != untunedChannel);
        QVERIFY(t.tuned);
        for (std::size_t k = 0; k < 128; ++k)
            QVERIFY2(std::abs(t.tuning[k] - tuned(cents)[k]) < 0.01,
                     qPrintable(QString("key %1: %2").arg(k).arg(t.tuning[k])));
    }
}

void TestPort::moduleResetRestoresEveryPart_data() {
    QTest::addColumn<Bytes>("reset");
    QTest::addColumn<int>("drumBank"); // bank select on part 10 after it
    QTest::newRow("GS reset") << fixtures::gsData(0x40007f, {0}) << 0;
    // XG keeps its drum kits in bank 127, so part 10 must have that bank selected after this
    // reset. After the others it is 0.
    QTest::newRow("XG System On") << Bytes{0x43, 0x10, 0x4c, 0x00, 0x00, 0x7e, 0x00} << 127;
    QTest::newRow("GM System On") << Bytes{0x7e, 0x7f, 0x09, 0x01} << 0;
    QTest::newRow("GM2 System On") << Bytes{0x7e, 0x7f, 0x09, 0x03} << 0;
}

void TestPort::moduleResetRestoresEveryPart() {
    QFETCH(Bytes, reset);
    QFETCH(int, drumBank);
    // Every part set far from its start, then the reset.
    Track t;
    // Twelve messages a channel, 192 in all, and the reset share tick 0. They must fit in the
    // budget of the one block rendered below. Controllers 101, 100 and 6 set the bend range, here
    // to 12 semitones.
    for (std::uint8_t ch = 0; ch < 16; ++ch) {
        const std::uint8_t cc = 0xb0 | ch;
        t.event(0, {cc, 7, 10}).event(0, {cc, 10, 0}).event(0, {cc, 11, 20});
        t.event(0, {cc, 91, 127}).event(0, {cc, 93, 127}).event(0, {cc, 1, 90});
        t.event(0, {cc, 64, 127}).event(0, {cc, 101, 0}).event(0, {cc, 100, 0});
        t.event(0, {cc, 6, 12}).event(0, {std::uint8_t(0xc0 | ch), 30});
        t.event(0, {std::uint8_t(0xe0 | ch), 0, 0});
    }
    t.sysex(0, reset).event(480, {0x90, 60, 100}).event(480, {0x80, 60, 0}).end(0);
    Sequencer s(*defaults_, fixtures::smf(0, 480, {t}));
    s.command(Op::PlayFrom, 0);
    s.take();
    s.render(1);
    auto sent = s.take();
    const auto at =
        std::find_if(sent.begin(), sent.end(), [](const Sent& m) { return m.kind == Sent::Sysex; });
    QVERIFY(at != sent.end());
    // What the synthesizer is given after the reset, channel by channel.
    struct Want {
        // For a controller, a is its number and b the value expected. For the other kinds a is the
        // value and b is not used.
        Sent::Kind kind;
        int a, b;
    };
    for (int ch = 0; ch < 16; ++ch) {
        const int bank = ch == 9 ? drumBank : 0;
        for (const Want& w :
             {Want{Sent::Control, 7, 100}, Want{Sent::Control, 10, 64},
              Want{Sent::Control, 11, 127}, Want{Sent::Control, 91, 40}, Want{Sent::Control, 93, 0},
              Want{Sent::Control, 1, 0}, Want{Sent::Control, 64, 0}, Want{Sent::Control, 0, bank},
              Want{Sent::Program, 0, 0}, Want{Sent::BendRange, 2, 0},
              Want{Sent::Bend, 0x2000, 0}}) {
            // The last such message for the channel is what it holds.
            auto last = std::find_if(sent.rbegin(), sent.rend(), [&](const Sent& m) {
                return m.kind == w.kind && m.ch == ch && (w.kind != Sent::Control || m.a == w.a);
            });
            QVERIFY2(last != sent.rend(), qPrintable(QString("ch %1 kind %2").arg(ch).arg(w.kind)));
            const int value = w.kind == Sent::Control ? last->b : last->a;
            const int expected = w.kind == Sent::Control ? w.b : w.a;
            QVERIFY2(value == expected,
                     qPrintable(
                         QString("ch %1 kind %2 %3: %4").arg(ch).arg(w.kind).arg(w.a).arg(value)));
            // base() - 1 is the forward iterator to the same message. It has to lie after the
            // reset, or a value left from the setup could pass for one that was restored.
            QVERIFY(last.base() - 1 > at);
        }
    }
    // A start after the reset chases the reset's values, not those before.
    s.command(Op::PlayFrom, 240 * FRAMES_PER_TICK);
    sent = s.take();
    const auto volume = std::find_if(sent.rbegin(), sent.rend(), [](const Sent& m) {
        return m.kind == Sent::Control && m.ch == 4 && m.a == 7;
    });
    // No volume message is fine too: a start sends only what differs, and the channel may already
    // hold 100. What must not appear is the 10 set before the reset.
    QVERIFY(volume == sent.rend() || volume->b == 100);
}

void TestPort::chaseCarriesTheModule() {
    // Scale tuning and level on part 1 and a drum part on part 11, then a
    // start after them.
    const std::array<double, 12> scale = {10, -20, 30, 0, 0, 0, 0, 0, 0, 0, 0, -64};
    Sequencer s(
        *defaults_,
        withSetup({fixtures::gsData(0x40007f, {0}),
                   fixtures::gsData(0x401140, {74, 44, 94, 64, 64, 64, 64, 64, 64, 64, 64, 0}),
                   fixtures::gsData(0x401a15, {1}), fixtures::gsData(0x401119, {50})}));
    s.command(Op::PlayFrom, 480 * FRAMES_PER_TICK);
    const auto sent = s.take();
    const auto has = [&](auto&& pred) { return std::any_of(sent.begin(), sent.end(), pred); };
    QVERIFY(has([](const Sent& m) {
        return m.kind == Sent::Sysex && m.bytes == fixtures::gsData(0x40007f, {0});
    }));
    // Whole numbers of cents are exact in a double, so the tuning can be compared without a
    // tolerance.
    QVERIFY(has([&](const Sent& m) {
        return m.kind == Sent::Tuning && m.ch == 0 && m.tuned && m.tuning == tuned(0, scale);
    }));
    QVERIFY(has([](const Sent& m) { return m.is(Sent::Drums, 10, 1); }));
    QVERIFY(has([](const Sent& m) { return m.is(Sent::Control, 0, 7) && m.b == 50; }));
    QVERIFY(!has([](const Sent& m) { return m.kind == Sent::Tuning && m.ch != 0; }));
    // The next round from its start: the module is already as it must be.
    s.render(1);
    s.take();
    s.command(Op::PlayFrom, 0);
    s.render(1);
    const auto again = s.take();
    // Counted over the start and the first block together. The file itself has one scale tuning
    // and one rhythm part message at tick 0, so a start that sent either again would make more
    // than two.
    QVERIFY(std::count_if(again.begin(), again.end(), [](const Sent& m) {
                return m.kind == Sent::Tuning || m.kind == Sent::Drums;
            }) == 2);
}

void TestPort::everyEffectTypeReachesTheSynthesizer() {
    const Bytes xgOn = {0x43, 0x10, 0x4c, 0x00, 0x00, 0x7e, 0x00};
    const auto xg = [](std::uint8_t lo, std::uint8_t v) {
        return Bytes{0x43, 0x10, 0x4c, 0x02, 0x01, lo, v, 0x00};
    };
    struct Case {
        const char* what;
        std::vector<Bytes> setup;
        bool chorus;
    };
    std::vector<Case> cases;
    // Each case becomes a file of its own, so no effect is compared with settings left by the case
    // before. The XG cases need System On ahead of the type.
    for (std::uint8_t v = 0; v < 8; ++v) {
        cases.push_back({"GS reverb macro", {fixtures::gsData(0x400130, {v})}, false});
        cases.push_back({"GS chorus macro", {fixtures::gsData(0x400138, {v})}, true});
    }
    for (const std::uint8_t t : {0, 1, 2, 3, 4, 16, 17, 18, 19})
        cases.push_back({"XG reverb type", {xgOn, xg(0x00, t)}, false});
    for (const std::uint8_t t : {0, 65, 66, 67})
        cases.push_back({"XG chorus type", {xgOn, xg(0x20, t)}, true});
    // Keyed by the case's name, so types must differ only within one module's list. A GS and an XG
    // type may well be the same.
    std::map<QByteArray, std::vector<Reverb>> reverbs;
    std::map<QByteArray, std::vector<Chorus>> choruses;
    for (const Case& c : cases) {
        Sequencer s(*defaults_, withSetup(c.setup));
        std::vector<Sent> effects;
        for (const Sent& m : moduleSent(s))
            if (m.kind == Sent::Reverb || m.kind == Sent::Chorus)
                effects.push_back(m);
        // Exactly one effect message, of the right sort, and with settings of its own: the own
        // flag means that the synthesizer goes back to its built-in effects.
        QVERIFY2(effects.size() == 1 && !effects[0].own &&
                     effects[0].kind == (c.chorus ? Sent::Chorus : Sent::Reverb),
                 c.what);
        // Each of a module's types its own: no two alike.
        if (c.chorus) {
            auto& seen = choruses[c.what];
            QVERIFY2(std::find(seen.begin(), seen.end(), effects[0].chorus) == seen.end(), c.what);
            seen.push_back(effects[0].chorus);
        } else {
            auto& seen = reverbs[c.what];
            QVERIFY2(std::find(seen.begin(), seen.end(), effects[0].reverb) == seen.end(), c.what);
            seen.push_back(effects[0].reverb);
        }
    }
    // The levels scale the type's, from nothing; a reset gives the
    // synthesizer its own effects back.
    Sequencer s(*defaults_,
                withSetup({fixtures::gsData(0x400130, {4}), fixtures::gsData(0x400133, {0}),
                           fixtures::gsData(0x40013a, {127}), fixtures::gsData(0x40007f, {0})}));
    std::vector<Sent> effects;
    for (const Sent& m : moduleSent(s))
        if (m.kind == Sent::Reverb || m.kind == Sent::Chorus)
            effects.push_back(m);
    // In order: the reverb macro, the same reverb at level 0, the chorus with its new level, and
    // the two that the reset hands back. The count is checked first because the lines below index
    // up to 4.
    QCOMPARE(effects.size(), std::size_t(5));
    QCOMPARE(effects[1].reverb.level, 0.0);
    QCOMPARE(effects[1].reverb.roomSize, effects[0].reverb.roomSize);
    QVERIFY(effects[2].kind == Sent::Chorus && effects[2].chorus.level > 0);
    QVERIFY(effects[3].own && effects[4].own);
}

void TestPort::drumInstrumentPitch() {
    // The snare two semitones up by NRPN, the rest of the kit as it is.
    Sequencer s(*defaults_, withSetup({}, {{0xb9, 99, 0x18}, {0xb9, 98, 38}, {0xb9, 6, 66}}));
    std::vector<Sent> tunings;
    for (const Sent& m : moduleSent(s))
        if (m.kind == Sent::Tuning)
            tunings.push_back(m);
    QCOMPARE(tunings.size(), std::size_t(1));
    QCOMPARE(tunings[0].ch, 9);
    platform::mci::KeyTuning want = tuned(0);
    // Key 38 goes from 3800 to 4000 cents. The other 127 keys must stay exactly as they were.
    want[38] += 200;
    QVERIFY(tunings[0].tuning == want);
}

void TestPort::noModuleMessagesNoModuleControls() {
    // A file with no module messages sends nothing of them, at a start, a
    // seam or from the middle.
    Sequencer s(*defaults_, withSetup({}, {{0xb0, 0, 120}, {0xc0, 5}}));
    // The first start is on a fresh device, the second breaks off a round after 20 blocks to begin
    // again, and the third has the bank and program to chase. Bank 120 would mean drums after a
    // GM2 reset, but this file has none.
    for (const std::uint64_t from : {std::uint64_t(0), std::uint64_t(0), 300 * FRAMES_PER_TICK}) {
        s.command(Op::PlayFrom, from);
        s.render(20);
        for (const Sent& m : s.take())
            QVERIFY(m.kind != Sent::Sysex && m.kind != Sent::Drums && m.kind != Sent::Level &&
                    m.kind != Sent::Tuning && m.kind != Sent::Reset);
    }
}

QTEST_APPLESS_MAIN(TestPort)
#include "tst_port.moc"
