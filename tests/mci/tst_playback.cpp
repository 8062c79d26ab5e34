// Sound itself, on the hand-stepped output: the end of a MIDI file, seamless
// rounds, RMID files, the Wave formats people have, streaming of long files.
#include "Rig.h"
#include "platform/mci/file/MediaFile.h"
#include "platform/mci/output/Lookahead.h"
#include "platform/mci/wave/WaveDevice.h"

#include <QFile>

#include <sndfile.h>
#include <thread>

using namespace platform;

class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { rig.closeAll(); }
    void midiStopsAtEndOfTrackWhileTailsRing();
    void tenSeamlessRounds_data();
    void tenSeamlessRounds();
    void waveRoundsAtEveryRate_data();
    void waveRoundsAtEveryRate();
    void heavySoundIsRenderedAPeriodAtATime_data();
    void heavySoundIsRenderedAPeriodAtATime();
    void devicesComeAndGoWhileAnOutputRenders();
    void roundTwoAsLoudAsRoundOne();
    void startMidwayChasesTheFile();
    void nextFileStartsClean();
    void aFileSoundsAlikeAfterAnother();
    void rmidPlaysLikeItsMidiFile();
    void waveVariants_data();
    void waveVariants();
    void longWaveStreamsTheSameEveryRound();
    void everyCodecRepeatsItsRounds_data();
    void everyCodecRepeatsItsRounds();
    void pathWithDoubleQuote();

private:
    Rig rig;
    const QString& chord = rig.chord;
};

void TestPlayback::initTestCase() {
    QVERIFY(rig.writeChordAndTone());
}

void TestPlayback::midiStopsAtEndOfTrackWhileTailsRing() {
    QCOMPARE(rig.openMidi(chord), 0u);
    auto played = rig.playFromStart("midifile", 12000 + 4800);
    QVERIFY(rms(played, 12000, 4800) > 0.01);
    // The end, at frame 24000, is told once it has been rendered, ahead of the device.
    rig.pullWhilePlaying("midifile", played);
    QVERIFY(played.size() / 2 < 24000);
    QVERIFY(played.size() / 2 + rig.aheadFrames() >= 24000);
    QCOMPARE(rig.status("midifile"), QString("stopped"));
    // The last event has been played; the release is still sounding.
    while (played.size() / 2 < 24000 + 480) {
        const auto part = rig.out->pull();
        played.insert(played.end(), part.begin(), part.end());
    }
    QVERIFY(rms(played, 24000, 480) > 1e-4);
    rig.send("close midifile");
}

void TestPlayback::tenSeamlessRounds_data() {
    QTest::addColumn<bool>("midi");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("seconds");
    QTest::newRow("organ chord") << true << 48000 << 0.5;
    QTest::newRow("sine") << false << 48000 << 0.25;
    // Rounds of 37.5 periods: every other seam falls on a period's edge.
    QTest::newRow("sine of 37.5 periods") << false << 48000 << 0.8;
}

void TestPlayback::tenSeamlessRounds() {
    QFETCH(bool, midi);
    QFETCH(int, rate);
    QFETCH(double, seconds);
    const QString alias = midi ? "midifile" : "wavefile";
    const QString wave = rig.path(QString("seam-%1.wav").arg(rate));
    QVERIFY(midi || fixtures::writeSine(wave, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, rate, seconds));
    QCOMPARE(midi ? rig.openMidi(chord) : rig.openWave(wave), 0u);
    const auto sound = rig.loop(alias, 10);
    const auto round = std::size_t(seconds * 48000);
    QVERIFY(sound.size() / 2 >= 10 * round);
    // From inside the first round on, every seam covered. One frame near zero
    // is where a wave crosses zero; silence is two or more.
    QVERIFY(longestSilence(sound, round / 2) <= 1);
    if (!midi) // every round of a Wave file is the same, sample for sample
        for (std::size_t r = 1; r < 10; ++r)
            QVERIFY(std::equal(sound.begin(), sound.begin() + 2 * long(round),
                               sound.begin() + 2 * long(r * round)));
    rig.send("close " + alias);
}

void TestPlayback::waveRoundsAtEveryRate_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("subtype");
    const std::pair<const char*, int> subtypes[] = {
        {"16-bit", SF_FORMAT_PCM_16}, {"24-bit", SF_FORMAT_PCM_24}, {"float", SF_FORMAT_FLOAT}};
    for (int rate : {8000, 11025, 22050, 32000, 44100, 88200, 96000})
        for (int channels : {1, 2})
            for (const auto& [name, subtype] : subtypes)
                QTest::addRow("%d Hz %s %s", rate, channels == 1 ? "mono" : "stereo", name)
                    << rate << channels << subtype;
}

void TestPlayback::waveRoundsAtEveryRate() {
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, subtype);
    // A quarter second and a frame: at most rates a round is not a whole
    // number of output frames. The tone repeats with the file, 128 cycles
    // on the left, 160 on the right, so that the loop is one steady tone.
    const std::uint64_t n = std::uint64_t(rate) / 4 + 1;
    const double cycles = 128;
    const QString file =
        rig.path(QString("rate-%1-%2-%3.wav").arg(rate).arg(channels).arg(subtype));
    QVERIFY(fixtures::writeSine(file, SF_FORMAT_WAV | subtype, channels, rate, double(n) / rate,
                                cycles * rate / double(n)));
    QCOMPARE(rig.openWave(file), 0u);
    // Ten rounds, the last not restarted: it ends at the tenth round's end.
    auto sound = rig.loop("wavefile", 9);
    rig.pullWhilePlaying("wavefile", sound);
    for (std::size_t ahead = rig.out->periodsAhead(); ahead > 0; --ahead) {
        const auto part = rig.out->pull();
        sound.insert(sound.end(), part.begin(), part.end());
    }
    auto endOfRound = [&](std::uint64_t k) {
        return std::size_t((2 * k * n * 48000 + std::uint64_t(rate)) / (2 * std::uint64_t(rate)));
    };
    const std::size_t end = endOfRound(10);
    QVERIFY(sound.size() / 2 > end);
    QVERIFY(std::abs(sound[2 * (end - 1)]) > 0.4f);
    QCOMPARE(rms(sound, end, sound.size() / 2 - end), 0.0);
    QVERIFY(longestSilence(sound, 0) <= 1);
    // Past the converter's first frames, the tone as if the file were one
    // long recording: no frame lost or added at any seam, and no step
    // larger than the tone's own.
    const double perFrame = 2 * M_PI * cycles * rate / double(n) / 48000;
    const double steepest = 0.5 * perFrame * (channels == 1 ? 1 : 1.25);
    double worstError = 0, worstStep = 0;
    for (std::size_t f = 2000; f < end; ++f)
        for (std::size_t c = 0; c < 2; ++c) {
            const double factor = channels == 1 || c == 0 ? 1 : 1.25;
            const double ideal = 0.5 * std::cos(perFrame * factor * double(f));
            worstError = std::max(worstError, std::abs(sound[2 * f + c] - ideal));
            worstStep =
                std::max(worstStep, double(std::abs(sound[2 * f + c] - sound[2 * f - 2 + c])));
        }
    QVERIFY2(worstError < 2e-3, qPrintable(QString::number(worstError)));
    QVERIFY2(worstStep < 1.02 * steepest,
             qPrintable(QString("%1 of %2").arg(worstStep).arg(steepest)));
    rig.send("close wavefile");

    // Every round ends where it should, to the frame, on a mixer restarted
    // at once as the engine does.
    sendAndRender();
    mci::MediaFault fault;
    mci::WaveDevice device(mci::WaveDecoder::open(mci::openMediaFile(file).fd, fault));
    mci::Mixer mixer({});
    mixer.add(&device);
    mixer.send(device, mci::Op::PlayFrom, 0);
    std::vector<float> block(2 * PERIOD);
    std::uint64_t rendered = 0;
    for (std::uint64_t k = 1; k <= 10;) {
        const auto b = mixer.render(block.data(), PERIOD);
        rendered += b.frames;
        if (b.ended) {
            QCOMPARE(rendered, std::uint64_t(endOfRound(k++)));
            mixer.send(device, mci::Op::PlayFrom, 0);
        }
    }
    mixer.remove(&device);
}

namespace {

// A sound that takes a set time to render for every period, as a heavy file does.
class Laboured final : public mci::Device {
public:
    explicit Laboured(std::chrono::microseconds perPeriod) : Device(48000), cost_(perPeriod) {}

private:
    void moveTo(std::uint64_t) override {}
    void renderSound(float* out, std::size_t frames, bool playing) override {
        std::this_thread::sleep_for(cost_ * long(frames) / long(PERIOD));
        for (std::size_t i = 0; playing && i < 2 * frames; ++i)
            out[i] += 0.1f;
    }
    std::chrono::microseconds cost_;
};

} // namespace

void TestPlayback::heavySoundIsRenderedAPeriodAtATime_data() {
    QTest::addColumn<int>("microseconds");
    QTest::addColumn<std::size_t>("deepest");
    QTest::newRow("light: two at a time") << 0 << std::size_t(2);
    // 8 ms of a 21.3 ms period: two in one callback would leave little room.
    QTest::newRow("heavy: one at a time") << 8000 << std::size_t(1);
}

void TestPlayback::heavySoundIsRenderedAPeriodAtATime() {
    QFETCH(int, microseconds);
    QFETCH(std::size_t, deepest);
    sendAndRender();
    mci::Mixer mixer({});
    Laboured sound{std::chrono::microseconds(microseconds)};
    mixer.add(&sound);
    mixer.send(sound, mci::Op::PlayFrom, 0);
    mci::Lookahead lookahead(mixer);
    lookahead.prime();
    std::vector<float> period(2 * PERIOD);
    std::size_t most = lookahead.periodsAhead();
    for (int i = 0; i < 8; ++i) {
        lookahead.read(period.data(), PERIOD);
        QVERIFY(std::abs(rms(period, 0, PERIOD) - 0.1) < 1e-6); // no period is missed
        most = std::max(most, lookahead.periodsAhead());
    }
    QCOMPARE(most, deepest);
    mixer.remove(&sound);
}

namespace {

// An hour of a constant level; notes whether a thread other than the one
// that renders ever prepares or renders its sound.
class Steady final : public mci::Device {
public:
    explicit Steady(float level) : Device(48000ull * 3600), level_(level) {}
    std::thread::id renderer;
    std::atomic<bool> touchedElsewhere{false};

private:
    void moveTo(std::uint64_t) override { note(); }
    void renderSound(float* out, std::size_t frames, bool playing) override {
        note();
        for (std::size_t i = 0; playing && i < 2 * frames; ++i)
            out[i] += level_;
    }
    void note() {
        if (std::this_thread::get_id() != renderer)
            touchedElsewhere = true;
    }
    float level_;
};

} // namespace

// While an output renders, devices join and leave through the queue: the UI
// thread never prepares or renders a sound (so the audio side has nothing to
// wait for), a device that leaves is no longer rendered once remove returns,
// and the sound that plays on loses no frame.
void TestPlayback::devicesComeAndGoWhileAnOutputRenders() {
    mci::UI_THREAD.play();
    mci::Mixer mixer({});
    Steady steady(0.1f);
    std::atomic<bool> done = false, claimed = false;
    std::size_t blocks = 0, wrong = 0;
    bool touched = false;
    // Queued before the output starts: its first frame plays.
    mixer.add(&steady);
    mixer.send(steady, mci::Op::PlayFrom, 0);
    std::thread audio([&] {
        steady.renderer = std::this_thread::get_id();
        const auto rendering = mixer.claimRendering();
        mci::RENDER_THREAD.play();
        claimed = true;
        std::vector<float> block(2 * PERIOD);
        while (!done) {
            const std::size_t n = mixer.render(block.data(), PERIOD).frames;
            wrong += std::size_t(std::count_if(block.begin(), block.begin() + 2 * long(n),
                                               [](float v) { return std::abs(v - 0.1f) > 1e-6f; }));
            blocks += n == PERIOD ? 1 : 0;
        }
    });
    while (!claimed)
        std::this_thread::yield();
    for (int i = 0; i < 500; ++i) {
        Steady silent(0.0f);
        silent.renderer = steady.renderer;
        mixer.add(&silent);
        mixer.send(silent, mci::Op::PlayFrom, 0);
        mixer.send(steady, mci::Op::Play);
        mixer.remove(&silent);
        touched = touched || silent.touchedElsewhere;
    } // each one destroyed: rendering it now would read freed memory
    done = true;
    audio.join();
    QVERIFY(!touched);
    QVERIFY(!steady.touchedElsewhere);
    QCOMPARE(wrong, std::size_t(0));
    QVERIFY(blocks > 0);
}

void TestPlayback::roundTwoAsLoudAsRoundOne() {
    // A fade at the end, with nothing at the start to undo it: 960 ticks a second.
    fixtures::Track t;
    t.event(0, {0xc0, 19});
    for (std::uint8_t key : {60, 64, 67})
        t.event(0, {0x90, key, 100});
    t.event(840, {0xb0, 7, 10}).event(0, {0xb0, 11, 10}).event(0, {0xe0, 0, 0});
    t.event(120, {0x80, 60, 0}).event(0, {0x80, 64, 0}).event(0, {0x80, 67, 0}).end(0);
    const QString file = rig.path("fade.mid");
    QVERIFY(fixtures::writeBytes(file, fixtures::smf(0, 480, {t})));
    QCOMPARE(rig.openMidi(file), 0u);
    double level[3];
    for (double& l : level) {
        const auto round = rig.playFromStart("midifile", 48000);
        QCOMPARE(rig.status("midifile"), QString("stopped"));
        l = rms(round, 4800, 24000);
    }
    QVERIFY2(level[0] > 0.01, qPrintable(QString::number(level[0])));
    for (double l : {level[1], level[2]})
        QVERIFY2(std::abs(l / level[0] - 1) < 0.05,
                 qPrintable(QString("%1 then %2").arg(level[0]).arg(l)));
    rig.send("close midifile");
}

void TestPlayback::startMidwayChasesTheFile() {
    // An organ for the first second, then a soft, bent piano part; a start
    // at one second must sound as the file does there.
    fixtures::Track t;
    t.event(0, {0xc0, 19}).event(0, {0x90, 48, 100});
    t.event(960, {0x80, 48, 0}).event(0, {0xc0, 0}).event(0, {0xb0, 7, 70});
    t.event(0, {0xb0, 11, 100}).event(0, {0xe0, 0, 80}).event(0, {0x90, 72, 120});
    t.event(960, {0x80, 72, 0}).end(0);
    const QString file = rig.path("midway.mid");
    QVERIFY(fixtures::writeBytes(file, fixtures::smf(0, 480, {t})));
    QCOMPARE(rig.openMidi(file), 0u);
    // Round one ends with the piano's settings; play it through to get them.
    const auto whole = rig.playFromStart("midifile", 96000);
    rig.render(48000); // the tails die
    rig.send("play midifile from 1000");
    rig.skipAhead();
    const auto midway = rig.render(48000);
    const double there = rms(whole, 48000 + 2400, 19200);
    const double here = rms(midway, 2400, 19200);
    QVERIFY2(there > 0.002 && std::abs(here / there - 1) < 0.1,
             qPrintable(QString("%1 from the start, %2 from the middle").arg(there).arg(here)));
    // And a start from 0 after that sounds as the very first round did.
    const auto again = rig.playFromStart("midifile", 48000);
    const double first = rms(whole, 2400, 19200);
    QVERIFY(std::abs(rms(again, 2400, 19200) / first - 1) < 0.05);
    rig.send("close midifile");
}

void TestPlayback::nextFileStartsClean() {
    // Nothing renders the synthesizer between a close and the next open:
    // the organ still sounding at the close must not ring on in the next file.
    const QString organ = rig.path("organ.mid"), rest = rig.path("rest.mid");
    fixtures::Track silent;
    silent.event(0, {0xb0, 7, 100}).end(960);
    QVERIFY(fixtures::writeBytes(organ, fixtures::organChord(4)));
    QVERIFY(fixtures::writeBytes(rest, fixtures::smf(0, 480, {silent})));
    for (const QString& next : {rest, organ}) {
        QCOMPARE(rig.openMidi(organ, "a"), 0u);
        QVERIFY(rms(rig.playFromStart("a", 24000), 19200, 4800) > 0.01);
        rig.send("close a");
        QCOMPARE(rig.openMidi(next, "b"), 0u);
        // The periods rendered ahead were rendered before the open.
        rig.skipAhead();
        const auto first = rig.render(4 * PERIOD);
        const float peak =
            std::abs(*std::max_element(first.begin(), first.end(),
                                       [](float x, float y) { return std::abs(x) < std::abs(y); }));
        QVERIFY2(peak < 1e-5f, qPrintable(QString("%1 in the first periods").arg(peak)));
        rig.send("close b");
    }
}

void TestPlayback::aFileSoundsAlikeAfterAnother() {
    // The synthesizer reads a preset's samples when a channel chooses it and
    // frees them when none holds it: a file played again after one with other
    // presets (whose reset chose program 0 everywhere) must sound as it did:
    // not silent for want of them. The chorus runs on across files, and its
    // phase moves these notes' level by up to a tenth from start to start.
    fixtures::Track t;
    t.event(0, {0xc0, 73}).event(0, {0xc1, 48});
    t.event(0, {0x90, 72, 100}).event(0, {0x91, 55, 100}).event(0, {0x91, 60, 100});
    t.event(960, {0x80, 72, 0}).event(0, {0x81, 55, 0}).event(0, {0x81, 60, 0}).end(0);
    const QString flute = rig.path("flute.mid"), organ = rig.path("organ.mid");
    QVERIFY(fixtures::writeBytes(flute, fixtures::smf(0, 480, {t})));
    QVERIFY(fixtures::writeBytes(organ, fixtures::organChord(1)));
    double level[2];
    for (double& l : level) {
        QCOMPARE(rig.openMidi(flute, "a"), 0u);
        l = rms(rig.playFromStart("a", 48000), 2400, 38400);
        rig.send("close a");
        QCOMPARE(rig.openMidi(organ, "b"), 0u);
        QVERIFY(rms(rig.playFromStart("b", 48000), 2400, 38400) > 0.01);
        rig.send("close b");
    }
    QVERIFY2(level[0] > 0.01 && std::abs(level[1] / level[0] - 1) < 0.2,
             qPrintable(QString("%1, then %2").arg(level[0]).arg(level[1])));
}

void TestPlayback::rmidPlaysLikeItsMidiFile() {
    const QString rmi = rig.path("chord.rmi");
    QVERIFY(fixtures::writeBytes(rmi, fixtures::rmid(fixtures::organChord(0.5))));
    QCOMPARE(rig.openMidi(rmi), 0u);
    QCOMPARE(rig.status("midifile", "length"), QString("500"));
    rig.send("play midifile from 0");
    QVERIFY(rms(rig.render(4800), 0, 4800) > 0.01);
    rig.send("close midifile");
}

void TestPlayback::waveVariants_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    const int wav = SF_FORMAT_WAV, wavex = SF_FORMAT_WAVEX;
    QTest::newRow("8-bit mono 8 kHz") << (wav | SF_FORMAT_PCM_U8) << 1 << 8000;
    QTest::newRow("16-bit stereo 44.1 kHz") << (wav | SF_FORMAT_PCM_16) << 2 << 44100;
    QTest::newRow("24-bit stereo 96 kHz") << (wav | SF_FORMAT_PCM_24) << 2 << 96000;
    QTest::newRow("32-bit mono 48 kHz") << (wav | SF_FORMAT_PCM_32) << 1 << 48000;
    QTest::newRow("float stereo 32 kHz") << (wav | SF_FORMAT_FLOAT) << 2 << 32000;
    QTest::newRow("IMA ADPCM mono 22.05 kHz") << (wav | SF_FORMAT_IMA_ADPCM) << 1 << 22050;
    QTest::newRow("MS ADPCM stereo 11.025 kHz") << (wav | SF_FORMAT_MS_ADPCM) << 2 << 11025;
    QTest::newRow("mu-law mono 8 kHz") << (wav | SF_FORMAT_ULAW) << 1 << 8000;
    QTest::newRow("A-law mono 8 kHz") << (wav | SF_FORMAT_ALAW) << 1 << 8000;
    QTest::newRow("3 channels") << (wav | SF_FORMAT_PCM_16) << 3 << 48000;
    QTest::newRow("quad extensible") << (wavex | SF_FORMAT_PCM_16) << 4 << 48000;
    QTest::newRow("5.1 extensible") << (wavex | SF_FORMAT_PCM_24) << 6 << 44100;
    QTest::newRow("8 channels") << (wavex | SF_FORMAT_FLOAT) << 8 << 48000;
    QTest::newRow("16-bit stereo 192 kHz") << (wav | SF_FORMAT_PCM_16) << 2 << 192000;
    QTest::newRow("16-bit mono 768 kHz") << (wav | SF_FORMAT_PCM_16) << 1 << 768000;
    QTest::newRow("16-bit mono 1 Hz") << (wav | SF_FORMAT_PCM_16) << 1 << 1;
}

void TestPlayback::waveVariants() {
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, rate);
    const QString file = rig.path(QString("v%1-%2-%3.wav").arg(format).arg(channels).arg(rate));
    QVERIFY(fixtures::writeSine(file, format, channels, rate, 0.5));
    QCOMPARE(rig.openWave(file), 0u);
    // Block-coded formats fill their last block, so the length is the file's own.
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(file).constData(), SFM_READ, &info);
    QVERIFY(f);
    sf_close(f);
    const auto ms = (2 * info.frames * 48000 + rate) / (2 * rate) / 48;
    QCOMPARE(rig.status("wavefile", "length"), QString::number(ms));
    rig.send("play wavefile from 0");
    const auto sound = rig.render(std::size_t(ms) * 48 + 48);
    QCOMPARE(rig.status("wavefile"), QString("stopped"));
    // A half-scale sine, mixed down without clipping: about 0.35 RMS, at least 0.1.
    const double level = rms(sound, 2400, 19200);
    QVERIFY2(level > 0.1 && level < 0.6, qPrintable(QString::number(level)));
    for (float s : sound)
        QVERIFY(std::abs(s) <= 1.0f);
    rig.send("close wavefile");
}

void TestPlayback::longWaveStreamsTheSameEveryRound() {
    // Longer than what stays in memory, so most of it comes from the decoder thread.
    const QString file = rig.path("long.wav");
    QVERIFY(fixtures::writeSine(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 2.5));
    QCOMPARE(rig.openWave(file), 0u);
    QCOMPARE(rig.status("wavefile", "length"), QString("2500"));
    std::vector<float> rounds[2];
    for (auto& round : rounds) {
        rig.send("play wavefile from 0");
        rig.skipAhead();
        while (round.size() < 2 * 120000) {
            // Paced a few times faster than real time, as an output would pull.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto part = rig.out->pull();
            round.insert(round.end(), part.begin(), part.end());
        }
        QCOMPARE(rig.status("wavefile"), QString("stopped"));
        round.resize(2 * 120000);
    }
    QCOMPARE(longestSilence(rounds[0], 0), std::size_t(0));
    QVERIFY(rounds[0] == rounds[1]);
    // A start part-way through comes from the stream too.
    // The decoder seeks once the command has reached the audio side.
    rig.send("play wavefile from 2000");
    rig.skipAhead();
    rig.render(PERIOD);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QVERIFY(rms(rig.render(4800), 0, 4800) > 0.1);
    rig.send("close wavefile");
}

void TestPlayback::everyCodecRepeatsItsRounds_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    const int wav = SF_FORMAT_WAV;
    QTest::newRow("16-bit 48 kHz") << (wav | SF_FORMAT_PCM_16) << 48000;
    QTest::newRow("MS ADPCM 22.05 kHz") << (wav | SF_FORMAT_MS_ADPCM) << 22050;
    // libsndfile cannot seek in these: the file is read again from its start.
    QTest::newRow("G.721 8 kHz") << (wav | SF_FORMAT_G721_32) << 8000;
    QTest::newRow("G.721 48 kHz") << (wav | SF_FORMAT_G721_32) << 48000;
}

void TestPlayback::everyCodecRepeatsItsRounds() {
    QFETCH(int, format);
    QFETCH(int, rate);
    const QString file = rig.path(QString("codec%1-%2.wav").arg(format).arg(rate));
    QVERIFY(fixtures::writeSine(file, format, 1, rate, 0.25));
    mci::MediaFault fault;
    auto decoder = mci::WaveDecoder::open(mci::openMediaFile(file).fd, fault);
    QVERIFY(decoder);
    const std::size_t round = decoder->frames();
    std::vector<float> stream(2 * 3 * round), again(stream.size());
    decoder->read(stream.data(), 3 * round);
    // The third round sounds as the first; a start from 0 or part-way gives the stream again.
    QVERIFY(rms(stream, 2 * round + 2400, 4800) > 0.1);
    decoder->seek(0);
    decoder->read(again.data(), 3 * round);
    QVERIFY(stream == again);
    decoder->seek(round / 2);
    decoder->read(again.data(), round);
    const double level = rms(again, 2400, 4800);
    QVERIFY2(level > 0.1, qPrintable(QString::number(level)));
}

void TestPlayback::pathWithDoubleQuote() {
    // A name that would read as another type and alias if parsed from the front.
    const QString file = rig.path("a\" type waveaudio alias x.mid");
    QVERIFY(fixtures::writeBytes(file, fixtures::organChord(0.5)));
    QCOMPARE(rig.send(QString("open \"%1\" type sequencer alias midifile").arg(file)), 0u);
    QCOMPARE(rig.status("midifile", "length"), QString("500"));
    quint32 code = 0;
    rig.status("x.mid", "mode", &code);
    QCOMPARE(code, MCIERR_INVALID_DEVICE_NAME);
    rig.send("close midifile");
}

QTEST_APPLESS_MAIN(TestPlayback)
#include "tst_playback.moc"
