// Every command and its codes, and the properties the repeat engine relies on.
#include "Rig.h"
#include "platform/mci/mciSendString.h"
#include "platform/mci/output/ClockSink.h"
#include "platform/mci/output/RealtimeOutput.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryFile>
#include <QTimer>
#include <atomic>
#include <sndfile.h>
#include <thread>
#include <unistd.h>

using namespace platform;

// QtTest runs the slots in the order declared, with initTestCase once before them and cleanup
// after each. A failed check returns from its slot at once, so cleanup, not the close at a slot's
// end, is what keeps an alias from staying open into the next test.
class TestService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { rig.closeAll(); }
    void notOpenAnswers263_data();
    void notOpenAnswers263();
    void stopAndCloseWhenNotOpenDoNoHarm();
    void openFailureLeavesAliasNotOpen();
    void playReturnsAtOnceAndSounds();
    void modeAfterEnd();
    void closeEndsPlaybackAndFreesAlias();
    void aliasesInAnyCaseAndDuplicates();
    void sixteenFilesAtATime();
    void oneSequencerAtATime();
    void bothAliasesMixed();
    void statusReplyBuffer();
    void lengthPositionPauseResumeSeek();
    void outOfRange();
    void repliesOfOtherCommands();
    void commandStormWhileRendering();
    void soundFontChoice_data();
    void soundFontChoice();
    void realServiceWakesTheEventLoop();
    void quietWhenNothingPlays();

private:
    Rig rig;
    // References, not copies: they show what the rig holds at the time of use, so it does no harm
    // that they are bound before initTestCase has run.
    const QString& mid = rig.chord;
    const QString& wav = rig.tone;
};

void TestService::initTestCase() {
    // A failure here makes QtTest skip the remaining tests, which need both files.
    QVERIFY(rig.writeChordAndTone());
}

// Several rows carry a second fault, such as "from x", "volume" or "with junk". The alias is
// judged first: "status w volume" on an open alias answers MCIERR_UNRECOGNIZED_KEYWORD instead, as
// repliesOfOtherCommands checks.
void TestService::notOpenAnswers263_data() {
    QTest::addColumn<QString>("command");
    for (const char* c : {"play nothing from 0", "play nothing", "stop nothing ", "close nothing",
                          "status nothing mode", "status nothing length", "pause nothing",
                          "resume nothing", "seek nothing to start", "play nothing from x",
                          "status nothing volume", "stop nothing with junk"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

void TestService::notOpenAnswers263() {
    QFETCH(QString, command);
    QCOMPARE(rig.send(command), MCIERR_INVALID_DEVICE_NAME);
}

// The trailing blank in "stop midifile " must be ignored whether or not the alias is open. The
// second close has to answer as if the file had never been opened.
void TestService::stopAndCloseWhenNotOpenDoNoHarm() {
    QCOMPARE(rig.send("stop midifile "), MCIERR_INVALID_DEVICE_NAME);
    QCOMPARE(rig.send("close midifile"), MCIERR_INVALID_DEVICE_NAME);
    QCOMPARE(rig.openMidi(mid), 0u);
    QCOMPARE(rig.send("stop midifile "), 0u);
    QCOMPARE(rig.send("close midifile"), 0u);
    QCOMPARE(rig.send("close midifile"), MCIERR_INVALID_DEVICE_NAME);
}

void TestService::openFailureLeavesAliasNotOpen() {
    // Any code but 0 will do here; what matters is that the failed open leaves nothing behind for
    // the commands that follow.
    QVERIFY(rig.openMidi(rig.path("missing.mid")) != 0);
    QCOMPARE(rig.send("play midifile from 0"), MCIERR_INVALID_DEVICE_NAME);
    quint32 code = 0;
    rig.status("midifile", "mode", &code);
    QCOMPARE(code, MCIERR_INVALID_DEVICE_NAME);
    // The alias is free for a good open afterwards.
    QCOMPARE(rig.openMidi(mid), 0u);
    QCOMPARE(rig.send("close midifile"), 0u);
}

void TestService::playReturnsAtOnceAndSounds() {
    QCOMPARE(rig.openWave(wav), 0u);
    QCOMPARE(rig.status("wavefile"), QString("stopped"));
    QCOMPARE(rig.send("play wavefile from 0"), 0u);
    // Nothing has been rendered yet: play has returned at once.
    QCOMPARE(rig.status("wavefile"), QString("playing"));
    QCOMPARE(rig.status("wavefile", "position"), QString("0"));
    // The position is what has been rendered: what was pulled and what is ahead.
    rig.skipAhead();
    const auto sound = rig.render(10 * PERIOD);
    QVERIFY(rms(sound, 0, 10 * PERIOD) > 0.1);
    // Frames become milliseconds at 48 to the millisecond, rounded down by the integer division.
    QCOMPARE(rig.status("wavefile", "position"),
             QString::number((10 * PERIOD + rig.aheadFrames()) / 48));
    rig.send("close wavefile");
}

void TestService::modeAfterEnd() {
    QCOMPARE(rig.openWave(wav), 0u);
    rig.send("play wavefile from 0");
    rig.skipAhead();
    // The end, at frame 12000, is told once it has been rendered, ahead of
    // the device: the engine has till then to answer.
    std::vector<float> sound;
    // The samples are interleaved stereo, so size() / 2 counts frames. The two checks below pin
    // the moment the mode changes: fewer than 12000 frames have been pulled, but together with
    // those rendered ahead they cover the whole tone.
    rig.pullWhilePlaying("wavefile", sound);
    QVERIFY(sound.size() / 2 < 12000);
    QVERIFY(sound.size() / 2 + rig.aheadFrames() >= 12000);
    QCOMPARE(rig.status("wavefile"), QString("stopped"));
    // At the end the position must equal the length exactly, neither a millisecond short through
    // rounding nor past it through rendering whole blocks.
    QCOMPARE(rig.status("wavefile", "position"), rig.status("wavefile", "length"));
    // Stopped by command reads the same.
    rig.send("play wavefile from 0");
    rig.render(PERIOD);
    QCOMPARE(rig.send("stop wavefile "), 0u);
    QCOMPARE(rig.status("wavefile"), QString("stopped"));
    rig.send("close wavefile");
}

void TestService::closeEndsPlaybackAndFreesAlias() {
    QCOMPARE(rig.openWave(wav), 0u);
    rig.send("play wavefile from 0");
    rig.render(512);
    QCOMPARE(rig.send("close wavefile"), 0u);
    rig.skipAhead(); // rendered before the close
    // A compare with 0.0 leaves no tolerance, so any remnant of the tone after the close fails.
    QCOMPARE(rms(rig.render(512), 0, 512), 0.0);
    quint32 code = 0;
    rig.status("wavefile", "mode", &code);
    QCOMPARE(code, MCIERR_INVALID_DEVICE_NAME);
    QCOMPARE(rig.openWave(wav), 0u); // free again
    rig.send("close wavefile");
}

void TestService::aliasesInAnyCaseAndDuplicates() {
    QCOMPARE(rig.openWave(wav, "WaveFile"), 0u);
    QCOMPARE(rig.status("WAVEFILE"), QString("stopped"));
    // The alias was opened as "WaveFile", so this also shows that duplicates are found whatever
    // their case. The next line shows that wave and MIDI files share one set of names.
    QCOMPARE(rig.openWave(wav, "wavefile"), MCIERR_DUPLICATE_ALIAS);
    QCOMPARE(rig.openMidi(mid, "wavefile"), MCIERR_DUPLICATE_ALIAS);
    QCOMPARE(rig.send("CLOSE wavefile"), 0u);
}

void TestService::sixteenFilesAtATime() {
    for (int i = 0; i < 16; ++i)
        QCOMPARE(rig.openWave(wav, QString("w%1").arg(i)), 0u);
    // The seventeenth file is refused, and closing any one, here w3, makes room for it under the
    // same alias that was just refused.
    QCOMPARE(rig.openWave(wav, "w16"), MCIERR_OUT_OF_MEMORY);
    QCOMPARE(rig.send("close w3"), 0u);
    QCOMPARE(rig.openWave(wav, "w16"), 0u);
    // This covers w0 to w16, w3 included; that one is closed already, so the answers are not
    // checked.
    for (int i = 0; i <= 16; ++i)
        rig.send(QString("close w%1").arg(i));
}

void TestService::oneSequencerAtATime() {
    QCOMPARE(rig.openMidi(mid, "a"), 0u);
    // The limit is on the device, not the name: a second MIDI file is refused even under a free
    // alias. The refused "b" must not count as open, and it opens once "a" is closed.
    QCOMPARE(rig.openMidi(mid, "b"), MCIERR_SEQ_PORT_INUSE);
    QCOMPARE(rig.send("status b mode"), MCIERR_INVALID_DEVICE_NAME);
    rig.send("close a");
    QCOMPARE(rig.openMidi(mid, "b"), 0u);
    rig.send("close b");
}

void TestService::bothAliasesMixed() {
    QCOMPARE(rig.openWave(wav), 0u);
    QCOMPARE(rig.openMidi(mid), 0u);
    rig.send("play wavefile from 0");
    const auto waveOnly = rig.render(4800);
    rig.send("play wavefile from 0");
    rig.send("play midifile from 0");
    auto both = rig.render(4800);
    // The Wave sound is the same both times; what is left is the MIDI sound.
    for (std::size_t i = 0; i < both.size(); ++i)
        both[i] -= waveOnly[i];
    QVERIFY(rms(both, 0, 4800) > 0.01);
    // 4800 frames are 100 ms, well inside the tone's 250 ms and the chord's 500 ms, so neither may
    // have ended yet.
    QCOMPARE(rig.status("wavefile"), QString("playing"));
    QCOMPARE(rig.status("midifile"), QString("playing"));
    rig.send("close wavefile");
    rig.send("close midifile");
}

void TestService::statusReplyBuffer() {
    QCOMPARE(rig.openWave(wav), 0u);
    QString reply(16, QLatin1Char(' '));
    // "stopped" and its NUL take 8 of the 16 characters; the other 8 must keep the caller's
    // blanks, as the reply is written over the string in place and does not resize it.
    QCOMPARE(rig.service.send("status wavefile mode", reply, 15, 0), 0u);
    QCOMPARE(reply, QString("stopped") + QChar(0) + QString(8, QLatin1Char(' ')));
    // Cut to the length the caller gives, NUL included.
    QString shortReply(16, QLatin1Char(' '));
    QCOMPARE(rig.service.send("status wavefile mode", shortReply, 4, 0), 0u);
    QCOMPARE(shortReply.left(4), QString("sto") + QChar(0));
    QString untouched(16, QLatin1Char(' '));
    // With a length of 0 there is no room even for the NUL, so nothing is written, yet the command
    // still succeeds.
    QCOMPARE(rig.service.send("status wavefile mode", untouched, 0, 0), 0u);
    QCOMPARE(untouched, QString(16, QLatin1Char(' ')));
    rig.send("close wavefile");
}

void TestService::lengthPositionPauseResumeSeek() {
    // The position is what has been rendered: what was pulled since a
    // command took effect, and what is ahead.
    const std::size_t step = 128 * 48;
    const auto at = [](std::size_t frame) { return QString::number(frame / 48); };
    QCOMPARE(rig.openMidi(mid), 0u);
    QCOMPARE(rig.status("midifile", "length"), QString("500"));
    rig.send("play midifile from 100");
    QCOMPARE(rig.status("midifile", "position"), QString("100"));
    rig.skipAhead();
    rig.render(step);
    // Starting at 100 ms gives 4800 frames, and the step makes it 10944, which is 228 ms; the
    // frames rendered ahead come on top.
    std::size_t frame = 100 * 48 + step + rig.aheadFrames();
    QCOMPARE(rig.status("midifile", "position"), at(frame));
    QCOMPARE(rig.send("pause midifile"), 0u);
    QCOMPARE(rig.status("midifile"), QString("paused"));
    rig.render(step);
    // Rendering goes on during a pause but must not move the position, so the expected frame is
    // the one from before it.
    QCOMPARE(rig.status("midifile", "position"), at(frame));
    QCOMPARE(rig.send("resume midifile"), 0u);
    QCOMPARE(rig.status("midifile"), QString("playing"));
    rig.skipAhead();
    rig.render(step);
    // The frames ahead are added a second time because those waiting at the resume belonged to the
    // pause; skipAhead passes over them, and a new stretch of the file is then rendered ahead.
    frame += step + rig.aheadFrames();
    QCOMPARE(rig.status("midifile", "position"), at(frame));
    QCOMPARE(rig.send("seek midifile to start"), 0u);
    QCOMPARE(rig.status("midifile"), QString("stopped"));
    QCOMPARE(rig.status("midifile", "position"), QString("0"));
    // The seek leaves the file stopped at 250, and the plain "play" below has to start from there
    // and not from 0: 12000 frames plus the step of 6144, plus what is ahead.
    QCOMPARE(rig.send("seek midifile to 250"), 0u);
    QCOMPARE(rig.status("midifile", "position"), QString("250"));
    QCOMPARE(rig.send("play midifile"), 0u);
    rig.skipAhead();
    rig.render(step);
    QCOMPARE(rig.status("midifile", "position"), at(250 * 48 + step + rig.aheadFrames()));
    QCOMPARE(rig.send("seek midifile to end"), 0u);
    QCOMPARE(rig.status("midifile", "position"), QString("500"));
    // Played at the end, there is nothing to play.
    QCOMPARE(rig.send("play midifile"), 0u);
    QCOMPARE(rig.status("midifile"), QString("stopped"));
    rig.send("close midifile");
}

void TestService::outOfRange() {
    QCOMPARE(rig.openWave(wav), 0u);
    // The tone is 12000 frames, or 250 ms, long. 251 is the first position out of range, while
    // 250, the end itself, is accepted and leaves the file stopped at once, with nothing to play.
    QCOMPARE(rig.send("play wavefile from 251"), MCIERR_OUTOFRANGE);
    QCOMPARE(rig.send("seek wavefile to 99999"), MCIERR_OUTOFRANGE);
    QCOMPARE(rig.status("wavefile"), QString("stopped"));
    QCOMPARE(rig.send("play wavefile from 250"), 0u);
    QCOMPARE(rig.status("wavefile"), QString("stopped"));
    rig.send("close wavefile");
}

void TestService::repliesOfOtherCommands() {
    QString reply(16, QLatin1Char('x'));
    QCOMPARE(rig.service.send(QString("open \"%1\" type waveaudio alias w").arg(wav), reply, 15, 0),
             0u);
    // A command that succeeds without an answer writes just a NUL and leaves the rest of the
    // buffer alone. One that fails, as below, does not touch it at all.
    QCOMPARE(reply.at(0), QChar(0));
    QCOMPARE(reply.mid(1), QString(15, QLatin1Char('x')));
    QString failed(16, QLatin1Char('x'));
    QCOMPARE(rig.service.send("status w volume", failed, 15, 0), MCIERR_UNRECOGNIZED_KEYWORD);
    QCOMPARE(failed, QString(16, QLatin1Char('x')));
    QCOMPARE(rig.send("record w"), MCIERR_UNRECOGNIZED_COMMAND);
    QCOMPARE(rig.send(""), MCIERR_MISSING_COMMAND_STRING);
    QCOMPARE(rig.send("close w"), 0u);
}

void TestService::commandStormWhileRendering() {
    // A dense file, rendered on a thread of its own as an output would,
    // while the UI thread sends thousands of commands.
    const QString dense = rig.path("dense.mid");
    QVERIFY(fixtures::writeBytes(dense, fixtures::ensemble(10)));
    QCOMPARE(rig.openMidi(dense), 0u);
    rig.send("play midifile from 0");
    // Only this flag is shared while the thread runs. loudest and blocks are plain variables, and
    // the main thread may read them only after the join.
    std::atomic<bool> done{false};
    float loudest = 0;
    std::size_t blocks = 0;
    // Taken before the thread starts, so that its very first read already counts towards the wait
    // below.
    const std::uint64_t readsBefore = rig.out->reads();
    std::thread audio([&] {
        while (!done) {
            for (float v : rig.out->pull())
                loudest = std::max(loudest, std::abs(v));
            ++blocks;
        }
    });
    // The burst meets a render under way.
    QVERIFY(rig.out->waitForReads(readsBefore + 1));
    for (int i = 0; i < 3000; ++i) {
        // The starts run from 0 to 2999 ms, a new one each time. Mode must follow each command at
        // once, whatever the audio thread is rendering just then.
        rig.send(QString("play midifile from %1").arg(i % 9000));
        QCOMPARE(rig.status("midifile"), QString("playing"));
        rig.send("stop midifile");
        QCOMPARE(rig.status("midifile"), QString("stopped"));
        rig.status("midifile", "position");
    }
    rig.send("play midifile from 5000");
    // Read while the audio thread is still rendering, and compared after the join.
    const QString mode = rig.status("midifile");
    done = true;
    audio.join();
    QCOMPARE(mode, QString("playing"));
    QVERIFY(blocks > 0);
    QVERIFY(loudest <= 1.0f);
    const int position = rig.status("midifile", "position").toInt();
    // The last start in the burst was 2999, so a position below 5000 would mean that the final
    // play had not taken hold.
    QVERIFY2(position >= 5000 && position < 10000, qPrintable(QString::number(position)));
}

void TestService::soundFontChoice_data() {
    QTest::addColumn<QString>("env");       // $YRNE_SOUNDFONT; "*": the test's own
    QTest::addColumn<QString>("chosen");    // "*": the test's own
    QTest::addColumn<quint32>("code");      // of the MIDI open
    // Each entry need only be contained in its line, but the number of lines must match exactly.
    QTest::addColumn<QStringList>("lines"); // what stderr says, line by line
    const QString none = QStringLiteral("none.sf2"), text = QStringLiteral("text.sf2");
    QTest::newRow("none where the variable points")
        << none << QString() << MCIERR_CANNOT_LOAD_DRIVER
        << QStringList{"cannot load the SoundFont \"" + rig.path(none) + "\": no such file",
                       "\": no SoundFont could be loaded"};
    // The variable points to a missing file, yet no line is expected: once a SoundFont is chosen,
    // the variable's must not even be complained of.
    QTest::newRow("chosen over the variable") << none << "*" << 0u << QStringList{};
    // A choice may list several files, parted by semicolons. The missing one is reported, but the
    // open succeeds because the other loads.
    QTest::newRow("one of two missing, the other loads")
        << "*" << rig.path(none) + ";*" << 0u
        << QStringList{"cannot load the SoundFont \"" + rig.path(none) + "\": no such file"};
    QTest::newRow("not a SoundFont")
        << "*" << rig.path(text) << MCIERR_CANNOT_LOAD_DRIVER
        << QStringList{"cannot load the SoundFont \"" + rig.path(text) +
                           "\": not a SoundFont FluidSynth can read",
                       "\": no SoundFont could be loaded"};
    QTest::newRow("a folder") << "*" << rig.path(QString()) << MCIERR_CANNOT_LOAD_DRIVER
                              << QStringList{"\": not a regular file that can be read",
                                             "\": no SoundFont could be loaded"};
}

void TestService::soundFontChoice() {
    QFETCH(QString, env);
    QFETCH(QString, chosen);
    QFETCH(quint32, code);
    QFETCH(QStringList, lines);
    QVERIFY(fixtures::writeBytes(rig.path("text.sf2"), {'n', 'o', '\n'}));
    const QByteArray saved = qgetenv("YRNE_SOUNDFONT");
    // Takes its argument by value, since replace() changes the string. A "*" may stand inside a
    // list: "none.sf2;*" becomes the missing file followed by the test's own SoundFont.
    const auto own = [&](QString x) {
        return x.replace(QLatin1Char('*'), QString::fromUtf8(saved));
    };
    qputenv("YRNE_SOUNDFONT", env == QLatin1String("*") ? saved : rig.path(env).toUtf8());
    QTemporaryFile err;
    QVERIFY(err.open());
    // Redirecting descriptor 2 itself also catches what libraries write there directly, not just
    // what goes through Qt. The copy is kept to put stderr back.
    const int savedErr = dup(2);
    dup2(err.handle(), 2);
    quint32 got = 0;
    {
        // A rig of its own keeps the choice away from the one the other tests share. The block
        // ends it before stderr is put back, so anything said while it shuts down is counted too.
        Rig other;
        other.service.chooseSoundFonts(own(chosen));
        got = other.openMidi(mid);
        QCOMPARE(other.openWave(wav), 0u); // Wave needs no SoundFont
    }
    dup2(savedErr, 2);
    ::close(savedErr);
    qputenv("YRNE_SOUNDFONT", saved);
    QCOMPARE(got, code);
    // Descriptor 2 shared this file's offset, which the writes have moved to the end; without the
    // seek nothing would be read.
    err.seek(0);
    const QStringList said =
        QString::fromUtf8(err.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The count is checked first, so that said[i] below stays in range and a surplus line fails as
    // well.
    QVERIFY2(said.size() == lines.size(), qPrintable(said.join(QLatin1Char('|'))));
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(said[i].contains(lines[i]), qPrintable(said[i]));
}

// Through the program's own entry, on SDL's dummy driver in real time: the
// end of the file wakes a loop that waits for events, which then restarts it.
void TestService::realServiceWakesTheEventLoop() {
    int argc = 1;
    char name[] = "tst";
    char* argv[] = {name, nullptr};
    // QTEST_APPLESS_MAIN creates no application object, and the event loop needs one. It keeps
    // references to argc and argv, so these must outlive it.
    QCoreApplication app(argc, argv);
    warmUpMciService();
    QString none;
    QCOMPARE(
        mciSendString(QString("open \"%1\" type waveaudio alias wavefile").arg(wav), none, 0, 0),
        0u);
    QCOMPARE(mciSendString("play wavefile from 0", none, 0, 0), 0u);
    int restarts = 0;
    // Only a guard against a wake-up that never comes.
    bool gaveUp = false;
    // The timer is itself an event, so it also ends a wait in processEvents that would otherwise
    // block for good.
    QTimer::singleShot(30000, &app, [&] { gaveUp = true; });
    while (restarts < 3 && !gaveUp) {
        // Any event ends the wait, not just the end of the file, so the mode is asked for each
        // time and only a stopped file is restarted.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QString reply(16, QLatin1Char(' '));
        if (mciSendString("status wavefile mode", reply, 15, 0) == 0 &&
            reply.left(7).toUpper() == QLatin1String("STOPPED")) {
            mciSendString("play wavefile from 0", none, 0, 0);
            ++restarts;
        }
    }
    QCOMPARE(restarts, 3);
    QCOMPARE(mciSendString("close wavefile", none, 0, 0), 0u);
    QCOMPARE(mciSendString("status wavefile mode", none, 0, 0), MCIERR_INVALID_DEVICE_NAME);
    // A failed open wakes the loop too: its next query ends it at once.
    QVERIFY(mciSendString("open \"/nowhere/a.wav\" type waveaudio alias wavefile", none, 0, 0));
    // The timer is still armed. If the failed open posted no event, this wait would last until the
    // timer fires, and gaveUp would tell.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QVERIFY(!gaveUp);
}

namespace {

// Waits up to seconds for done(); only a guard against what never comes.
template <class F> bool eventually(F done, double seconds = 5) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asked once more after the loop, so a condition met during the last sleep still counts. It
    // must therefore be one that holds for a while, not one that flickers, and asking must change
    // nothing.
    return done();
}

} // namespace

// In real time on the silent clock: once a file has ended and its sound has
// died away, the device closes and nothing renders until the next command.
void TestService::quietWhenNothingPlays() {
    // A plain pointer for looking only: the factory hands the output over to its caller, and out
    // may be used only while the service lives.
    platform::mci::RealtimeOutput* out = nullptr;
    platform::mci::SoundService service([&](platform::mci::Mixer& m) {
        auto o = std::make_unique<platform::mci::RealtimeOutput>(
            m, std::make_unique<platform::mci::ClockSink>());
        out = o.get();
        return o;
    });
    QString none;
    auto mode = [&] {
        QString reply(16, QLatin1Char(' '));
        service.send("status wavefile mode", reply, 15, 0);
        // The reply is a fixed 16 characters, so it is cut at the NUL before it is compared.
        return reply.left(reply.indexOf(QChar(0)));
    };
    QCOMPARE(
        service.send(QString("open \"%1\" type waveaudio alias wavefile").arg(wav), none, 0, 0),
        0u);
    QVERIFY(!out->running()); // opened, nothing played yet
    // The second round shows that a device that has closed itself opens again for the next play.
    for (int round = 0; round < 2; ++round) {
        // Taken before the play, so that no frame of this round is missed.
        const std::uint64_t before = service.mixer().framesRendered();
        QCOMPARE(service.send("play wavefile from 0", none, 0, 0), 0u);
        QVERIFY(eventually([&] { return out->running(); }));
        QVERIFY(eventually([&] { return mode() == QLatin1String("stopped"); }));
        QVERIFY(service.mixer().framesRendered() - before >= 12000);
        // A wait of its own, because the mode turns to stopped before the device closes: the sound
        // still has to die away.
        QVERIFY(eventually([&] { return !out->running(); }));
        const std::uint64_t quiet = service.mixer().framesRendered();
        // At 48000 frames a second, an output still running would render some 9600 frames in this
        // time; the count must not move by even one.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        QCOMPARE(service.mixer().framesRendered(), quiet);
    }
    service.send("close wavefile", none, 0, 0);
}

QTEST_APPLESS_MAIN(TestService)
#include "tst_service.moc"
