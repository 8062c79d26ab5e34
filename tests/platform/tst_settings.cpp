// The settings store: sections, keys, defaults, files a person edits, and
// files that are no settings at all.

#include "platform/runtime/Conversions.h"
#include "platform/runtime/VbError.h"
#include "platform/settings/Settings.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <functional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the settings store on real files, and the conversions of stored text into numbers and of
// dates into text. The tests that look settings up share one path, the program's own settings
// file, and put there what they need first. read() makes a new store for every lookup and so sees
// the file as it is now, while a store that is kept reads the file at its first lookup and answers
// from that. Two helpers wrap a call to catch its side effects: what it writes on stderr, and what
// the file system reports.
QString iniPath() {
    return platform::settingsFile(QStringLiteral("YRNE"));
}

// The store lives for this one lookup, so nothing read for an earlier row can answer for the
// present file.
QString read(const QString& section, const QString& key, const QString& fallback = {}) {
    return platform::SettingsStore(iniPath()).value(section, key, fallback);
}

// What a call writes on stderr.
QByteArray stderrOf(const std::function<void()>& call) {
    // A file takes output of any length, where a pipe that nobody reads could fill up and block
    // the call.
    QTemporaryFile capture;
    if (!capture.open())
        qFatal("no temporary file");
    // Text still buffered from before would otherwise come out in the capture.
    std::fflush(stderr);
    // Keeps the real stderr reachable; without this copy it could not be put back.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    call();
    // Flushed while the descriptor still points to the file, or buffered text would go to the real
    // stderr and be missing from the result.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Descriptors joined by dup2 share one file offset, which now stands behind the text just
    // written.
    capture.seek(0);
    return capture.readAll();
}

// Whether the file system reports, while call runs, what mask asks for at
// path: an open of the file, or a new entry in the folder.
bool seenDuring(const QString& path, quint32 mask, const std::function<void()>& call) {
    // Non-blocking, because no event is a normal answer: the read below then fails at once and
    // does not wait.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, QFile::encodeName(path).constData(), mask) < 0)
        qFatal("cannot watch %s", qPrintable(path));
    // The watch is in place by now; inotify does not report what happened before it was added.
    call();
    char event[4096];
    // The mask has already chosen the events, so one is enough and its content is not looked at.
    // The buffer has to hold a whole event with its file name, or the read would fail.
    const bool seen = ::read(watch, event, sizeof event) > 0;
    ::close(watch);
    return seen;
}

} // namespace

class tst_settings : public QObject {
    Q_OBJECT
private slots:
    void fileLivesUnderConfigHome();
    void reads_data();
    void reads();
    void missingFileGivesDefaults();
    void lineEnds_data();
    void lineEnds();
    void filesNotUsed_data();
    void filesNotUsed();
    void readOnceForTheRun();
    void conversions_data();
    void conversions();
    void dateTimeText_data();
    void dateTimeText();
};

void tst_settings::fileLivesUnderConfigHome() {
    QCOMPARE(platform::settingsFile(QStringLiteral("YRNE")),
             qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/YRNE/YRNE.ini"));
}

void tst_settings::reads_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    // One text serves all rows: a UTF-8 byte order mark before the first line, both comment signs,
    // LF and CRLF mixed, and blanks around an equals sign. MainWith is spelled so in the file, and
    // a lookup must match it in all but letter case.
    const QByteArray ini = "\xEF\xBB\xBF; comment\n[Position]\nMainWith=4000\nMainLeft = 120 \n"
                           "[MusicFile]\r\nPlayFile=/home/ユーザー/曲, その2/a=b.mid\r\n"
                           "[Setup]\n# other\nchkFullName=True\n";
    QTest::newRow("stored number") << ini << "Position"
                                   << "MainWith"
                                   << "5190"
                                   << "4000";
    QTest::newRow("blanks trimmed") << ini << "Position"
                                    << "MainLeft" << QString() << "120";
    QTest::newRow("missing key, default") << ini << "Position"
                                          << "MainHeight"
                                          << "2660"
                                          << "2660";
    QTest::newRow("MainWidth is not MainWith") << ini << "Position"
                                               << "MainWidth"
                                               << "5190"
                                               << "5190";
    QTest::newRow("missing, no default") << ini << "Position"
                                         << "MainTop" << QString() << QString();
    // The line is split at its first equals sign: PlayFile is the key, and the later one in
    // a=b.mid stays in the value, as does the comma.
    QTest::newRow("UTF-8 path with comma and =, CRLF")
        << ini << "MusicFile"
        << "PlayFile" << QString() << QStringLiteral("/home/ユーザー/曲, その2/a=b.mid");
    QTest::newRow("letter case of names") << ini << "setup"
                                          << "CHKFULLNAME"
                                          << "False"
                                          << "True";
    // MainWith does exist, as 4000 under Position, but a lookup in Setup must not find it.
    QTest::newRow("key of another section") << ini << "Setup"
                                            << "MainWith"
                                            << "x"
                                            << "x";
}

void tst_settings::reads() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    writeSettingsFile(ini);
    QCOMPARE(read(section, key, fallback), expected);
}

void tst_settings::missingFileGivesDefaults() {
    QFile::remove(iniPath());
    // A failing QCOMPARE leaves only the lambda it stands in, so stderr is put back in that case
    // too.
    QByteArray said = stderrOf([] {
        QCOMPARE(
            read(QStringLiteral("Position"), QStringLiteral("MainWith"), QStringLiteral("5190")),
            QStringLiteral("5190"));
        QCOMPARE(
            read(QStringLiteral("Setup"), QStringLiteral("chkFullName"), platform::CStr(false)),
            QStringLiteral("False"));
    });
    QCOMPARE(said, QByteArray()); // no settings is no fault
}

void tst_settings::lineEnds_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("expected");
    // The bytes need an explicit QByteArray, since Qt Test stores a plain literal as a QString.
    QTest::newRow("LF") << QByteArray("[MusicFile]\nPlayFile=/m/a.mid\n") << "/m/a.mid";
    QTest::newRow("CRLF") << QByteArray("[MusicFile]\r\nPlayFile=/m/a.mid\r\n") << "/m/a.mid";
    QTest::newRow("CRLF, last line without one")
        << QByteArray("[MusicFile]\r\nPlayFile=/m/a.mid") << "/m/a.mid";
    // Only a CR directly before the LF belongs to the line end; one in the middle of a value is
    // kept, whichever line end the file uses.
    QTest::newRow("CR inside a value, LF")
        << QByteArray("[MusicFile]\nPlayFile=/m/a\rb.mid\n") << "/m/a\rb.mid";
    QTest::newRow("CR inside a value, CRLF")
        << QByteArray("[MusicFile]\r\nPlayFile=/m/a\rb.mid\r\n") << "/m/a\rb.mid";
    QTest::newRow("blanks trimmed before the CRLF")
        << QByteArray("[ MusicFile ] \r\n PlayFile = /m/a.mid \r\n") << "/m/a.mid";
}

void tst_settings::lineEnds() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, expected);
    writeSettingsFile(ini);
    QCOMPARE(read(QStringLiteral("MusicFile"), QStringLiteral("PlayFile")), expected);
}

void tst_settings::filesNotUsed_data() {
    QTest::addColumn<QString>("kind");
    // 5190 is the default given with the lookup and 4000 the number in the file, so the value
    // tells whether the file was used.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("said");
    const QByteArray notRegular = "not a regular file";
    QTest::newRow("FIFO (would block the start)") << "fifo"
                                                  << "5190" << notRegular;
    QTest::newRow("link to /dev/zero (would fill memory)") << "zero"
                                                           << "5190" << notRegular;
    QTest::newRow("link to /dev/ptmx (would make a terminal)") << "ptmx"
                                                               << "5190" << notRegular;
    QTest::newRow("folder") << "folder"
                            << "5190" << notRegular;
    QTest::newRow("one byte over 1 MiB") << "over"
                                         << "5190" << QByteArray("larger than 1 MiB");
    QTest::newRow("exactly 1 MiB: read") << "cap"
                                         << "4000" << QByteArray();
    QTest::newRow("link to a settings file: read") << "link"
                                                   << "4000" << QByteArray();
}

void tst_settings::filesNotUsed() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QFETCH(QByteArray, said);
    const QString path = iniPath();
    // The path may hold a file, a link or a folder. remove() takes away the first two but not a
    // folder, which the next line clears.
    QFile::remove(path);
    QDir(path).removeRecursively();
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray settings = "[Position]\nMainWith=4000\n";
    auto padded = [&](qint64 size) {
        // The 3 bytes are the semicolon, the blank and the line feed. The settings take 25, so a
        // size of 100 gets 72 times x: 25 + 2 + 72 + 1. The filler is a comment line, so MainWith
        // can still be found.
        return settings + "; " + QByteArray(size - settings.size() - 3, 'x') + "\n";
    };
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("ptmx"))
        QVERIFY(QFile::link(QStringLiteral("/dev/ptmx"), path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("over"))
        writeSettingsFile(padded(platform::settingsFileCap + 1));
    else if (kind == QLatin1String("cap"))
        writeSettingsFile(padded(platform::settingsFileCap));
    else if (kind == QLatin1String("link")) {
        const QString target = path + QStringLiteral(".real");
        // A target from an earlier run may still be here, since the end of this test removes the
        // link alone.
        QFile::remove(target);
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(settings);
        f.close();
        QVERIFY(QFile::link(target, path));
    }
    // Made outside the capture: the file is read at the first lookup, so what is said about it
    // falls inside lookUp.
    platform::SettingsStore store(path);
    QString value;
    QByteArray out;
    const auto lookUp = [&] {
        out = stderrOf([&] {
            value = store.value(QStringLiteral("Position"), QStringLiteral("MainWith"),
                                QStringLiteral("5190"));
            // Asked again, the file is not read again, nor reported again.
            store.value(QStringLiteral("Position"), QStringLiteral("MainHeight"));
        });
    };
    // What is no regular file is refused before it is opened: opening the
    // FIFO would make it open, the terminal multiplexer would make a terminal.
    if (kind == QLatin1String("fifo"))
        QVERIFY(!seenDuring(path, IN_OPEN, lookUp));
    else if (kind == QLatin1String("ptmx"))
        QVERIFY(!seenDuring(QStringLiteral("/dev/pts"), IN_CREATE, lookUp));
    else
        lookUp();
    QCOMPARE(value, expected);
    QCOMPARE(out.count('\n'), said.isEmpty() ? 0 : 1);
    // An empty text is contained in anything, so the rows that expect silence rely on the line
    // count above.
    QVERIFY2(out.contains(said), out.constData());
    QVERIFY(out.isEmpty() || out.contains(QFile::encodeName(path)));
    // A FIFO or a folder left here would stand in the way of the next settings file at this path.
    QFile::remove(path);
    QDir(path).removeRecursively();
}

void tst_settings::readOnceForTheRun() {
    writeSettingsFile("[Position]\nMainLeft=100\n");
    TestApp t;
    QCOMPARE(t.app().Settings.value(QStringLiteral("Position"), QStringLiteral("MainLeft")),
             QStringLiteral("100"));
    // The file changes after the first lookup, and the running program goes on with 100.
    writeSettingsFile("[Position]\nMainLeft=200\n");
    QCOMPARE(t.app().Settings.value(QStringLiteral("Position"), QStringLiteral("MainLeft")),
             QStringLiteral("100"));
}

void tst_settings::conversions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("value");
    // 0 means that the conversion succeeds, 13 that the text is no number, and 6 that the number
    // is too large for a float.
    QTest::addColumn<int>("error");
    QTest::newRow("integer") << "5190" << 5190.f << 0;
    QTest::newRow("decimal") << " 12.5 " << 12.5f << 0;
    QTest::newRow("negative") << "-300" << -300.f << 0;
    QTest::newRow("empty") << "" << 0.f << 13;
    QTest::newRow("word") << "abc" << 0.f << 13;
    QTest::newRow("beyond single") << "1E+39" << 0.f << 6;
    QTest::newRow("beyond single, negative") << "-3.5e38" << 0.f << 6;
    // A double cannot hold this one either, yet it must count as too large and not as a word.
    QTest::newRow("beyond double") << "1e400" << 0.f << 6;
    // Qt's own conversion of text accepts nan and inf as numbers; here they are refused like other
    // words.
    QTest::newRow("nan is a word") << "nan" << 0.f << 13;
    QTest::newRow("inf is a word") << "inf" << 0.f << 13;
    QTest::newRow("-inf is a word") << "-inf" << 0.f << 13;
    QTest::newRow("Infinity is a word") << " Infinity " << 0.f << 13;
    QTest::newRow("exponent") << "1.5E+3" << 1500.f << 0;
    QTest::newRow("malformed numeral") << "1.2.3" << 0.f << 13;
}

void tst_settings::conversions() {
    QFETCH(QString, text);
    QFETCH(float, value);
    QFETCH(int, error);
    try {
        QCOMPARE(platform::CSng(text), value);
        // Catches a missing error: if "abc" were converted to 0, the comparison above would pass,
        // but 13 is not 0.
        QCOMPARE(error, 0);
    } catch (const platform::VbError& e) {
        QCOMPARE(e.Number(), error);
    }
}

void tst_settings::dateTimeText_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // The rows write the same moment, 41 minutes past midnight, with the hour as 0, as 12 AM and
    // as 00.
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << "1997/09/24 0:41:37";
    QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates)
                                  << "9/24/97 12:41:37 AM";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "24.09.97 00:41:37";
}

void tst_settings::dateTimeText() {
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    // DateTimeText takes no locale, so the default one of the whole process is changed for the
    // call.
    QLocale::setDefault(locale);
    const QString text = platform::DateTimeText(QDateTime(QDate(1997, 9, 24), QTime(0, 41, 37)));
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the locale to the tests after it.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(text, expected);
}

// No window is opened, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(tst_settings)
#include "tst_settings.moc"
