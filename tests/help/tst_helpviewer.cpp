// The help viewer: the help file's format, files it cannot read, its window
// and the channel on which the open viewer takes requests.

#include "HelpDocument.h"
#include "HelpServer.h"
#include "HelpWindow.h"
#include "Placement.h"
#include "platform/help/HelpChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using yrnehelp::HelpDocument;

namespace {

// The source tree comes from the environment; with the variable unset the path starts at the root
// directory, and the tests of the shipped file fail with the loader's own message.
QString shippedHelp() {
    return qEnvironmentVariable("YRNE_TEST_SOURCE_DIR") +
           QStringLiteral("/resources/help/YRNE.HLP");
}

// Replaces a file of the same name, which lets a test change a help file between two loads. The
// file is closed, and so flushed, when the function returns, so the caller can read it at once. A
// failure to open ends the whole run.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(bytes);
    return f.fileName();
}

// Titles and levels, "1 title" a line, then each page after "|".
QStringList outline(const HelpDocument& doc) {
    // The title goes in even when it is empty, so a parsed document never gives an empty list.
    // parses() relies on this: an empty expected list can only mean that the text is refused.
    QStringList out{doc.title};
    // The level is filled in first, then title and body in a single call, so a percent sign and
    // digit inside a title are not taken for a place marker.
    for (const auto& t : doc.topics)
        out << QStringLiteral("%1 %2|%3").arg(t.level).arg(t.title, t.body);
    return out;
}

// One text for the rules of the format: a line before the title, a "#" with no blank after it, a
// CRLF ending, blank lines around a page, a kept indent, an escaped "#", and a "#" followed by
// blanks alone, which stays page text and loses those blanks.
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

// A raw address for the tests that bind or connect with plain system calls, to bring about states
// that HelpServer and QLocalSocket would not leave by themselves.
sockaddr_un socketAddress(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, QFile::encodeName(path).constData());
    return address;
}

} // namespace

// Qt Test runs the private slots in the order declared here; a slot ending in _data supplies the
// rows for the slot named without that ending, which then runs once a row. Tests that write files
// or open a channel do so in a temporary directory of their own, so none depends on what another
// left.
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
    void serverReplacesOnlyItsOwnStaleSocket();
    void serverLeavesWhatItDidNotMake_data();
    void serverLeavesWhatItDidNotMake();
    void serverOutlastsIdleConnections();
    void longLinesShowAtOnce_data();
    void longLinesShowAtOnce();
    void noViewerListening();
    void opensBesideTheOwner_data();
    void opensBesideTheOwner();
    void ownerRectangleIsChecked_data();
    void ownerRectangleIsChecked();
};

void tst_helpviewer::parses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("chapters, pages, header, escapes")
        << sample
        << QStringList{"例のヘルプ", "1 第一章|本文 1\n  字下げ\n# は本文", "2 項目 A|A の本文\n#",
                       "2 項目 B|", "1 第二章|"};
    // The three bytes of the mark must not hide the "##" behind them. With no title line the title
    // is empty, and a level 2 topic may stand without a level 1 topic above it.
    QTest::newRow("BOM, a page before any chapter")
        << QByteArray("\xEF\xBB\xBF## 単独\nx") << QStringList{"", "2 単独|x"};
    QTest::newRow("no topic") << QByteArray("just text\n#no\n") << QStringList();
    // The line has the form of a heading, but 0x82 cannot begin a UTF-8 character, so the encoding
    // alone is the reason to refuse it.
    QTest::newRow("not UTF-8") << QByteArray("# \x82\xA0 Shift-JIS\n") << QStringList();
    QTest::newRow("empty") << QByteArray() << QStringList();
}

void tst_helpviewer::parses() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const auto doc = yrnehelp::parseHelpText(text);
    // Whether there is a document is compared first, so a text wrongly accepted fails here, before
    // its outline is looked at.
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
    // A single letter would be found in almost any text; the two blanks after it narrow the search
    // to places where the letter stands before a gap, as in "A  ".
    for (const char* key : {"A", "C", "D", "E", "F", "L", "M", "O", "S", "X"})
        QTest::newRow(qPrintable(QStringLiteral("key ") + QLatin1String(key)))
            << QLatin1String(key) + QStringLiteral("  ");
}

void tst_helpviewer::shippedFileCoversTheProgram() {
    QFETCH(QString, needle);
    const auto load = yrnehelp::loadHelpFile(shippedHelp());
    // A failed load prints the loader's message, and the test returns before the document is used.
    QVERIFY2(load.document, qPrintable(load.error));
    QCOMPARE(load.document->title, QStringLiteral("ゆらねヘルプ"));
    // Line breaks between the pieces keep a needle from matching across the end of a title and the
    // start of its page.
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
    // Opening a FIFO to read normally waits for a writer, and none comes here, so a loader that
    // opened it before checking its type would hang the test.
    QTest::newRow("FIFO, never opened") << "fifo"
                                        << "通常のファイルではありません。";
    QTest::newRow("over 1 MiB") << "big.HLP"
                                << "ファイルが大きすぎます（1 MiBまで）。";
    QTest::newRow("not a help file") << "text.HLP"
                                     << "ヘルプファイルの形式ではありません（UTF-8の"
                                        "テキストで、「# 」で始まる見出しが必要です）。";
}

// Everything but "missing.HLP" is made for every row, and the row's name picks the one to load.
void tst_helpviewer::unreadableFilesAreReported() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600),
             0);
    // The heading takes 4 bytes, so the file is 1,048,580 bytes, 4 over the limit. It starts with
    // a valid heading, which leaves its size as the only reason to refuse it.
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
    // Level 1 topics become top items and level 2 topics their children, so the sample's four
    // topics give two top items, the first with two children.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("項目 B"));
    // The first topic is selected on loading, and its page is already shown without a click.
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
    QVERIFY(w.page()->toPlainText().startsWith(QStringLiteral("第一章\n本文 1\n  字下げ")));
    // Changing the current item must change the page directly; no event loop runs between this
    // line and the next.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QCOMPARE(w.page()->toPlainText(), QStringLiteral("項目 A\nA の本文\n#"));
    // Markup in a page is shown as text.
    write(dir, QStringLiteral("YRNE.HLP"), "# <b>x</b>\n<i>&amp;</i>\n");
    // The path is the same as before, so this also checks that the file is read again and not kept
    // from the first call.
    w.showTopics(file);
    QCOMPARE(w.page()->toPlainText(), QStringLiteral("<b>x</b>\n<i>&amp;</i>"));
    // One item and not three: the second load replaces the old contents. The tree fetched earlier
    // is still the window's tree.
    QCOMPARE(tree->topLevelItemCount(), 1);
}

void tst_helpviewer::windowReportsMissingFile() {
    QTemporaryDir dir;
    yrnehelp::HelpWindow w;
    // A good file is loaded first, so the empty contents below show that a failed load clears the
    // earlier topics.
    w.showTopics(write(dir, QStringLiteral("YRNE.HLP"), sample));
    const QString missing = dir.filePath(QStringLiteral("gone/YRNE.HLP"));
    w.showTopics(missing);
    QVERIFY(w.isVisible());
    QCOMPARE(w.contents()->topLevelItemCount(), 0);
    QCOMPARE(w.page()->toPlainText(), QStringLiteral("ヘルプファイルを開けません\n") + missing +
                                          QStringLiteral("\n\nファイルが見つかりません。"));
}

void tst_helpviewer::serverTakesRequests() {
    QTemporaryDir dir;
    const QString channel = dir.filePath(QStringLiteral("help"));
    yrnehelp::HelpServer server;
    QVERIFY(server.listen(channel));
    QSignalSpy spy(&server, &yrnehelp::HelpServer::topicsRequested);
    // A blank, a literal "%20", a line break and Japanese letters must all arrive unchanged; the
    // "%20" in particular must not come back as a blank.
    const QString odd = QStringLiteral("/tmp/a b%20\nc/ヘルプ.HLP");
    QVERIFY(platform::help::sendToViewer(channel, odd));
    // The server lives on this thread, so it reads the request only while the event loop runs,
    // which this macro does as it waits.
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toString(), odd);
    // A second server leaves a live one alone.
    {
        yrnehelp::HelpServer second;
        QVERIFY(!second.listen(channel));
        // An empty error sets this refusal, where another viewer already answers, apart from a
        // channel that cannot be used, whose error names the path.
        QVERIFY(second.error().isEmpty());
    }
    // Sent after the second server is destroyed, to show that its end did not take the first one's
    // socket away.
    QVERIFY(platform::help::sendToViewer(channel, odd));
    QTRY_COMPARE(spy.size(), 2);
}

void tst_helpviewer::serverReplacesOnlyItsOwnStaleSocket() {
    QTemporaryDir dir;
    const QString channel = dir.filePath(QStringLiteral("help"));
    {
        yrnehelp::HelpServer gone;
        // Listening makes the socket file; the end of this block destroys the server, which must
        // remove it.
        QVERIFY(gone.listen(channel));
    }
    QVERIFY(!QFile::exists(channel)); // a viewer that ends takes its socket along
    // A viewer killed leaves its socket behind: bound, no longer listening.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = socketAddress(channel);
    // Binding creates the file, and closing the descriptor does not remove it. As nothing listens
    // on it, a connection is refused, which tells a stale socket from a live one.
    QVERIFY(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    ::close(fd);
    yrnehelp::HelpServer next;
    QVERIFY(next.listen(channel));
    QSignalSpy spy(&next, &yrnehelp::HelpServer::topicsRequested);
    QVERIFY(platform::help::sendToViewer(channel, QStringLiteral("/x")));
    QTRY_COMPARE(spy.size(), 1);
}

void tst_helpviewer::serverLeavesWhatItDidNotMake_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("plain file") << "file";
    QTest::newRow("directory") << "directory";
    QTest::newRow("symlink") << "symlink";
}

void tst_helpviewer::serverLeavesWhatItDidNotMake() {
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QString channel = dir.filePath(QStringLiteral("help"));
    const QString target = write(dir, QStringLiteral("target"), "keep me");
    if (what == QStringLiteral("file"))
        write(dir, QStringLiteral("help"), "keep me");
    if (what == QStringLiteral("directory"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("help")));
    if (what == QStringLiteral("symlink"))
        QVERIFY(QFile::link(target, channel));
    const QFileInfo before(channel);
    {
        // The block ends before the path is looked at again, so the server's destruction is
        // covered as well as its failed listen.
        yrnehelp::HelpServer server;
        QVERIFY(!server.listen(channel));
        QVERIFY(server.error().contains(channel));
    }
    const QFileInfo after(channel);
    // exists() follows a link and is false when the target is gone, so the link itself is asked
    // for too.
    QVERIFY(after.exists() || after.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    // A directory has no bytes to compare. For the symlink the read goes through to the target,
    // which shows that the target was left alone too.
    if (!after.isDir()) {
        QFile f(channel);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }
}

void tst_helpviewer::serverOutlastsIdleConnections() {
    QTemporaryDir dir;
    const QString channel = dir.filePath(QStringLiteral("help"));
    yrnehelp::HelpServer server;
    QVERIFY(server.listen(channel));
    QSignalSpy spy(&server, &yrnehelp::HelpServer::topicsRequested);
    const sockaddr_un address = socketAddress(channel);

    // Idle connections until the process has no descriptor left, the
    // server's accepting ones included.
    rlimit limit{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &limit) == 0);
    // The new limit is the number of entries now in the descriptor directory plus 24: 20 entries
    // would give 44. Only the soft limit drops; the hard one is kept, so the old value can be set
    // again below.
    const rlimit low{rlim_t(QDir(QStringLiteral("/proc/self/fd")).count() + 24), limit.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    std::vector<int> idle;
    // The loop is meant to end when socket() fails at the lowered limit; 200 is only a ceiling.
    // The kernel queues the connections, as the server's event loop does not run meanwhile.
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        idle.push_back(fd);
        QVERIFY(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    }
    QTest::qWait(500); // the server finds no descriptor to accept with
    struct stat there {};
    // lstat needs no descriptor, so the check works even while the process has none left.
    QVERIFY(::lstat(address.sun_path, &there) == 0 && S_ISSOCK(there.st_mode));
    // Restored before the request is sent, since the sender needs a descriptor of its own.
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &limit) == 0);
    // Closes the idle sockets on every way out from here, a failed check included. Until then they
    // stay open, so the server has to drop them by itself.
    const auto closeIdle = qScopeGuard([&] {
        for (int fd : idle)
            ::close(fd);
    });
    // There are more idle connections than the server holds at once; otherwise the request could
    // be taken without any of them being dropped.
    QVERIFY(idle.size() > size_t(yrnehelp::HelpServer::maxConnections));

    // Still listening, in its place; a request behind the idle ones is taken
    // once they have timed out.
    QVERIFY(::lstat(address.sun_path, &there) == 0 && S_ISSOCK(there.st_mode));
    QVERIFY(platform::help::sendToViewer(channel, QStringLiteral("/later")));
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 20000);
    // The idle connections sent nothing, so the one request counted must be this one.
    QCOMPARE(spy[0][0].toString(), QStringLiteral("/later"));
}

void tst_helpviewer::longLinesShowAtOnce_data() {
    QTest::addColumn<QByteArray>("line");
    // Just under the 1 MiB limit of 1,048,576 bytes, so the file still loads.
    QTest::newRow("1 MB, one line") << QByteArray(1'000'000, 'a');
    // 800,000 bytes without a blank to wrap at, and each "&amp;" must come back as those five
    // characters, not as a single "&".
    QTest::newRow("entities, no blank") << QByteArray("&amp;").repeated(160'000);
}

void tst_helpviewer::longLinesShowAtOnce() {
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const QString file = write(dir, QStringLiteral("YRNE.HLP"), "# 長い行\n" + line + "\n");
    yrnehelp::HelpWindow w;
    QElapsedTimer shown;
    shown.start();
    w.showTopics(file);
    (void)w.page()->grab(); // laid out and drawn
    // Layout or painting that was put off to the event loop is run here, so that it counts in the
    // measured time.
    QCoreApplication::processEvents();
    // Unbounded layout took about a minute; a loaded or sanitized run of the
    // bounded one stays far below this guard.
    QVERIFY2(shown.elapsed() < 10'000, qPrintable(QString::number(shown.elapsed())));
    // The whole text is there, in lines.
    QString text = w.page()->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("長い行\n")));
    // The first 4 characters are the title and its line break. The other breaks come from cutting
    // the long line; with them removed the text must equal the line exactly, nothing lost or
    // doubled.
    QCOMPARE(text.remove(0, 4).remove(u'\n'), QString::fromLatin1(line));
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
    // The request is 8 + maxRequest + 10 bytes, 18 over the limit, though its beginning looks
    // valid.
    socket.write("topics /" + QByteArray(platform::help::maxRequest + 10, 'a'));
    // The client sees the server hang up; waiting for this first means the empty spy below is
    // checked after the server has dealt with the data.
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QVERIFY(spy.isEmpty());
    // A wrong verb, no path, and a bare blank in the path. Paths with blanks do get through in
    // serverTakesRequests, so the sender has to encode them.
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
    // The name alone has 120 characters, while a Linux socket address holds 108 bytes.
    QVERIFY(!platform::help::sendToViewer(dir.filePath(QString(120, QLatin1Char('a'))), "/x"));
}

// The viewer opens beside the window help was asked from: right of it, or
// left, below, above, whichever has room first; with no room anywhere, on
// the side with the most, kept on the screen.
void tst_helpviewer::opensBesideTheOwner_data() {
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at");
    const QSize viewer(400, 300);
    // 100 + 346 = 446 is the owner's right edge, and 446 + 400 = 846 fits in the width of 1024.
    // The tops are level.
    QTest::newRow("right") << QRect(100, 100, 346, 177) << viewer << QPoint(446, 100);
    // On the right the viewer would end at 846 + 400 = 1246, past 1024; on the left it starts at
    // 500 - 400 = 100.
    QTest::newRow("left") << QRect(500, 100, 346, 177) << viewer << QPoint(100, 100);
    // The right would end at 1096 and the left would start at -50, so it goes under the owner, at
    // 100 + 177 = 277, with the left edges level.
    QTest::newRow("below") << QRect(350, 100, 346, 177) << viewer << QPoint(350, 277);
    // Below it would end at 677 + 300 = 977, past 768, so it starts at 500 - 300 = 200.
    QTest::newRow("above") << QRect(350, 500, 346, 177) << viewer << QPoint(350, 200);
    // The room is 339 on the right and on the left, 296 below and 295 above; the tie goes to the
    // right. From (685, 295) the viewer moves back to 1024 - 760 = 264 and 768 - 520 = 248.
    QTest::newRow("no room: the right, moved onto the screen")
        << QRect(339, 295, 346, 177) << QSize(760, 520) << QPoint(264, 248);
    // The place right of the owner would be (-1654, -2000); both values are brought up to the
    // screen's corner.
    QTest::newRow("owner off the screen")
        << QRect(-2000, -2000, 346, 177) << viewer << QPoint(0, 0);
}

void tst_helpviewer::opensBesideTheOwner() {
    QFETCH(QRect, owner);
    QFETCH(QSize, size);
    QFETCH(QPoint, at);
    QCOMPARE(yrnehelp::besideOwner(owner, size, QRect(0, 0, 1024, 768)), at);
}

void tst_helpviewer::ownerRectangleIsChecked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("rect"); // null: refused
    QTest::newRow("plain") << "339,295,346,177" << QRect(339, 295, 346, 177);
    // A place may be negative, while a width of zero is refused below.
    QTest::newRow("negative place") << "-10,-20,346,177" << QRect(-10, -20, 346, 177);
    QTest::newRow("empty") << "" << QRect();
    QTest::newRow("three") << "1,2,3" << QRect();
    QTest::newRow("five") << "1,2,3,4,5" << QRect();
    QTest::newRow("not a number") << "1,2,x,4" << QRect();
    QTest::newRow("no width") << "1,2,0,4" << QRect();
    // The width does not fit in a 32-bit integer, so it must be refused and not wrapped to some
    // other number.
    QTest::newRow("beyond any screen") << "1,2,99999999999,4" << QRect();
}

void tst_helpviewer::ownerRectangleIsChecked() {
    QFETCH(QString, text);
    QFETCH(QRect, rect);
    const std::optional<QRect> r = yrnehelp::parseRect(text);
    // A default QRect is null, so the rows that expect a refusal want no value at all, not an
    // empty rectangle.
    QCOMPARE(r.has_value(), !rect.isNull());
    if (r)
        QCOMPARE(*r, rect);
}

// Supplies main(), with the application object the widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(tst_helpviewer)
#include "tst_helpviewer.moc"
