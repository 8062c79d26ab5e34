// Bad files give a clear code and nothing else: no hang, no crash, no alias.
#include "Rig.h"
#include "platform/mci/midi/MidiDevice.h"
#include "platform/mci/midi/MidiFile.h"
#include "platform/mci/midi/SynthHost.h"

#include <QDir>
#include <QTemporaryFile>
#include <fcntl.h>
#include <limits>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace platform::mci;

// Feeds the service damaged, odd and oversized files and checks the code each open returns, the
// text it writes on stderr and that no alias stays behind. The files are made once, before the
// first test, in the folder of the one Rig that the tests share; a table then names each file with
// its expected code and cause, and one test body runs for each row. Other tests cover what a table
// cannot: permissions, non-finite samples, the event cap, the events sent per block and a shortage
// of memory, the last in a child process of its own.
class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after each test and each table row, so that an alias opened by one cannot meet the
    // next.
    void cleanup() { rig.closeAll(); }
    void refused_data();
    void refused();
    void unreadableFile();
    void nanSamplesLeaveAsSilence();
    void overEventCapRefusedWithBoundedMemory();
    void denseFileKeepsToTheBlockBudget();
    void shortOfMemoryIsAnError();

private:
    Rig rig;
};

void TestBadInput::initTestCase() {
    using fixtures::Bytes;
    const Bytes midi = fixtures::organChord(0.5);
    QVERIFY(
        fixtures::writeSine(rig.path("good.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 0.5));
    const Bytes wave = fixtures::readBytes(rig.path("good.wav"));
    QVERIFY(fixtures::writeBytes(rig.path("empty"), {}));
    // Cut inside the first track's header: there is no track to read.
    QVERIFY(fixtures::writeBytes(rig.path("cut.mid"), Bytes(midi.begin(), midi.begin() + 20)));
    // A RIFF header takes 12 bytes and a chunk header 8, so fmt data begin at byte 20 and the cut
    // leaves 10 bytes of them.
    QVERIFY(fixtures::writeBytes(rig.path("cut.wav"), Bytes(wave.begin(), wave.begin() + 30)));
    Bytes noise(8192);
    // A fixed seed gives the same noise on each run. The product wraps at 32 bits and the top byte
    // is taken, as the low bits of such a generator repeat soonest. The first byte comes out as
    // 0x46, so neither MThd nor RIFF can begin the file.
    std::uint32_t x = 99;
    for (auto& b : noise)
        b = std::uint8_t((x = x * 1664525 + 1013904223) >> 24);
    QVERIFY(fixtures::writeBytes(rig.path("noise"), noise));
    QVERIFY(fixtures::writeBytes(rig.path("midi.wav"), midi));
    QVERIFY(fixtures::writeBytes(rig.path("wave.mid"), wave));
    Bytes type3 = midi;
    // The type is a big-endian 16-bit number at bytes 8 and 9; setting the low byte makes it 3,
    // and the refusal names byte 8, where the field starts.
    type3[9] = 3;
    QVERIFY(fixtures::writeBytes(rig.path("type3.mid"), type3));
    fixtures::Track noStatus; // data bytes with no status before them
    noStatus.event(0, {60, 100}).event(480, {60, 0}).end(0);
    QVERIFY(fixtures::writeBytes(rig.path("nostatus.mid"), fixtures::smf(0, 480, {noStatus})));
    Bytes noData = fixtures::rmid(midi);
    // The first chunk's name follows the 12 bytes of RIFF, size and RMID. Only the name changes,
    // so the sizes still agree and the missing data chunk is the one thing wrong.
    std::copy_n("INFO", 4, noData.begin() + 12);
    QVERIFY(fixtures::writeBytes(rig.path("nodata.rmi"), noData));
    Bytes hugeFmt = wave; // fmt chunk size at byte 16
    // The size is little-endian: these four bytes make 0x7fffffff, the largest positive signed
    // 32-bit number, far past the file's end.
    hugeFmt[16] = hugeFmt[17] = hugeFmt[18] = 0xff;
    hugeFmt[19] = 0x7f;
    QVERIFY(fixtures::writeBytes(rig.path("hugefmt.wav"), hugeFmt));
    fixtures::Track blip; // 8 ticks, some 8 ms
    // With no tempo event a quarter note lasts 500 ms, so 8 of 480 ticks are 8.3 ms, just under
    // the 10 ms that the refusal speaks of.
    blip.event(0, {0x90, 60, 100}).event(8, {0x80, 60, 0}).end(0);
    QVERIFY(fixtures::writeBytes(rig.path("blip.mid"), fixtures::smf(0, 480, {blip})));
    fixtures::Track stalled; // a tempo of zero makes a long file last no time
    // At the default tempo 9600 ticks would be 20 quarter notes, or 10 s; only the zero tempo
    // makes this file too short.
    stalled.tempo(0, 0).event(0, {0x90, 60, 100}).event(9600, {0x80, 60, 0}).end(0);
    QVERIFY(fixtures::writeBytes(rig.path("tempo0.mid"), fixtures::smf(0, 480, {stalled})));
    QVERIFY(fixtures::writeSine(rig.path("blip.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000,
                                0.009));
    QVERIFY(fixtures::writeSine(rig.path("frame.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000,
                                1.0 / 8000));
    fixtures::Track silent;
    // A program change and the track's end both fall on tick 0, so the file is well formed but has
    // no length.
    silent.event(0, {0xc0, 1}).end(0);
    QVERIFY(fixtures::writeBytes(rig.path("nolength.mid"), fixtures::smf(0, 480, {silent})));
    QVERIFY(fixtures::writeSine(rig.path("tone.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 8000,
                                0.1));
    // Over the size cap, yet a MIDI file at its start; sparse, so it costs no disk.
    QVERIFY(fixtures::writeBytes(rig.path("big.mid"), midi));
    // Growing a file with truncate leaves a hole that reads as zeros. The size is one byte past
    // the cap, the least that must be refused.
    QVERIFY(::truncate(QFile::encodeName(rig.path("big.mid")).constData(), MIDI_FILE_CAP + 1) == 0);
    QVERIFY(QDir(rig.dir.path()).mkdir("folder.mid"));
    // A plain open of a FIFO for reading waits until a writer comes, and here none does: a loader
    // that opened it before looking at its type would hang the test.
    QVERIFY(::mkfifo(QFile::encodeName(rig.path("fifo.mid")).constData(), 0600) == 0);
    QVERIFY(::mkfifo(QFile::encodeName(rig.path("fifo.wav")).constData(), 0600) == 0);
}

// What the code under test writes on stderr meanwhile.
template <typename Work> QByteArray stderrOf(Work work) {
    QTemporaryFile err;
    if (!err.open())
        return "no file for stderr";
    // Flushed before each swap of descriptor 2, so that text buffered earlier stays out of the
    // file and text from the work does not miss it.
    std::fflush(stderr);
    const int savedErr = dup(2);
    dup2(err.handle(), 2);
    work();
    std::fflush(stderr);
    dup2(savedErr, 2);
    ::close(savedErr);
    // The duplicate descriptor shares its offset with the file, which therefore stands at the end
    // of what was written.
    err.seek(0);
    return err.readAll();
}

void TestBadInput::refused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("midi");
    QTest::addColumn<quint32>("code");
    // The one cause the line gives, and where; null for libsndfile's own words.
    QTest::addColumn<QString>("cause");
    const quint32 invalid = MCIERR_INVALID_FILE;
    for (bool midi : {true, false}) {
        const char* type = midi ? "sequencer" : "waveaudio";
        auto row = [&](const char* what, const QString& file, quint32 code, const char* cause) {
            // A null cause becomes a null QString, not an empty one; refused() tells by that
            // whether to compare the wording.
            QTest::addRow("%s, %s", type, what) << file << midi << code << QString(cause);
        };
        row("missing", rig.path("nothing.here"), MCIERR_FILE_NOT_FOUND, "no such file");
        row("missing folder", rig.path("no/such/file"), MCIERR_FILE_NOT_FOUND, "no such file");
        row("directory", rig.path("folder.mid"), invalid, "not a regular file");
        row("FIFO", rig.path(midi ? "fifo.mid" : "fifo.wav"), invalid, "not a regular file");
        // This node gives zeros without end, so reading it to its end would never finish.
        row("device node", "/dev/zero", invalid, "not a regular file");
        row("empty", rig.path("empty"), invalid,
            midi ? "an empty file at byte 0" : "shorter than a RIFF header at byte 0");
        row("random", rig.path("noise"), invalid,
            midi ? "no MThd header at byte 0" : "no RIFF header at byte 0");
        row("truncated", rig.path(midi ? "cut.mid" : "cut.wav"), invalid,
            midi ? "no MTrk track chunk at byte 14" : nullptr);
        row("other content", rig.path(midi ? "wave.mid" : "midi.wav"), invalid,
            midi ? "a RIFF file that is not RMID at byte 8" : "no RIFF header at byte 0");
    }
    auto midiRow = [&](const char* what, const char* file, const char* cause) {
        QTest::addRow("sequencer, %s", what) << rig.path(file) << true << invalid << QString(cause);
    };
    midiRow("type 3", "type3.mid", "a MIDI file type above 2 at byte 8");
    // The track's data begin at byte 22: a delta time, then the data byte.
    midiRow("data without status", "nostatus.mid",
            "a data byte with no status before it at byte 23");
    midiRow("RMID without data", "nodata.rmi", "a RIFF RMID file without a data chunk at byte 12");
    midiRow("no length", "nolength.mid", "shorter than 10 ms");
    midiRow("over the size cap", "big.mid", "too large to be read");
    midiRow("under 10 ms", "blip.mid", "shorter than 10 ms");
    midiRow("tempo 0", "tempo0.mid", "shorter than 10 ms");
    auto waveRow = [&](const char* what, const char* file, const char* cause) {
        QTest::addRow("waveaudio, %s", what)
            << rig.path(file) << false << invalid << QString(cause);
    };
    waveRow("absurd fmt size", "hugefmt.wav", nullptr);
    waveRow("not a Wave file", "tone.aiff", "no RIFF header at byte 0");
    waveRow("under 10 ms", "blip.wav", "shorter than 10 ms");
    waveRow("one frame", "frame.wav", "shorter than 10 ms");
}

void TestBadInput::refused() {
    QFETCH(QString, file);
    QFETCH(bool, midi);
    QFETCH(quint32, code);
    QFETCH(QString, cause);
    quint32 got = 0;
    // The open runs inside the capture and hands its code out through got; if the capture cannot
    // start, got stays 0 and the next check fails.
    const QString said =
        QString::fromUtf8(stderrOf([&] { got = midi ? rig.openMidi(file) : rig.openWave(file); }));
    QCOMPARE(got, code);
    // One line, with the one cause.
    const QString begins = QStringLiteral("yrne: cannot play \"%1\": ").arg(file);
    const QString ends = QStringLiteral(" (error %1)\n").arg(code);
    // Start and end are checked before the cause is cut out from between them, as the cut goes by
    // their lengths alone.
    QVERIFY2(said.count(QLatin1Char('\n')) == 1 && said.startsWith(begins) && said.endsWith(ends),
             qPrintable(said));
    if (!cause.isNull())
        QCOMPARE(said.mid(begins.size()).chopped(ends.size()), cause);
    // A refused open must not register its alias, so a command to that alias finds no device.
    QCOMPARE(rig.send(midi ? "play midifile from 0" : "play wavefile from 0"),
             MCIERR_INVALID_DEVICE_NAME);
}

void TestBadInput::unreadableFile() {
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    const QString file = rig.path("locked.wav");
    QVERIFY(QFile::copy(rig.path("good.wav"), file));
    // Mode 0 takes reading from the owner too. The file exists and its content is good, so the
    // code must tell a failed read from a missing or invalid file.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0) == 0);
    QCOMPARE(rig.openWave(file), MCIERR_FILE_READ);
}

namespace {

// A track of count note-ons in running status, all at the start; it ends a second later.
fixtures::Bytes manyNotes(std::size_t count) {
    // Only the first note carries the status byte 0x90; each later one takes three bytes: delta
    // time, key and velocity. At least one note is written, even for a count of 0.
    fixtures::Bytes track = {0x00, 0x90, 60, 100};
    // The key wraps at 128 because a byte of 0x80 or more would be read as a new status.
    for (std::size_t i = 1; i < count; ++i)
        track.insert(track.end(), {0x00, std::uint8_t(i % 128), 100});
    // The delta time 0x87 0x40 is 7 * 128 + 64 = 960 ticks, two quarter notes or 1 s at the
    // default tempo; the end-of-track event follows.
    track.insert(track.end(), {0x87, 0x40, 0xff, 0x2f, 0x00});
    return fixtures::smf(0, 480, {fixtures::Track(std::move(track))});
}

// The figure is the process's highest resident size so far and never falls, so a difference of two
// readings shows only growth beyond the earlier peak. Linux gives it in KiB.
long peakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

void TestBadInput::nanSamplesLeaveAsSilence() {
    // A float Wave file may hold anything, NaN and infinity included.
    const QString file = rig.path("nan.wav");
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
    QVERIFY(f);
    std::vector<float> samples(4800, std::numeric_limits<float>::quiet_NaN());
    // Every third sample is infinite and the others NaN: 1600 and 3200 of the 4800, with no
    // ordinary sample among them.
    for (std::size_t i = 0; i < samples.size(); i += 3)
        samples[i] = std::numeric_limits<float>::infinity();
    sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    QCOMPARE(sf_writef_float(f, samples.data(), sf_count_t(samples.size())),
             sf_count_t(samples.size()));
    sf_close(f);
    QCOMPARE(rig.openWave(file), 0u);
    // Any comparison with NaN is false, so the range check catches NaN as well as infinity.
    for (float v : rig.playFromStart("wavefile", 4800))
        QVERIFY(v >= -1.0f && v <= 1.0f);
}

void TestBadInput::overEventCapRefusedWithBoundedMemory() {
    const QString file = rig.path("crowd.mid");
    {
        // One note above the count that shortOfMemoryIsAnError opens with success. The block frees
        // the bytes before the file is opened.
        const auto bytes = manyNotes(MIDI_EVENT_CAP + 1);
        QVERIFY(fixtures::writeBytes(file, bytes));
    }
    const long fileKiB = long(QFileInfo(file).size() / 1024);
    QTemporaryFile err;
    QVERIFY(err.open());
    const int savedErr = dup(2);
    dup2(err.handle(), 2);
    // The capture is set up beforehand, so that only the open lies between the two readings of the
    // peak.
    const long before = peakKiB();
    const quint32 code = rig.openMidi(file);
    const long grown = peakKiB() - before;
    // Restored before the checks: a failing check returns at once and would leave stderr pointing
    // at the file.
    dup2(savedErr, 2);
    ::close(savedErr);
    QCOMPARE(code, MCIERR_OUT_OF_MEMORY);
    // The file is read, counted and refused: nothing is built for its events.
    QVERIFY2(grown < 2 * fileKiB,
             qPrintable(QString("%1 KiB for a %2 KiB file").arg(grown).arg(fileKiB)));
    err.seek(0);
    const QByteArray said = err.readAll();
    QCOMPARE(said.count('\n'), 1);
    QVERIFY(said.contains("crowd.mid\": more events than can be played"));
}

void TestBadInput::denseFileKeepsToTheBlockBudget() {
    // Forty thousand notes struck at once, under the cap.
    const auto bytes = manyNotes(40000);
    auto song = parseMidi(bytes, SAMPLE_RATE);
    QVERIFY(song);
    // Declared before the device, which is built on its port, and so destroyed after it.
    SynthHost host(SAMPLE_RATE);
    QVERIFY(host.port());
    MidiDevice device(*host.port(), host.channelDefaults(), std::move(*song));
    sendAndRender();
    device.tell(Op::PlayFrom, 0);
    device.apply(Op::PlayFrom, 0);
    device.settle();
    constexpr std::size_t BLOCK = 256;
    std::vector<float> block(2 * BLOCK);
    std::uint64_t sent = 0;
    // A hundred blocks must carry all 40000 events, 400 a block on average, so the test also needs
    // a budget of at least 400.
    for (int b = 0; b < 100; ++b) {
        std::fill(block.begin(), block.end(), 0.0f);
        device.render(block.data(), BLOCK);
        const std::uint64_t now = device.eventsSent();
        // eventsSent() is a running total; its growth since the last block is what this block
        // sent.
        QVERIFY(now - sent <= MidiDevice::EVENT_BUDGET);
        sent = now;
    }
    // What was over went out in the blocks that followed, and time kept on.
    QCOMPARE(sent, std::uint64_t(40000));
    // 100 blocks of 256 frames make 25600: the position moves by whole blocks even while events
    // wait their turn.
    QCOMPARE(device.position(), std::uint64_t(100 * BLOCK));
}

namespace {

// Runs a program and gives what it printed; exit: its exit status as waitpid has it.
QByteArray run(const QStringList& args, int& exit, QByteArray& said) {
    QTemporaryFile out, err;
    // This return leaves exit as the caller set it; the empty output then fails the caller's
    // comparison with a code.
    if (!out.open() || !err.open())
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out.handle(), 1);
        dup2(err.handle(), 2);
        std::vector<QByteArray> bytes;
        for (const QString& a : args)
            bytes.push_back(QFile::encodeName(a));
        // The pointers lead into the strings that bytes owns, so they are gathered once it is full
        // and it must live until execv.
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        // One heap for every thread: a thread's heap reserved earlier would
        // hold what the limit is meant to refuse.
        setenv("MALLOC_ARENA_MAX", "1", 1);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent, which plain exit would run and flush a second time.
        _exit(127);
    }
    waitpid(pid, &exit, 0);
    out.seek(0); // the child moved the shared file offsets
    err.seek(0);
    said = err.readAll();
    // Trimming drops the newline the helper prints after the code.
    return out.readAll().trimmed();
}

} // namespace

// The limit is set in a helper process, since it would otherwise bind this test program and
// everything it runs afterwards.
void TestBadInput::shortOfMemoryIsAnError() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer's shadow memory does not fit under an address-space limit");
#endif
    const QString file = rig.path("full.mid");
    // Exactly at the cap, the file passes the count of events, so a refusal can come only from
    // memory.
    QVERIFY(fixtures::writeBytes(file, manyNotes(MIDI_EVENT_CAP)));
    QVERIFY(rig.writeChordAndTone());
    const QString helper =
        QFileInfo(QFile::symLinkTarget("/proc/self/exe")).dir().filePath("open_limited");
    struct Case {
        const char* margin;
        quint32 code;
    };
    // With no limit the file opens: what the limit takes away is memory.
    for (const Case c : {Case{"0", 0u}, Case{"40", MCIERR_OUT_OF_MEMORY}}) {
        int status = 0;
        QByteArray said;
        const QByteArray code = run({helper, file, rig.chord, c.margin}, status, said);
        // The helper exits with 2, 3 or 4 when its arguments, warm-up open or limit fail, and
        // run() gives 127 when it cannot start; none of these may pass for a result of the open.
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 qPrintable(QString("status %1: %2").arg(status).arg(QString(said))));
        QCOMPARE(code, QByteArray::number(c.code));
        if (c.code) {
            // A single line also shows that the warm-up open wrote nothing on stderr.
            QCOMPARE(said.count('\n'), 1);
            QVERIFY(said.contains("not enough memory"));
        }
    }
}

QTEST_APPLESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
