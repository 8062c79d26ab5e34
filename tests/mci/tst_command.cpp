// The command parser: verbs, aliases, arguments and their error codes.
#include "platform/mci/command/Command.h"
#include "platform/mci/mciErrors.h"

#include <QTest>

using namespace platform;
using namespace platform::mci;

// Feeds command strings to parseCommand and compares the fields of the Command it returns. Two
// tables drive two test bodies: one for open with its path, type and alias, the other for the
// remaining verbs and for text in which no verb is found. Each row carries its expected error
// beside the expected fields, and the bodies use that error to decide which fields to compare.
// Rows share no state, so their order does not matter. The metatype declarations let enum values
// travel in a table column.
Q_DECLARE_METATYPE(platform::mci::Verb)
Q_DECLARE_METATYPE(platform::mci::DeviceType)

class TestCommand : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls the function ending in _data first, then runs its partner once for each row, so
    // the two names must keep matching.
    void open_data();
    void open();
    void others_data();
    void others();
};

// Columns that open() does not compare for a row's error hold filler, such as an empty path where
// the text does name one.
void TestCommand::open_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("error");
    QTest::addColumn<QString>("path");
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<QString>("alias");

    const auto seq = DeviceType::Sequencer;
    const auto wav = DeviceType::WaveAudio;
    QTest::newRow("engine midi") << "open \"/m/a b.mid\" type sequencer alias midifile" << 0u
                                 << "/m/a b.mid" << seq << "midifile";
    QTest::newRow("engine wave") << "open \"/m/x.wav\" type waveaudio alias wavefile" << 0u
                                 << "/m/x.wav" << wav << "wavefile";
    QTest::newRow("unquoted") << "open /m/x.mid type sequencer alias m" << 0u << "/m/x.mid" << seq
                              << "m";
    // Keywords match in any case, blanks and tabs both separate words, and the alias comes out in
    // lower case: MidiFile is expected as midifile.
    QTest::newRow("any case, extra blanks")
        << "  OPEN   \"/m/x.mid\"   TYPE  Sequencer\tALIAS  MidiFile  " << 0u << "/m/x.mid" << seq
        << "midifile";
    QTest::newRow("alias first") << "open /m/x.wav alias w type waveaudio" << 0u << "/m/x.wav"
                                 << wav << "w";
    // The path runs to the last quote, not the next one. Stopping at the second quote would give
    // the path /m/a, type waveaudio and a wrong alias.
    QTest::newRow("quote inside path")
        << "open \"/m/a\" type waveaudio alias x.mid\" type sequencer alias midifile" << 0u
        << "/m/a\" type waveaudio alias x.mid" << seq << "midifile";
    QTest::newRow("japanese path") << "open \"/音楽/ゆらね.mid\" type sequencer alias m" << 0u
                                   << "/音楽/ゆらね.mid" << seq << "m";
    QTest::newRow("no closing quote")
        << "open \"/m/x.mid type sequencer alias m" << MCIERR_NO_CLOSING_QUOTE << "" << seq << "m";
    QTest::newRow("empty quotes") << "open \"\" type sequencer alias m" << MCIERR_FILENAME_REQUIRED
                                  << "" << seq << "m";
    // The word type directly after open is the keyword, not a file called "type".
    QTest::newRow("no path") << "open type sequencer alias m" << MCIERR_FILENAME_REQUIRED << ""
                             << seq << "m";
    QTest::newRow("nothing") << "open" << MCIERR_FILENAME_REQUIRED << "" << seq << "";
    QTest::newRow("no alias") << "open /m/x.mid type sequencer" << MCIERR_MISSING_PARAMETER << ""
                              << seq << "";
    QTest::newRow("two types") << "open /m/x.mid type sequencer type waveaudio"
                               << MCIERR_MISSING_PARAMETER << "" << seq << "";
    // The text is well formed and only the device is unknown, so path and alias must still be
    // filled in; open() checks them for this error too.
    QTest::newRow("unknown type") << "open /m/x.mid type cdaudio alias m"
                                  << MCIERR_DEVICE_NOT_INSTALLED << "/m/x.mid" << seq << "m";
}

void TestCommand::open() {
    QFETCH(QString, text);
    QFETCH(quint32, error);
    const Command c = parseCommand(text);
    QCOMPARE(c.error, error);
    // The verb is expected even when the rest of the command fails to parse.
    QCOMPARE(c.verb, std::optional(Verb::Open));
    if (error == 0 || error == MCIERR_DEVICE_NOT_INSTALLED) {
        QFETCH(QString, path);
        QFETCH(QString, alias);
        QCOMPARE(c.path, path);
        QCOMPARE(c.alias, alias);
    }
    // An unknown type has no DeviceType to compare, so this check is narrower than the one above.
    if (error == 0) {
        QFETCH(DeviceType, type);
        QCOMPARE(c.type, type);
    }
}

// The verb travels as an int so that -1 can stand for an empty optional. The from column is 64
// bits wide to hold both -1 and the largest 32-bit start.
void TestCommand::others_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("error");
    QTest::addColumn<int>("verb"); // -1: none
    QTest::addColumn<QString>("alias");
    QTest::addColumn<qint64>("from"); // -1: none

    const int play = int(Verb::Play), stop = int(Verb::Stop), status = int(Verb::Status);
    QTest::newRow("engine stop") << "stop midifile " << 0u << stop << "midifile" << -1LL;
    QTest::newRow("engine close") << "close midifile" << 0u << int(Verb::Close) << "midifile"
                                  << -1LL;
    QTest::newRow("engine play") << "play midifile from 0" << 0u << play << "midifile" << 0LL;
    QTest::newRow("engine status") << "status midifile mode" << 0u << status << "midifile" << -1LL;
    QTest::newRow("play on") << "play w" << 0u << play << "w" << -1LL;
    QTest::newRow("play from") << "Play W FROM 1500" << 0u << play << "w" << 1500LL;
    // 4294967295 is 2^32 - 1, the largest start accepted; the next row, one higher, must be
    // refused rather than wrap to 0.
    QTest::newRow("play from max") << "play w from 4294967295" << 0u << play << "w" << 4294967295LL;
    QTest::newRow("from too big") << "play w from 4294967296" << MCIERR_BAD_INTEGER << play << "w"
                                  << -1LL;
    // The minus sign makes this a bad integer. The -1 expected for from is only the mark for none,
    // and is not compared when there is an error.
    QTest::newRow("from negative") << "play w from -1" << MCIERR_BAD_INTEGER << play << "w" << -1LL;
    QTest::newRow("from text") << "play w from start" << MCIERR_BAD_INTEGER << play << "w" << -1LL;
    QTest::newRow("from missing") << "play w from" << MCIERR_MISSING_PARAMETER << play << "w"
                                  << -1LL;
    // A word where from should stand and a word left over after a complete argument give the same
    // error.
    QTest::newRow("play junk") << "play w loudly" << MCIERR_UNRECOGNIZED_KEYWORD << play << "w"
                               << -1LL;
    QTest::newRow("play extra") << "play w from 0 now" << MCIERR_UNRECOGNIZED_KEYWORD << play << "w"
                                << -1LL;
    QTest::newRow("pause") << "pause w" << 0u << int(Verb::Pause) << "w" << -1LL;
    QTest::newRow("resume") << "resume w" << 0u << int(Verb::Resume) << "w" << -1LL;
    QTest::newRow("stop junk") << "stop w now" << MCIERR_UNRECOGNIZED_KEYWORD << stop << "w"
                               << -1LL;
    // The seek target itself is not compared here. The -1 checks that it does not land in fromMs.
    QTest::newRow("seek start") << "seek w to start" << 0u << int(Verb::Seek) << "w" << -1LL;
    QTest::newRow("seek end") << "seek w to end" << 0u << int(Verb::Seek) << "w" << -1LL;
    QTest::newRow("seek ms") << "seek w to 250" << 0u << int(Verb::Seek) << "w" << -1LL;
    QTest::newRow("seek nowhere") << "seek w to" << MCIERR_MISSING_PARAMETER << int(Verb::Seek)
                                  << "w" << -1LL;
    // After to, whatever is neither start, end nor a number counts as a bad number; a missing to,
    // in the next row, is a keyword error instead.
    QTest::newRow("seek bad") << "seek w to middle" << MCIERR_BAD_INTEGER << int(Verb::Seek) << "w"
                              << -1LL;
    QTest::newRow("seek no to") << "seek w start" << MCIERR_UNRECOGNIZED_KEYWORD << int(Verb::Seek)
                                << "w" << -1LL;
    QTest::newRow("status length") << "status w length" << 0u << status << "w" << -1LL;
    QTest::newRow("status position") << "STATUS w Position" << 0u << status << "w" << -1LL;
    QTest::newRow("status nothing")
        << "status w" << MCIERR_MISSING_PARAMETER << status << "w" << -1LL;
    QTest::newRow("status unknown")
        << "status w volume" << MCIERR_UNRECOGNIZED_KEYWORD << status << "w" << -1LL;
    // The verb is known before the alias is found missing, so it is still reported.
    QTest::newRow("no alias") << "stop " << MCIERR_MISSING_DEVICE_NAME << stop << "" << -1LL;
    QTest::newRow("empty") << "" << MCIERR_MISSING_COMMAND_STRING << -1 << "" << -1LL;
    QTest::newRow("blanks") << "   " << MCIERR_MISSING_COMMAND_STRING << -1 << "" << -1LL;
    // With an unknown verb nothing after it is read: the alias stays empty although w follows.
    QTest::newRow("unknown verb") << "record w" << MCIERR_UNRECOGNIZED_COMMAND << -1 << "" << -1LL;
}

void TestCommand::others() {
    QFETCH(QString, text);
    QFETCH(quint32, error);
    QFETCH(int, verb);
    QFETCH(QString, alias);
    QFETCH(qint64, from);
    const Command c = parseCommand(text);
    QCOMPARE(c.error, error);
    QCOMPARE(c.verb ? int(*c.verb) : -1, verb);
    QCOMPARE(c.alias, alias);
    // Verb and alias are compared in every row, failing ones included; the start position only has
    // a meaning once the command parsed.
    if (error == 0)
        QCOMPARE(c.fromMs ? qint64(*c.fromMs) : -1, from);
}

QTEST_APPLESS_MAIN(TestCommand)
#include "tst_command.moc"
