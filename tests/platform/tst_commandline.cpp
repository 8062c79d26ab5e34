// The command line: --help and --version before the display opens, and what
// is left after the toolkit took its own options: the file, made absolute, or
// an unknown option, and a line for stderr when the file cannot be played.

#include "platform/desktop/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/stat.h>

class tst_commandline : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

private slots:
    void initTestCase();
    void answeredWithoutWindow_data();
    void answeredWithoutWindow();
    void arguments_data();
    void arguments();
    void soundFonts_data();
    void soundFonts();
};

void tst_commandline::initTestCase() {
    QVERIFY(dir.isValid());
    for (const char* name : {"a.mid", "夜の 曲.wav", "locked.mid"}) {
        QFile f(at(QString::fromUtf8(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("songs")));
    QVERIFY(::chmod(QFile::encodeName(at(QStringLiteral("locked.mid"))).constData(), 0) == 0);
}

void tst_commandline::answeredWithoutWindow_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("answer"); // null: none, the program starts
    const QString usage = platform::usageText();
    const QString version = QStringLiteral("ゆらね 0.50 (build 1018)\n");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("a file") << QStringList{"a.mid"} << QString();
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("after a file") << QStringList{"a.mid", "--version"} << version;
    QTest::newRow("after --, a file") << QStringList{"--", "--help"} << QString();
    QTest::newRow("-h is no answer") << QStringList{"-h"} << QString();
}

void tst_commandline::answeredWithoutWindow() {
    QFETCH(QStringList, args);
    QFETCH(QString, answer);
    std::vector<QByteArray> bytes{"yrne"};
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    std::vector<const char*> argv;
    for (const QByteArray& b : bytes)
        argv.push_back(b.constData());
    const std::optional<QString> got = platform::answerWithoutWindow(int(argv.size()), argv.data());
    QCOMPARE(got.has_value(), !answer.isNull());
    if (got)
        QCOMPARE(*got, answer);
}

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
    QTest::newRow("file URI, encoded")
        << QStringList{QUrl::fromLocalFile(at(japanese)).toString(QUrl::FullyEncoded)} << japanese
        << QString() << QString();
    QTest::newRow("several: the first")
        << QStringList{"a.mid", japanese} << "a.mid" << QString() << QString();
    QTest::newRow("missing file") << QStringList{"gone.mid"} << "gone.mid"
                                  << "No such file or directory" << QString();
    QTest::newRow("unreadable file") << QStringList{"locked.mid"} << "locked.mid"
                                     << "Permission denied" << QString();
    QTest::newRow("device") << QStringList{"/dev/null"} << "/dev/null"
                            << "not a regular file" << QString();
    QTest::newRow("directory") << QStringList{"songs"} << QString() << "a folder, not a file"
                               << QString();
    QTest::newRow("another scheme")
        << QStringList{"http://example.org/a.mid"} << QString() << "not a local file" << QString();
    QTest::newRow("unknown option")
        << QStringList{"-platform", "xcb"} << QString() << QString() << "-platform";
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
    const platform::CommandLine line = platform::readCommandLine(args, dir.path());
    QCOMPARE(line.unknownOption, unknown);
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
    QTest::newRow("several, after the file")
        << QStringList{"a.mid", "--soundfont=/s/gm.sf2;/s/gs.sf2"} << "/s/gm.sf2;/s/gs.sf2"
        << "a.mid";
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
    const platform::CommandLine line = platform::readCommandLine(args, dir.path());
    QVERIFY(line.unknownOption.isEmpty());
    QCOMPARE(line.soundFonts.isNull(), soundFonts.isNull());
    QCOMPARE(line.soundFonts, soundFonts);
    QCOMPARE(line.file, file.isEmpty() ? file : at(file));
}

QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
