// Bad files give a clear code and nothing else: no hang, no crash, no alias.
#include "Rig.h"
#include "platform/mci/midi/MidiFile.h"

#include <QDir>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace platform::mci;

class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { rig.closeAll(); }
    void refused_data();
    void refused();
    void unreadableFile();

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
    QVERIFY(fixtures::writeBytes(rig.path("cut.mid"), Bytes(midi.begin(), midi.end() - 6)));
    QVERIFY(fixtures::writeBytes(rig.path("cut.wav"), Bytes(wave.begin(), wave.begin() + 30)));
    Bytes noise(8192);
    std::uint32_t x = 99;
    for (auto& b : noise)
        b = std::uint8_t((x = x * 1664525 + 1013904223) >> 24);
    QVERIFY(fixtures::writeBytes(rig.path("noise"), noise));
    QVERIFY(fixtures::writeBytes(rig.path("midi.wav"), midi));
    QVERIFY(fixtures::writeBytes(rig.path("wave.mid"), wave));
    Bytes hugeTrack = midi;
    hugeTrack[18] = hugeTrack[19] = 0x7f;
    QVERIFY(fixtures::writeBytes(rig.path("hugetrack.mid"), hugeTrack));
    Bytes hugeRmid = fixtures::rmid(midi);
    hugeRmid[18] = 0x7f;
    QVERIFY(fixtures::writeBytes(rig.path("hugedata.rmi"), hugeRmid));
    Bytes hugeFmt = wave; // fmt chunk size at byte 16
    hugeFmt[16] = hugeFmt[17] = hugeFmt[18] = 0xff;
    hugeFmt[19] = 0x7f;
    QVERIFY(fixtures::writeBytes(rig.path("hugefmt.wav"), hugeFmt));
    fixtures::Track silent;
    silent.event(0, {0xc0, 1}).end(0);
    QVERIFY(fixtures::writeBytes(rig.path("nolength.mid"), fixtures::smf(0, 480, {silent})));
    QVERIFY(fixtures::writeSine(rig.path("tone.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 8000,
                                0.1));
    // Over the size cap, yet a MIDI file at its start; sparse, so it costs no disk.
    QVERIFY(fixtures::writeBytes(rig.path("big.mid"), midi));
    QVERIFY(::truncate(QFile::encodeName(rig.path("big.mid")).constData(), MIDI_FILE_CAP + 1) == 0);
    QVERIFY(QDir(rig.dir.path()).mkdir("folder.mid"));
    QVERIFY(::mkfifo(QFile::encodeName(rig.path("fifo.mid")).constData(), 0600) == 0);
    QVERIFY(::mkfifo(QFile::encodeName(rig.path("fifo.wav")).constData(), 0600) == 0);
}

void TestBadInput::refused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("midi");
    QTest::addColumn<quint32>("code");
    const quint32 invalid = MCIERR_INVALID_FILE;
    for (bool midi : {true, false}) {
        const char* type = midi ? "sequencer" : "waveaudio";
        auto row = [&](const char* what, const QString& file, quint32 code) {
            QTest::addRow("%s, %s", type, what) << file << midi << code;
        };
        row("missing", rig.path("nothing.here"), MCIERR_FILE_NOT_FOUND);
        row("missing folder", rig.path("no/such/file"), MCIERR_FILE_NOT_FOUND);
        row("directory", rig.path("folder.mid"), invalid);
        row("FIFO", rig.path(midi ? "fifo.mid" : "fifo.wav"), invalid);
        row("device node", "/dev/zero", invalid);
        row("empty", rig.path("empty"), invalid);
        row("random", rig.path("noise"), invalid);
        row("truncated", rig.path(midi ? "cut.mid" : "cut.wav"), invalid);
        row("other content", rig.path(midi ? "wave.mid" : "midi.wav"), invalid);
    }
    auto midiRow = [&](const char* what, const char* file) {
        QTest::addRow("sequencer, %s", what) << rig.path(file) << true << invalid;
    };
    midiRow("absurd track size", "hugetrack.mid");
    midiRow("absurd RMID data size", "hugedata.rmi");
    midiRow("no length", "nolength.mid");
    midiRow("over the size cap", "big.mid");
    auto waveRow = [&](const char* what, const char* file) {
        QTest::addRow("waveaudio, %s", what) << rig.path(file) << false << invalid;
    };
    waveRow("absurd fmt size", "hugefmt.wav");
    waveRow("not a Wave file", "tone.aiff");
}

void TestBadInput::refused() {
    QFETCH(QString, file);
    QFETCH(bool, midi);
    QFETCH(quint32, code);
    QCOMPARE(midi ? rig.openMidi(file) : rig.openWave(file), code);
    QCOMPARE(rig.send(midi ? "play midifile from 0" : "play wavefile from 0"),
             MCIERR_INVALID_DEVICE_NAME);
}

void TestBadInput::unreadableFile() {
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    const QString file = rig.path("locked.wav");
    QVERIFY(QFile::copy(rig.path("good.wav"), file));
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0) == 0);
    QCOMPARE(rig.openWave(file), MCIERR_FILE_READ);
}

QTEST_APPLESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
