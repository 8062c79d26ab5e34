// The system information launcher against a test store of the machine-wide
// registry branch (found through XDG_CONFIG_DIRS) and real programs: small
// scripts that write down how they were started.

#include "platform/registry/Registry.h"
#include "platform/runtime/Dir.h"
#include "platform/runtime/Shell.h"
#include "platform/runtime/VbError.h"
#include "platform/sysinfo/modSYSInfo.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Compared with the whole prompt, so the half-width katakana must stay exactly as the launcher
// writes them.
const QString noTool = QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません");

// Two digits a byte, joined by commas, as the store's hex values are written: "%D" becomes 25,44.
// The cast keeps bytes from 0x80 up from being taken as negative where char is signed.
QByteArray hexList(const QByteArray& bytes) {
    QByteArrayList items;
    for (char b : bytes)
        items << QByteArray::number(uchar(b), 16).rightJustified(2, '0');
    return items.join(',');
}

// A folder with the test store and the programs it names.
class Machine {
public:
    // The variable belongs to the process and outlives this object, so a later test that reads a
    // store has to set it again. The YRNE folder must exist before store() can create the file in
    // it.
    Machine() {
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("xdg"))));
        QDir(dir.path()).mkpath(QStringLiteral("xdg/YRNE"));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The store, with %D standing for this folder.
    void store(QByteArray ini) const {
        const QByteArray here = QFile::encodeName(dir.path());
        // The folder is put in twice, as plain text and in hex, so that a raw hex(1) value can
        // name a program here as well.
        ini.replace("%D", here).replace(hexList("%D"), hexList(here));
        write(QStringLiteral("xdg/YRNE/HKEY_LOCAL_MACHINE.ini"), ini);
    }
    // A program that writes its name and arguments, one a line, to marker.
    void tool(const QString& name) const {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        // $0 comes first, so the test sees by which path the script was started. The lines go to a
        // second file that mv then renames: a test polling for the marker finds either nothing or
        // the full list, never half of it.
        write(name, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + QFile::encodeName(marker()) +
                        ".new'\nmv '" + QFile::encodeName(marker()) + ".new' '" +
                        QFile::encodeName(marker()) + "'\n");
        // A file made by QFile has no execute permission, and without it the script could not be
        // started by its path.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString marker() const { return path(QStringLiteral("started")); }
    // Empty both when nothing was started and while the script is still at work. Skipping empty
    // parts drops the piece after the last newline; an empty argument would vanish with it.
    QStringList started() const {
        QFile f(marker());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // Truncating lets a second store() in one test replace the first. The file is closed on
    // return, so its bytes are on disk before anything reads or starts it.
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(f.fileName()));
        f.write(bytes);
    }
    // Deletes the folder with the object, so a Machine has to live until the last check on its
    // files or programs.
    QTemporaryDir dir;
};

// A store in folder d.
void make(const QTemporaryDir& d, const QByteArray& text) {
    // Here d is itself an entry for XDG_CONFIG_DIRS, without the xdg level that Machine puts in
    // between, and %D is not replaced.
    QDir(d.path()).mkpath(QStringLiteral("YRNE"));
    QFile f(d.filePath(QStringLiteral("YRNE/HKEY_LOCAL_MACHINE.ini")));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(text);
}

// Both keys end in a newline, so a value line can be appended directly. They are separate keys,
// read one after the other: the first for a whole command line, the second for a folder.
const QByteArray pathKey = "[SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n";
const QByteArray locationKey = "[SOFTWARE\\Microsoft\\Shared Tools Location]\n";
// A folder with the tool in it, which a read that went on to the second
// entry would start.
const QByteArray fallback = locationKey + "MSINFO=sz:%D/shared tools\n";

} // namespace

// Qt Test runs the slots in the order declared, in one process, and calls each one with a _data
// partner once for every row. The environment is shared between them, so each test that reads a
// store first points XDG_CONFIG_DIRS at its own.
class tst_sysinfo : public QObject {
    Q_OBJECT
private slots:
    void startsOrSays_data();
    void startsOrSays();
    void keyValues_data();
    void keyValues();
    void fullBufferWithoutNulIsAnError();
    void opensForReadingOnly();
    void storeFolders_data();
    void storeFolders();
    void storeFromConfigDirs();
    void fallbackAfterConfigDirs();
    void storeThatIsNoFileIsNotRead();
    void shippedStoreNamesHardinfo();
    void fileSearch();
    void shellWords_data();
    void shellWords();
};

void tst_sysinfo::startsOrSays_data() {
    QTest::addColumn<QByteArray>("ini");
    // The program's name and arguments as started; empty: the message.
    QTest::addColumn<QStringList>("started");
    // The folder's name is not known yet when the rows are built; startsOrSays replaces %D in the
    // expected lines too.
    const QString tool = QStringLiteral("%D/my tool");
    const QString msinfo = QStringLiteral("%D/shared tools/MSINFO32.EXE");
    QTest::newRow("PATH, quoted, nothing expanded")
        << QByteArray(pathKey + "PATH=sz:\"%D/my tool\" --summary 'a b' $HOME *\n" + fallback)
        << QStringList{tool, "--summary", "a b", "$HOME", "*"};
    // The shell is found by its bare name and runs the script, whose $0 is then the script's own
    // path; so the list starts with the tool and not with sh.
    QTest::newRow("PATH naming a program on the search path")
        << QByteArray(pathKey + "PATH=sz:sh \"%D/my tool\" x\n") << QStringList{tool, "x"};
    QTest::newRow("PATH naming no program: message, second entry not read")
        << QByteArray(pathKey + "PATH=sz:%D/missing\n" + fallback) << QStringList();
    // An entry that is there but empty still counts as found, so the usable second entry must not
    // be started.
    QTest::newRow("PATH empty") << QByteArray(pathKey + "PATH=sz:\n" + fallback) << QStringList();
    QTest::newRow("PATH with an open quotation")
        << QByteArray(pathKey + "PATH=sz:\"%D/my tool\n" + fallback) << QStringList();
    QTest::newRow("PATH of another type: found, empty")
        << QByteArray(pathKey + "PATH=hex:2f,62,69,6e\n" + fallback) << QStringList();
    // The length is given because a plain C string would end at the NUL: 12 bytes up to the
    // closing quote, the NUL, and 7 bytes after it make 20. Had the cut failed, --gone would show
    // up as an argument.
    QTest::newRow("PATH with an embedded NUL is cut there")
        << QByteArray(pathKey +
                      "PATH=hex(1):" + hexList(QByteArray("\"%D/my tool\"\0 --gone", 20)) + "\n")
        << QStringList{QStringLiteral("%D/my tool")};
    // With its closing NUL the text takes 1025 bytes, one more than the buffer of 1024. The read
    // fails as if the entry were absent, which is why the second entry gets its turn here.
    QTest::newRow("PATH of 1024 bytes of text is too large: second entry")
        << QByteArray(pathKey + "PATH=sz:" + QByteArray(1024, 'a') + "\n" + fallback)
        << QStringList{msinfo};
    // One expected line: the folder's path is not split into words at the blank, as a PATH command
    // line would be.
    QTest::newRow("MSINFO folder with the file, a blank in its path")
        << fallback << QStringList{msinfo};
    // The slash and file name are appended whatever the folder ends in. The doubled slash still
    // leads to the file and shows in $0.
    QTest::newRow("MSINFO folder ending in a slash")
        << QByteArray(locationKey + "MSINFO=sz:%D/shared tools/\n")
        << QStringList{QStringLiteral("%D/shared tools//MSINFO32.EXE")};
    QTest::newRow("MSINFO folder without the file")
        << QByteArray(locationKey + "MSINFO=sz:%D\n") << QStringList();
    // startsOrSays makes a folder of that name, which must not pass for the program.
    QTest::newRow("MSINFO32.EXE a folder")
        << QByteArray(locationKey + "MSINFO=sz:%D/folder\n") << QStringList();
    QTest::newRow("both absent") << QByteArray("[SOFTWARE\\Microsoft]\n") << QStringList();
    QTest::newRow("empty store") << QByteArray() << QStringList();
}

void tst_sysinfo::startsOrSays() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, started);
    TestApp t;
    Machine m;
    m.store(ini);
    // Both programs exist for every row, so a row that expects the message also fails if the wrong
    // entry was followed and its program has left its marker.
    m.tool(QStringLiteral("my tool"));
    m.tool(QStringLiteral("shared tools/MSINFO32.EXE"));
    QDir().mkpath(m.path(QStringLiteral("folder/MSINFO32.EXE")));
    modSYSInfo::StartSysInfo();
    // An empty list stands for the message: exactly one box, and no program.
    if (started.isEmpty()) {
        QCOMPARE(t.boxes.size(), 1);
        QCOMPARE(t.boxes[0].prompt, noTool);
        QCOMPARE(t.boxes[0].buttons, 0);
        QCOMPARE(t.boxes[0].title, QStringLiteral("YRNE"));
        QVERIFY(m.started().isEmpty());
        return;
    }
    QVERIFY(t.boxes.isEmpty());
    // The marker lies directly in the test folder, so its parent is what %D stood for in the
    // store.
    started.replaceInStrings(QStringLiteral("%D"), QFileInfo(m.marker()).path());
    // The program runs on its own after StartSysInfo has returned, so the comparison is retried
    // until the marker appears or the time is up.
    QTRY_COMPARE(m.started(), started);
}

void tst_sysinfo::keyValues_data() {
    QTest::addColumn<QByteArray>("value");
    // -1 says the value was found, even when its type gives no text; 0 says it is absent,
    // malformed or too large.
    QTest::addColumn<qint16>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("string") << QByteArray("sz:C:\\Program Files\\x y") << qint16(-1)
                            << "C:\\Program Files\\x y";
    QTest::newRow("string in UTF-8")
        << QByteArray("sz:/opt/情報/ｼｽﾃﾑ") << qint16(-1) << "/opt/情報/ｼｽﾃﾑ";
    // 1023 bytes and the closing NUL fill the buffer of 1024 exactly; the next row is one byte
    // over.
    QTest::newRow("string of 1023 bytes fits")
        << QByteArray("sz:" + QByteArray(1023, 'x')) << qint16(-1) << QString(1023, u'x');
    QTest::newRow("string of 1024 bytes does not")
        << QByteArray("sz:" + QByteArray(1024, 'x')) << qint16(0) << QString();
    // The digits are hexadecimal with or without 0x, and the text is decimal: 0x1F is 1 * 16 + 15
    // = 31.
    QTest::newRow("double word") << QByteArray("dword:0x1F") << qint16(-1) << "31";
    // Read as unsigned; a signed reading would give -1.
    QTest::newRow("double word, all bits")
        << QByteArray("dword:ffffffff") << qint16(-1) << "4294967295";
    QTest::newRow("raw string cut at NUL")
        << QByteArray("hex(1):41,42,00,43") << qint16(-1) << "AB";
    QTest::newRow("raw string with no NUL, short: the zeros end it")
        << QByteArray("hex(1):41,42") << qint16(-1) << "AB";
    QTest::newRow("binary: found, text left as passed")
        << QByteArray("hex:41,42,00") << qint16(-1) << QString();
    QTest::newRow("expandable string type 2: left as passed")
        << QByteArray("hex(2):41,00") << qint16(-1) << QString();
    // g is no hex digit, so the line is dropped and the lookup ends as if the name were not there.
    QTest::newRow("malformed value is left out") << QByteArray("hex:4g") << qint16(0) << QString();
    QTest::newRow("no type") << QByteArray("hardinfo") << qint16(0) << QString();
}

void tst_sysinfo::keyValues() {
    QFETCH(QByteArray, value);
    QFETCH(qint16, result);
    QFETCH(QString, text);
    TestApp t;
    Machine m;
    // Two sections name the same key, differing in case and in a closing backslash, and the value
    // stands in the second, so a reader that stopped at the first would miss it. The blanks around
    // the equals sign and the carriage return must not end up in the name or the text.
    m.store("; comment\n[Software\\Test]\nother=sz:no\n[software\\test\\]\r\nName = " + value +
            "\r\n");
    QString out;
    QCOMPARE(modSYSInfo::GetKeyValue(platform::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Test"),
                                     QStringLiteral("NAME"), out),
             result);
    QCOMPARE(out, text);
    // Starts with text to show that a failed lookup empties the variable and does not leave the
    // old content standing.
    QString missing = QStringLiteral("left");
    QCOMPARE(modSYSInfo::GetKeyValue(platform::HKEY_LOCAL_MACHINE,
                                     QStringLiteral("SOFTWARE\\Other"), QStringLiteral("NAME"),
                                     missing),
             qint16(0));
    QCOMPARE(missing, QString());
}

void tst_sysinfo::fullBufferWithoutNulIsAnError() {
    TestApp t;
    Machine m;
    // Raw bytes get no NUL added, so 1024 of them fit and the read itself succeeds; the failure
    // comes afterwards, when no NUL is found to end the text. The same length written as sz: is
    // merely too large and gives 0.
    m.store("[K]\nV=hex(1):" + hexList(QByteArray(1024, 'A')) + "\n");
    QString out;
    try {
        modSYSInfo::GetKeyValue(platform::HKEY_LOCAL_MACHINE, QStringLiteral("K"),
                                QStringLiteral("V"), out);
        QFAIL("no error for a full buffer without NUL");
    } catch (const platform::VbError& e) {
        QCOMPARE(e.Number(), platform::vbErrInvalidCall);
    }
    // With the launcher: the message at once, the second entry not read.
    m.tool(QStringLiteral("shared tools/MSINFO32.EXE"));
    // The second entry names a program that exists, so going on to it would leave a marker. The
    // error must end in the message and not leave StartSysInfo as an exception.
    m.store(pathKey + "PATH=hex(1):" + hexList(QByteArray(1024, 'A')) + "\n" + fallback);
    modSYSInfo::StartSysInfo();
    QCOMPARE(t.boxes.size(), 1);
    QCOMPARE(t.boxes[0].prompt, noTool);
    QVERIFY(m.started().isEmpty());
}

void tst_sysinfo::opensForReadingOnly() {
    Machine m;
    m.store("[K]\nV=sz:x\n");
    platform::RegKey key;
    // The rights the tool was first looked up with include writing: refused.
    QCOMPARE(
        platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, QStringLiteral("K"), 0, 0x2003F, key),
        platform::ERROR_ACCESS_DENIED);
    QVERIFY(!key.isOpen());
    QCOMPARE(platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, QStringLiteral("K"), 0,
                                    platform::KEY_READ, key),
             platform::ERROR_SUCCESS);
    // The stored x takes two bytes with its NUL, one more than fits here.
    std::array<quint8, 1> small{};
    quint32 type = 0;
    // Goes in as the room available and comes back as the room needed, so a caller can tell how
    // large a buffer to bring.
    quint32 size = small.size();
    QCOMPARE(platform::RegQueryValueEx(key, QStringLiteral("v"), type, small, size),
             platform::ERROR_MORE_DATA);
    QCOMPARE(size, 2u);
    // Closing also resets the key object, so using it again is answered with an error code and not
    // with old data.
    QCOMPARE(platform::RegCloseKey(key), platform::ERROR_SUCCESS);
    QVERIFY(!key.isOpen());
    QCOMPARE(platform::RegQueryValueEx(key, QStringLiteral("v"), type, small, size),
             platform::ERROR_INVALID_HANDLE);
}

void tst_sysinfo::storeFolders_data() {
    QTest::addColumn<QString>("configDirs");
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QStringList>("folders");
    const QString local = QStringLiteral("/home/u/ゆらね prefix");
    // The prefix is the program folder without /lib/yrne. Its own etc/xdg comes before the
    // machine's, and the blank and the kana must come through unchanged.
    QTest::newRow("unset, installed in a prefix")
        << QString() << local + "/lib/yrne"
        << QStringList{local + "/etc/xdg", QStringLiteral("/etc/xdg")};
    // For /usr the machine's /etc/xdg takes the place of /usr/etc/xdg, and it is listed once.
    QTest::newRow("unset, installed in /usr")
        << QString() << QStringLiteral("/usr/lib/yrne") << QStringList{QStringLiteral("/etc/xdg")};
    // Split at the colons, this gives relative, an empty entry, /opt/a/ and /etc/xdg. The first
    // two are dropped, the third loses its slash, and the prefix /usr/local adds its folder;
    // /etc/xdg, already listed, is not added again at the end.
    QTest::newRow("set: its absolute entries first")
        << QStringLiteral("relative::/opt/a/:/etc/xdg") << QStringLiteral("/usr/local/lib/yrne")
        << QStringList{QStringLiteral("/opt/a"), QStringLiteral("/etc/xdg"),
                       QStringLiteral("/usr/local/etc/xdg")};
}

void tst_sysinfo::storeFolders() {
    QFETCH(QString, configDirs);
    QFETCH(QString, programDir);
    QFETCH(QStringList, folders);
    // Both inputs are arguments, so the rows need no installed program and no change to the
    // environment.
    QCOMPARE(platform::storeFolders(configDirs, programDir), folders);
}

void tst_sysinfo::storeFromConfigDirs() {
    QTemporaryDir a, b, c;
    // Only the folder is made, without a store in it, so the search has to look for the file
    // itself.
    QDir(a.path()).mkpath(QStringLiteral("YRNE"));
    make(b, "[K]\nV=sz:b\n");
    make(c, "[K]\nV=sz:c\nW=sz:c\n");
    // A relative entry and a folder without the file are passed over; the
    // first store found is the whole store, never merged with a later one.
    qputenv("XDG_CONFIG_DIRS",
            QFile::encodeName("relative::" + a.path() + ":" + b.path() + ":" + c.path()));
    QCOMPARE(platform::localMachineStore(), b.filePath("YRNE/HKEY_LOCAL_MACHINE.ini"));
    QString v, w;
    QCOMPARE(modSYSInfo::GetKeyValue(platform::HKEY_LOCAL_MACHINE, "K", "V", v), qint16(-1));
    QCOMPARE(v, QStringLiteral("b"));
    // W stands only in the later store c, so finding it now would mean the two had been merged.
    QCOMPARE(modSYSInfo::GetKeyValue(platform::HKEY_LOCAL_MACHINE, "K", "W", w), qint16(0));
    // Every opening searches again: the store removed, the next one is read.
    QVERIFY(QFile::remove(b.filePath("YRNE/HKEY_LOCAL_MACHINE.ini")));
    QCOMPARE(modSYSInfo::GetKeyValue(platform::HKEY_LOCAL_MACHINE, "K", "W", w), qint16(-1));
    QCOMPARE(w, QStringLiteral("c"));
    // The three folders are deleted on return, and the variable should not go on naming them.
    qunsetenv("XDG_CONFIG_DIRS");
}

void tst_sysinfo::fallbackAfterConfigDirs() {
    QTemporaryDir config, fallback;
    // The first lookup has to come from here, as config holds no store until further down.
    make(fallback, "[K]\nV=sz:fallback\n");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config.path()));
    // The folders put in place of the install's and the machine's are
    // searched after XDG_CONFIG_DIRS, and only they.
    platform::replaceStoreFallback(QStringList{fallback.path()});
    // A failed comparison returns from the test at once; the guard still empties the list then, so
    // that later tests do not search a deleted folder.
    const auto reset = qScopeGuard([] { platform::replaceStoreFallback(QStringList()); });
    QString v;
    QCOMPARE(modSYSInfo::GetKeyValue(platform::HKEY_LOCAL_MACHINE, "K", "V", v), qint16(-1));
    QCOMPARE(v, QStringLiteral("fallback"));
    // Now both folders have a store, and the one from XDG_CONFIG_DIRS must win.
    make(config, "[K]\nV=sz:config\n");
    QCOMPARE(modSYSInfo::GetKeyValue(platform::HKEY_LOCAL_MACHINE, "K", "V", v), qint16(-1));
    QCOMPARE(v, QStringLiteral("config"));
    // No store anywhere: no key, and the launcher says so.
    platform::replaceStoreFallback(QStringList());
    QVERIFY(QFile::remove(config.filePath("YRNE/HKEY_LOCAL_MACHINE.ini")));
    QCOMPARE(platform::localMachineStore(), QString());
    platform::RegKey key;
    // An empty name asks for the root of the branch, which needs no section; so the error can only
    // come from the absent store.
    QCOMPARE(
        platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, QString(), 0, platform::KEY_READ, key),
        platform::ERROR_FILE_NOT_FOUND);
    TestApp t;
    modSYSInfo::StartSysInfo();
    QCOMPARE(t.boxes.size(), 1);
    QCOMPARE(t.boxes[0].prompt, noTool);
    qunsetenv("XDG_CONFIG_DIRS");
}

void tst_sysinfo::storeThatIsNoFileIsNotRead() {
    Machine m;
    const QString store = m.path(QStringLiteral("xdg/YRNE/HKEY_LOCAL_MACHINE.ini"));
    platform::RegKey key;
    // A FIFO would block a reader that opened it: it is never opened.
    QCOMPARE(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
    QCOMPARE(
        platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, QString(), 0, platform::KEY_READ, key),
        platform::ERROR_BADDB);
    // Has to go before store() writes: opening a FIFO for writing would wait for a reader.
    QFile::remove(store);
    // Key K is there and the rest is one comment of 307200 bytes, so it is the size that gets the
    // store refused.
    m.store("[K]\n; " + QByteArray(300 * 1024, 'x') + "\n");
    QCOMPARE(platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, QStringLiteral("K"), 0,
                                    platform::KEY_READ, key),
             platform::ERROR_BADDB);
    QVERIFY(!key.isOpen());
}

void tst_sysinfo::shippedStoreNamesHardinfo() {
    // Needs YRNE_TEST_SOURCE_DIR to name the source tree, since the store read here is the
    // committed one and not a copy.
    const QString shipped =
        qEnvironmentVariable("YRNE_TEST_SOURCE_DIR") + QStringLiteral("/resources/xdg");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(shipped));
    QString path;
    QCOMPARE(modSYSInfo::GetKeyValue(platform::HKEY_LOCAL_MACHINE,
                                     QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                                     QStringLiteral("PATH"), path),
             qint16(-1));
    // A bare name without a folder, so the launcher has to find the program on the search path, as
    // it does for sh in startsOrSays.
    QCOMPARE(path, QStringLiteral("hardinfo"));
}

void tst_sysinfo::fileSearch() {
    QTemporaryDir d;
    const auto make = [&](const QString& name) {
        QFile f(d.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    make(QStringLiteral("MSINFO32.EXE"));
    make(QStringLiteral(".MSINFO32.EXE"));
    QDir(d.path()).mkdir(QStringLiteral("folder"));
    QCOMPARE(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    // Links are judged by what they lead to: the one to a file is found, under its own name, and
    // the one to a folder is not.
    QFile::link(d.filePath(QStringLiteral("MSINFO32.EXE")), d.filePath(QStringLiteral("link")));
    QFile::link(d.filePath(QStringLiteral("folder")), d.filePath(QStringLiteral("dirlink")));
    // The answer is the bare file name without its folder, or empty when nothing fits.
    QCOMPARE(platform::Dir(d.filePath(QStringLiteral("MSINFO32.EXE"))),
             QStringLiteral("MSINFO32.EXE"));
    QCOMPARE(platform::Dir(d.filePath(QStringLiteral("link"))), QStringLiteral("link"));
    // Passed over are a hidden file, a folder, a FIFO, a link to a folder, a name that is not
    // there, and one that differs only in case.
    for (const char* none :
         {".MSINFO32.EXE", "folder", "fifo", "dirlink", "missing", "msinfo32.exe"})
        QVERIFY2(platform::Dir(d.filePath(QLatin1String(none))).isEmpty(), none);
    QVERIFY(platform::Dir(QString()).isEmpty());
}

void tst_sysinfo::shellWords_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");
    // False only for a quotation left open; a line without words is still well formed.
    QTest::addColumn<bool>("ok");
    QTest::newRow("blanks") << "  a\tb  c " << QStringList{"a", "b", "c"} << true;
    QTest::newRow("double quotes")
        << "\"/opt/my tool\" -x" << QStringList{"/opt/my tool", "-x"} << true;
    QTest::newRow("single quotes keep all")
        << "'a \"b\" \\c'" << QStringList{"a \"b\" \\c"} << true;
    // Quotes do not end a word, only blanks outside them do: a, b c, d and e join into ab cde.
    QTest::newRow("joined parts") << "a'b c'\"d\"e" << QStringList{"ab cde"} << true;
    // Between double quotes the backslash goes before $ and the quote, but stays before a letter
    // such as a.
    QTest::newRow("escapes in double quotes")
        << "\"\\$x \\\" \\a\"" << QStringList{"$x \" \\a"} << true;
    // Outside quotes the backslash goes and the next character loses its meaning: the blank does
    // not split, and the quote opens nothing.
    QTest::newRow("backslash outside") << "a\\ b \\'" << QStringList{"a b", "'"} << true;
    // The semicolon is an ordinary character too, so it stays with $(id) and rm is just another
    // word.
    QTest::newRow("nothing expanded")
        << "$HOME ~ *.txt `id` $(id); rm"
        << QStringList{"$HOME", "~", "*.txt", "`id`", "$(id);", "rm"} << true;
    QTest::newRow("empty quotes make a word") << "a \"\" b" << QStringList{"a", "", "b"} << true;
    // No words, yet no error: the launcher has to deal with a line that names no program, as with
    // the empty PATH.
    QTest::newRow("empty") << "   " << QStringList() << true;
    QTest::newRow("open double quote") << "\"a b" << QStringList() << false;
    QTest::newRow("open single quote") << "a 'b" << QStringList() << false;
}

void tst_sysinfo::shellWords() {
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QFETCH(bool, ok);
    const auto got = platform::splitShellWords(line);
    QCOMPARE(got.has_value(), ok);
    // Past the comparison above, ok also says that there is a list to look into.
    if (ok)
        QCOMPARE(*got, words);
}

QTEST_MAIN(tst_sysinfo)
#include "tst_sysinfo.moc"
