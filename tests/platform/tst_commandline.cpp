// The command line: -h/--help and -V/--version before the display opens, and
// what is left after the toolkit took its own options, as bytes: the file,
// made absolute, or an unknown option, and one line for stderr when the file
// cannot be played. Names that are not UTF-8 keep their bytes.

#include "platform/desktop/CommandLine.h"
#include "platform/runtime/BytePath.h"
#include "platform/runtime/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <sys/stat.h>

// Calls the parsing and path functions directly, without starting the program, and compares their
// results with tables. Each method ending in _data fills the rows that the method of the same name
// fetches and checks, one run per row. initTestCase runs first and fills one temporary folder,
// against which relative arguments are resolved and expected paths are built. Arguments are handed
// over as bytes, since a file name need not be valid text. The locale test changes the environment
// of the whole process, so it puts fixed values back before it checks anything.
class tst_commandline : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Joins by plain text and resolves nothing, so an expected path built here matches only if the
    // tested code has already removed its own dot segments.
    QString at(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

private slots:
    void initTestCase();
    void answeredWithoutWindow_data();
    void answeredWithoutWindow();
    void arguments_data();
    void arguments();
    void soundFonts_data();
    void soundFonts();
    void usageFollowsTheLocale_data();
    void usageFollowsTheLocale();
    void failedAnswerIsSaid();
    void byteNames_data();
    void byteNames();
    void fileUris_data();
    void fileUris();
};

void tst_commandline::initTestCase() {
    QVERIFY(dir.isValid());
    // The files stay empty: a.mid is expected to give no problem, so the command line judges
    // whether a file can be opened, not what it holds.
    for (const char* name : {"a.mid", "夜の 曲.wav", "locked.mid"}) {
        QFile f(at(QString::fromUtf8(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Serves two rows of arguments_data: the folder given as a file, and the detour
    // songs/../a.mid.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("songs")));
    // Mode 0 makes opening fail with "Permission denied" for an ordinary user. The file can still
    // be removed with the folder, because removal depends on the folder's permissions.
    QVERIFY(::chmod(QFile::encodeName(at(QStringLiteral("locked.mid"))).constData(), 0) == 0);
}

void tst_commandline::answeredWithoutWindow_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("answer"); // null: none, the program starts
    // Taken from the function itself, so the rows hold in whatever language the test is started;
    // the wording by locale is checked in usageFollowsTheLocale.
    const QString usage = platform::usageText();
    // Compared whole, line end included, so a change of version or build number has to be made
    // here too.
    const QString version = QStringLiteral("ゆらね 0.50 (build 1018)\n");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("a file") << QStringList{"a.mid"} << QString();
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("after a file") << QStringList{"a.mid", "--version"} << version;
    // After "--" nothing is an option any more, so --help is a file name here and the program
    // starts.
    QTest::newRow("after --, a file") << QStringList{"--", "--help"} << QString();
    QTest::newRow("-h") << QStringList{"-h"} << usage;
    QTest::newRow("-V") << QStringList{"-V"} << version;
    // Only help and version are answered at this stage; readCommandLine is what reports an unknown
    // option, as the rows of arguments_data show.
    QTest::newRow("-x is no answer") << QStringList{"-x"} << QString();
}

void tst_commandline::answeredWithoutWindow() {
    QFETCH(QStringList, args);
    QFETCH(QString, answer);
    std::vector<QByteArray> bytes{"yrne"};
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    // Holds bare pointers into the arrays in bytes, so bytes has to be complete before this is
    // filled and has to outlive the call. No null pointer ends the list, unlike main's argv; the
    // count alone bounds it.
    std::vector<const char*> argv;
    for (const QByteArray& b : bytes)
        argv.push_back(b.constData());
    const std::optional<QString> got = platform::answerWithoutWindow(int(argv.size()), argv.data());
    // A null answer in the table stands for an empty optional, so whether there is an answer is
    // checked apart from its text.
    QCOMPARE(got.has_value(), !answer.isNull());
    if (got)
        QCOMPARE(*got, answer);
}

// A path that is missing, locked or a device is still returned in file, next to its problem. A
// folder, or a URI that names no local file, gives a problem and leaves file empty.
void tst_commandline::arguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");    // relative to the test folder, or absolute
    QTest::addColumn<QString>("problem"); // a part of the stderr line; empty: none
    QTest::addColumn<QString>("unknown");
    const QString japanese = QStringLiteral("夜の 曲.wav");
    QTest::newRow("none") << QStringList{} << QString() << QString() << QString();
    QTest::newRow("relative path") << QStringList{"a.mid"} << "a.mid" << QString() << QString();
    QTest::newRow("dot segments") << QStringList{"songs/../a.mid"} << "a.mid" << QString()
                                  << QString();
    QTest::newRow("absolute path") << QStringList{at("a.mid")} << "a.mid" << QString() << QString();
    QTest::newRow("blank and Japanese")
        << QStringList{japanese} << japanese << QString() << QString();
    // The blank and the Japanese letters arrive as percent escapes, such as %20 for the blank, and
    // have to come back as the plain name.
    QTest::newRow("file URI, encoded")
        << QStringList{QUrl::fromLocalFile(at(japanese)).toString(QUrl::FullyEncoded)} << japanese
        << QString() << QString();
    QTest::newRow("several: the first")
        << QStringList{"a.mid", japanese} << "a.mid" << QString() << QString();
    QTest::newRow("missing file") << QStringList{"gone.mid"} << "gone.mid"
                                  << "No such file or directory" << QString();
    QTest::newRow("unreadable file") << QStringList{"locked.mid"} << "locked.mid"
                                     << "Permission denied" << QString();
    // Opening it would succeed, so it takes a check of the file's type to refuse it.
    QTest::newRow("device") << QStringList{"/dev/null"} << "/dev/null"
                            << "not a regular file" << QString();
    QTest::newRow("directory") << QStringList{"songs"} << QString() << "a folder, not a file"
                               << QString();
    QTest::newRow("another scheme")
        << QStringList{"http://example.org/a.mid"} << QString() << "not a file:// URI" << QString();
    QTest::newRow("file URI, localhost")
        << QStringList{"file://localhost" + at("a.mid")} << "a.mid" << QString() << QString();
    // Scheme and host are compared without regard to case, as URIs require.
    QTest::newRow("file URI, LOCALHOST")
        << QStringList{"FILE://LOCALHOST" + at("a.mid")} << "a.mid" << QString() << QString();
    // The path from at() starts with a slash, so the argument has the form file:/folder/a.mid,
    // with one slash and no host part.
    QTest::newRow("file URI, no authority")
        << QStringList{"file:" + at("a.mid")} << "a.mid" << QString() << QString();
    QTest::newRow("file URI, another host")
        << QStringList{"file://otherhost" + at("a.mid")} << QString()
        << "a file on another machine (otherhost)" << QString();
    // The file keeps the real line break, while the message shows a backslash and an n, so that it
    // stays one line.
    QTest::newRow("a line break in a missing name")
        << QStringList{"gone\nthere.mid"} << "gone\nthere.mid"
        << "gone\\nthere.mid\": No such" << QString();
    // The word after the unknown option is not taken for a file: file stays empty although "xcb"
    // could be a name.
    QTest::newRow("unknown option")
        << QStringList{"-platform", "xcb"} << QString() << QString() << "-platform";
    // An unknown option also drops a file given before it, so a.mid is not returned.
    QTest::newRow("unknown long option")
        << QStringList{"a.mid", "--play"} << QString() << QString() << "--play";
    QTest::newRow("after --, a dash file") << QStringList{"--", "-x.mid"} << "-x.mid"
                                           << "No such file" << QString();
}

void tst_commandline::arguments() {
    if (::geteuid() == 0 && QTest::currentDataTag() == QLatin1String("unreadable file"))
        QSKIP("root reads every file");
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    QFETCH(QString, problem);
    QFETCH(QString, unknown);
    QByteArrayList bytes;
    for (const QString& a : args)
        bytes.append(a.toUtf8());
    const platform::CommandLine line = platform::readCommandLine(bytes, dir.path());
    QCOMPARE(line.unknownOption, unknown);
    // An empty or absolute expectation is compared as it stands; others are put into the test
    // folder. For "songs/../a.mid" the row says "a.mid", so the result must be the folder's path
    // plus "/a.mid", with the detour gone.
    QCOMPARE(line.file, file.isEmpty() || file.startsWith(QLatin1Char('/')) ? file : at(file));
    if (problem.isEmpty())
        QVERIFY2(line.problem.isEmpty(), qPrintable(line.problem));
    else
        QVERIFY2(line.problem.contains(problem), qPrintable(line.problem));
}

void tst_commandline::soundFonts_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("soundFonts"); // null: not given
    QTest::addColumn<QString>("file");
    QTest::newRow("not given") << QStringList{"a.mid"} << QString() << "a.mid";
    QTest::newRow("one, before the file")
        << QStringList{"--soundfont=/s/gs.sf2", "a.mid"} << "/s/gs.sf2"
        << "a.mid";
    // The list comes back as one string with its semicolon; splitting it is not the command line's
    // work.
    QTest::newRow("several, after the file")
        << QStringList{"a.mid", "--soundfont=/s/gm.sf2;/s/gs.sf2"} << "/s/gm.sf2;/s/gs.sf2"
        << "a.mid";
    // The literal "" makes an empty string that is not null, which is how "given, but none named"
    // differs from "not given" in the first row.
    QTest::newRow("empty: given, none named") << QStringList{"--soundfont="} << "" << QString();
    QTest::newRow("the last of two")
        << QStringList{"--soundfont=/a.sf2", "--soundfont=/b.sf2"} << "/b.sf2" << QString();
    QTest::newRow("after --, a file")
        << QStringList{"--", "--soundfont=x"} << QString() << "--soundfont=x";
}

void tst_commandline::soundFonts() {
    QFETCH(QStringList, args);
    QFETCH(QString, soundFonts);
    QFETCH(QString, file);
    QByteArrayList bytes;
    for (const QString& a : args)
        bytes.append(a.toUtf8());
    const platform::CommandLine line = platform::readCommandLine(bytes, dir.path());
    QVERIFY(line.unknownOption.isEmpty());
    // QCOMPARE takes a null and an empty QString for equal, so the difference between not given
    // and given empty needs this check of its own.
    QCOMPARE(line.soundFonts.isNull(), soundFonts.isNull());
    QCOMPARE(line.soundFonts, soundFonts);
    QCOMPARE(line.file, file.isEmpty() ? file : at(file));
}

// An empty column means that the variable is unset. The rows follow the usual order: LC_ALL goes
// before LC_MESSAGES, and that before LANG.
void tst_commandline::usageFollowsTheLocale_data() {
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcMessages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("firstLine");
    const QString english = QStringLiteral("usage: yrne ");
    const QString japanese = QStringLiteral("使い方：yrne ");
    QTest::newRow("C") << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << english;
    QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray() << english;
    QTest::newRow("LANG ja") << QByteArray() << QByteArray() << QByteArray("ja_JP.UTF-8")
                             << japanese;
    QTest::newRow("LC_MESSAGES ja over LANG")
        << QByteArray() << QByteArray("ja_JP.UTF-8") << QByteArray("C.UTF-8") << japanese;
    // LC_ALL=C has to win although LANG alone would give Japanese.
    QTest::newRow("LC_ALL C over LANG ja")
        << QByteArray("C") << QByteArray() << QByteArray("ja_JP.UTF-8") << english;
}

void tst_commandline::usageFollowsTheLocale() {
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcMessages);
    QFETCH(QByteArray, lang);
    QFETCH(QString, firstLine);
    // Removes the variable for an empty value instead of setting it to an empty string.
    const auto set = [](const char* name, const QByteArray& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("LC_ALL", lcAll);
    set("LC_MESSAGES", lcMessages);
    set("LANG", lang);
    // Has to read the environment anew at each call: this process has already asked for the text
    // in earlier tests, and each row expects its own language.
    const QString usage = platform::usageText();
    set("LC_ALL", {});
    set("LC_MESSAGES", {});
    set("LANG", "C.UTF-8");
    // The checks come after the variables are put back, because a failed one returns at once and
    // would leave the row's locale to the tests that follow.
    QVERIFY2(usage.startsWith(firstLine), qPrintable(usage));
    QVERIFY(usage.contains(QLatin1String("-h, --help")));
    QVERIFY(usage.contains(QLatin1String("-V, --version")));
}

void tst_commandline::failedAnswerIsSaid() {
    // A full disk: the answer cannot be written, and the caller is told.
    std::FILE* full = std::fopen("/dev/full", "w");
    QVERIFY(full);
    // The stream buffers what is written, so a full disk may show only when the buffer is flushed;
    // a result taken before that would wrongly be true.
    QVERIFY(!platform::writeAnswer(platform::usageText(), full));
    std::fclose(full);
    std::FILE* null = std::fopen("/dev/null", "w");
    QVERIFY(null);
    // The same text to a device that takes everything must succeed, which shows that the failure
    // above came from the device.
    QVERIFY(platform::writeAnswer(platform::usageText(), null));
    std::fclose(null);
}

void tst_commandline::byteNames_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");  // in a window
    QTest::addColumn<QString>("inLine"); // in a line on stderr
    QTest::addColumn<QString>("uri");
    // The byte E9 alone is not valid UTF-8: it is shown as one U+FFFD, but the URI still carries
    // it as %E9.
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.wav") << QStringLiteral("caf\uFFFD.wav")
                             << QStringLiteral("caf\uFFFD.wav") << "file:///caf%E9.wav";
    QTest::newRow("Japanese") << QByteArray("夜の 曲.wav") << QStringLiteral("夜の 曲.wav")
                              << QStringLiteral("夜の 曲.wav")
                              << "file:///%E5%A4%9C%E3%81%AE%20%E6%9B%B2.wav";
    QTest::newRow("a line break") << QByteArray("two\nlines.mid")
                                  << QStringLiteral("two\nlines.mid")
                                  << QStringLiteral("two\\nlines.mid") << "file:///two%0Alines.mid";
    // These three bytes would encode U+D800, which UTF-8 forbids, so each byte is replaced by
    // itself and three marks are shown.
    QTest::newRow("an encoded surrogate")
        << QByteArray("\xed\xa0\x80.mid") << QStringLiteral("\uFFFD\uFFFD\uFFFD.mid")
        << QStringLiteral("\uFFFD\uFFFD\uFFFD.mid") << "file:///%ED%A0%80.mid";
    // E5 A4 are the first two bytes of a three-byte character and give two marks; the four bytes
    // of the emoji after the blank are whole and stay one character.
    QTest::newRow("a cut sequence and an emoji")
        << QByteArray("\xe5\xa4 \xf0\x9f\x8e\xb5.mid")
        << QStringLiteral("\uFFFD\uFFFD \U0001F3B5.mid")
        << QStringLiteral("\uFFFD\uFFFD \U0001F3B5.mid") << "file:///%E5%A4%20%F0%9F%8E%B5.mid";
}

void tst_commandline::byteNames() {
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QFETCH(QString, inLine);
    QFETCH(QString, uri);
    // Nothing by this name needs to exist yet: the checks up to the URI are conversions of text
    // alone.
    const QString path = platform::pathFromBytes("/" + name);
    // The path string must carry even invalid bytes there and back, so it is not the same as the
    // text shown, where they are lost.
    QCOMPARE(platform::pathBytes(path), "/" + name);
    QCOMPARE(platform::shownPath(path), "/" + shown);
    QCOMPARE(platform::pathInLine(path), "/" + inLine);
    QCOMPARE(platform::fileUri(path), uri);
    // The URI has to lead back to the very same path string, escaped bytes included.
    QCOMPARE(platform::localFileOfUri(uri).path, path);
    // A file by that name, given as its bytes, is found and opens by them.
    const QByteArray file = dir.path().toUtf8() + "/bytes-" + name;
    std::FILE* made = std::fopen(file.constData(), "w");
    QVERIFY(made);
    std::fclose(made);
    // The argument is already absolute, so the folder given as "/" plays no part.
    const platform::CommandLine line = platform::readCommandLine({file}, "/");
    QVERIFY2(line.problem.isEmpty(), qPrintable(line.problem));
    QCOMPARE(platform::pathBytes(line.file), file);
    QVERIFY(platform::openRegularFile(line.file).fd.get() >= 0);
}

void tst_commandline::fileUris_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("path");    // empty: refused
    QTest::addColumn<QString>("refusal"); // a part of the one line
    QTest::newRow("empty host") << "file:///tmp/x.mid"
                                << "/tmp/x.mid" << QString();
    QTest::newRow("localhost") << "file://localhost/tmp/x.mid"
                               << "/tmp/x.mid" << QString();
    QTest::newRow("no authority") << "file:/tmp/x.mid"
                                  << "/tmp/x.mid" << QString();
    // The query is cut off and does not become part of the file name.
    QTest::newRow("a query") << "file:///tmp/x.mid?activation-token=a%20b"
                             << "/tmp/x.mid" << QString();
    QTest::newRow("another host") << "file://otherhost/tmp/x.mid" << QString()
                                  << "a file on another machine (otherhost)";
    QTest::newRow("a host with a line break")
        << "file://a\nb/tmp/x.mid" << QString() << "file://a\\nb/tmp/x.mid";
    // Without a slash after the scheme there is no absolute path, and the URI is refused rather
    // than resolved against a folder.
    QTest::newRow("relative") << "file:x.mid" << QString() << "not an absolute file:// URI";
    QTest::newRow("another scheme") << "smb://host/x.mid" << QString() << "not a file:// URI";
}

void tst_commandline::fileUris() {
    QFETCH(QString, uri);
    QFETCH(QString, path);
    QFETCH(QString, refusal);
    const platform::LocalFile file = platform::localFileOfUri(uri);
    QCOMPARE(file.path, path);
    // Accepted URIs end here: /tmp/x.mid need not exist, so the command line could report a
    // problem of its own for it.
    if (refusal.isEmpty()) {
        QVERIFY(file.refusal.isEmpty());
        return;
    }
    QVERIFY2(file.refusal.contains(refusal), qPrintable(file.refusal));
    QVERIFY(!file.refusal.contains(QLatin1Char('\n')));
    // The command line says the same, in the one line it gives.
    const platform::CommandLine line = platform::readCommandLine({uri.toUtf8()}, "/");
    // Holds for the smb row too: an argument with another scheme is treated as a URI and not as a
    // relative file name.
    QCOMPARE(line.problem, file.refusal);
    QVERIFY(line.file.isEmpty());
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
