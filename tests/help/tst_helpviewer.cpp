// The help viewer: the help file's format, files it cannot read, its window
// and the channel on which the open viewer takes requests.

#include "HelpDocument.h"
#include "HelpServer.h"
#include "HelpWindow.h"
#include "platform/help/HelpChannel.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <sys/stat.h>

using yrnehelp::HelpDocument;

namespace {

QString shippedHelp() {
    return qEnvironmentVariable("YRNE_TEST_SOURCE_DIR") +
           QStringLiteral("/resources/help/YRNE.HLP");
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(bytes);
    return f.fileName();
}

// Titles and levels, "1 title" a line, then each page after "|".
QStringList outline(const HelpDocument& doc) {
    QStringList out{doc.title};
    for (const auto& t : doc.topics)
        out << QStringLiteral("%1 %2|%3").arg(t.level).arg(t.title, t.body);
    return out;
}

const QByteArray sample = "A header line, not shown.\n"
                          "title: 例のヘルプ\n"
                          "#not a heading\n"
                          "# 第一章\r\n"
                          "\n"
                          "本文 1\n"
                          "  字下げ\n"
                          "\\# は本文\n"
                          "\n"
                          "## 項目 A\n"
                          "A の本文\n"
                          "#  \n"
                          "## 項目 B\n"
                          "# 第二章\n";

} // namespace

class tst_helpviewer : public QObject {
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void shippedFileCoversTheProgram_data();
    void shippedFileCoversTheProgram();
    void unreadableFilesAreReported_data();
    void unreadableFilesAreReported();
    void windowShowsTopics();
    void windowReportsMissingFile();
    void serverTakesRequests();
    void serverDropsOversizedRequest();
    void noViewerListening();
};

void tst_helpviewer::parses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("chapters, pages, header, escapes")
        << sample
        << QStringList{"例のヘルプ", "1 第一章|本文 1\n  字下げ\n# は本文", "2 項目 A|A の本文\n#",
                       "2 項目 B|", "1 第二章|"};
    QTest::newRow("BOM, a page before any chapter")
        << QByteArray("\xEF\xBB\xBF## 単独\nx") << QStringList{"", "2 単独|x"};
    QTest::newRow("no topic") << QByteArray("just text\n#no\n") << QStringList();
    QTest::newRow("not UTF-8") << QByteArray("# \x82\xA0 Shift-JIS\n") << QStringList();
    QTest::newRow("empty") << QByteArray() << QStringList();
}

void tst_helpviewer::parses() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const auto doc = yrnehelp::parseHelpText(text);
    QCOMPARE(doc.has_value(), !expected.isEmpty());
    if (doc)
        QCOMPARE(outline(*doc), expected);
}

void tst_helpviewer::shippedFileCoversTheProgram_data() {
    QTest::addColumn<QString>("needle");
    for (const char* s :
         {"再生(S)", "Ico Menu", "YRNEの設定", "Version 情報", "MainWith", "SubMainHeight",
          "SetupTop", "PlayFile", "chkFullName", "YRNE.ini", "YRNE_SOUNDFONT", "SDL_AUDIODRIVER",
          "hardinfo", "現時点ではｼｽﾃﾑ情報を使用できません", "二重起動をしました。"})
        QTest::newRow(s) << QString::fromUtf8(s);
    for (const char* key : {"A", "C", "D", "E", "F", "L", "M", "O", "S", "X"})
        QTest::newRow(qPrintable(QStringLiteral("key ") + QLatin1String(key)))
            << QLatin1String(key) + QStringLiteral("  ");
}

void tst_helpviewer::shippedFileCoversTheProgram() {
    QFETCH(QString, needle);
    const auto load = yrnehelp::loadHelpFile(shippedHelp());
    QVERIFY2(load.document, qPrintable(load.error));
    QCOMPARE(load.document->title, QStringLiteral("ゆらね ヘルプ"));
    QString all;
    for (const auto& t : load.document->topics)
        all += t.title + QLatin1Char('\n') + t.body + QLatin1Char('\n');
    QVERIFY2(all.contains(needle), qPrintable(needle));
}

void tst_helpviewer::unreadableFilesAreReported_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << "missing.HLP"
                             << "ファイルが見つかりません。";
    QTest::newRow("folder") << "folder"
                            << "通常のファイルではありません。";
    QTest::newRow("FIFO, never opened") << "fifo"
                                        << "通常のファイルではありません。";
    QTest::newRow("over 1 MiB") << "big.HLP"
                                << "ファイルが大きすぎます（1 MiB まで）。";
    QTest::newRow("not a help file") << "text.HLP"
                                     << "ヘルプ ファイルの形式ではありません（UTF-8 "
                                        "のテキストで、「# 」で始まる見出しが要ります）。";
}

void tst_helpviewer::unreadableFilesAreReported() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600),
             0);
    write(dir, QStringLiteral("big.HLP"), "# a\n" + QByteArray(1024 * 1024, 'x'));
    write(dir, QStringLiteral("text.HLP"), "plain words\n");
    const auto load = yrnehelp::loadHelpFile(dir.filePath(name));
    QVERIFY(!load.document);
    QCOMPARE(load.error, error);
}

void tst_helpviewer::windowShowsTopics() {
    QTemporaryDir dir;
    const QString file = write(dir, QStringLiteral("YRNE.HLP"), sample);
    yrnehelp::HelpWindow w;
    w.showTopics(file);
    QVERIFY(w.isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("例のヘルプ"));
    QTreeWidget* tree = w.contents();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("項目 B"));
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
    QVERIFY(w.page()->toPlainText().startsWith(QStringLiteral("第一章\n本文 1\n  字下げ")));
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QCOMPARE(w.page()->toPlainText(), QStringLiteral("項目 A\nA の本文\n#"));
    // Markup in a page is shown as text.
    write(dir, QStringLiteral("YRNE.HLP"), "# <b>x</b>\n<i>&amp;</i>\n");
    w.showTopics(file);
    QCOMPARE(w.page()->toPlainText(), QStringLiteral("<b>x</b>\n<i>&amp;</i>"));
    QCOMPARE(tree->topLevelItemCount(), 1);
}

void tst_helpviewer::windowReportsMissingFile() {
    QTemporaryDir dir;
    yrnehelp::HelpWindow w;
    w.showTopics(write(dir, QStringLiteral("YRNE.HLP"), sample));
    const QString missing = dir.filePath(QStringLiteral("gone/YRNE.HLP"));
    w.showTopics(missing);
    QVERIFY(w.isVisible());
    QCOMPARE(w.contents()->topLevelItemCount(), 0);
    QCOMPARE(w.page()->toPlainText(), QStringLiteral("ヘルプ ファイルを開けません\n") + missing +
                                          QStringLiteral("\n\nファイルが見つかりません。"));
}

void tst_helpviewer::serverTakesRequests() {
    QTemporaryDir dir;
    const QString channel = dir.filePath(QStringLiteral("help"));
    yrnehelp::HelpServer server;
    QVERIFY(server.listen(channel));
    QSignalSpy spy(&server, &yrnehelp::HelpServer::topicsRequested);
    const QString odd = QStringLiteral("/tmp/a b%20\nc/ヘルプ.HLP");
    QVERIFY(platform::help::sendToViewer(channel, odd));
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toString(), odd);
    // A second server on the same channel takes over from one that is gone.
    yrnehelp::HelpServer next;
    QVERIFY(next.listen(channel));
}

void tst_helpviewer::serverDropsOversizedRequest() {
    QTemporaryDir dir;
    const QString channel = dir.filePath(QStringLiteral("help"));
    yrnehelp::HelpServer server;
    QVERIFY(server.listen(channel));
    QSignalSpy spy(&server, &yrnehelp::HelpServer::topicsRequested);
    QLocalSocket socket;
    socket.connectToServer(channel);
    QVERIFY(socket.waitForConnected(1000));
    socket.write("topics /" + QByteArray(platform::help::maxRequest + 10, 'a'));
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QVERIFY(spy.isEmpty());
    for (const char* bad : {"open /x", "topics ", "topics a b"})
        QVERIFY2(!platform::help::parseTopicsRequest(bad), bad);
}

void tst_helpviewer::noViewerListening() {
    QTemporaryDir dir;
    QVERIFY(!platform::help::sendToViewer(dir.filePath(QStringLiteral("none")), "/x"));
    QVERIFY(!platform::help::sendToViewer(QString(), "/x"));
    // A plain file where the channel should be, and a path longer than a
    // socket address holds.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    QVERIFY(!platform::help::sendToViewer(plain.fileName(), "/x"));
    QVERIFY(!platform::help::sendToViewer(dir.filePath(QString(120, QLatin1Char('a'))), "/x"));
}

QTEST_MAIN(tst_helpviewer)
#include "tst_helpviewer.moc"
