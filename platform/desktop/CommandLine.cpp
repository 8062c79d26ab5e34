/*
 * Turns the raw arguments into either an answer to print or a file to play. answerWithoutWindow
 * works on the plain argv and needs no application object; writeAnswer sends text out and reports
 * whether it got there. readCommandLine sorts the arguments as bytes, makes the one file argument
 * an absolute path and has look judge it, and the outcome is spread over the fields of
 * CommandLine.
 */
#include "platform/desktop/CommandLine.h"

#include "platform/desktop/Usage.h"
#include "platform/runtime/BytePath.h"
#include "yrne_version.h"

#include <QDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const QByteArray endOfOptions = QByteArrayLiteral("--");
const QByteArray soundFontOption = QByteArrayLiteral("--soundfont=");

// What stands at path. Looked at with stat and access, never opened: a
// device or a FIFO must not be woken.
struct Found {
    bool folder = false;
    QString problem; // empty: a regular file this user may read
};

Found look(const QString& path) {
    const QByteArray native = pathBytes(path);
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes and a dangling one gives the
    // system's error text.
    if (::stat(native.constData(), &st) != 0)
        return {false, QString::fromLocal8Bit(std::strerror(errno))};
    if (S_ISDIR(st.st_mode))
        return {true, QStringLiteral("a folder, not a file")};
    if (!S_ISREG(st.st_mode))
        return {false, QStringLiteral("not a regular file")};
    if (::access(native.constData(), R_OK) != 0)
        return {false, QString::fromLocal8Bit(std::strerror(errno))};
    return {};
}

// The locale for messages, as the C library picks it.
bool japaneseMessages() {
    // The first variable that is not empty decides, even against a later one: LC_ALL=C with
    // LANG=ja_JP.UTF-8 gives English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return value.startsWith("ja");
    }
    return false;
}

} // namespace

std::optional<QString> answerWithoutWindow(int argc, const char* const* argv) {
    // Stops at "--", so "yrne -- -h" is left for readCommandLine, which takes "-h" as a file name.
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView a(argv[i]);
        if (a == endOfOptions)
            break;
        if (a == "-h" || a == "--help")
            return usageText();
        // The minor number is padded to two digits: 1 and 5 print as 1.05.
        if (a == "-V" || a == "--version")
            return QStringLiteral("ゆらね %1.%2 (build %3)\n")
                .arg(version::Major)
                .arg(version::Minor, 2, 10, QLatin1Char('0'))
                .arg(version::Revision);
    }
    return std::nullopt;
}

QString usageText() {
    return QString::fromUtf8(japaneseMessages() ? usage::Japanese : usage::English);
}

bool writeAnswer(const QString& text, std::FILE* to) {
    const QByteArray bytes = text.toUtf8();
    const bool written =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to) == size_t(bytes.size());
    // fwrite may do no more than fill the stream's buffer, so a full disk can first show in
    // fflush. The flush comes first in the condition to run even after a short write.
    return std::fflush(to) == 0 && written && !std::ferror(to);
}

CommandLine readCommandLine(const QByteArrayList& arguments, const QString& workingDir) {
    CommandLine line;
    bool options = true;
    std::optional<QByteArray> given;
    for (const QByteArray& a : arguments) {
        // Only the first "--" is special; a second one is a file name.
        if (options && a == endOfOptions) {
            options = false;
        } else if (options && a.startsWith(soundFontOption)) {
            line.soundFonts = pathFromBytes(a.mid(soundFontOption.size()));
        } else if (options && a.startsWith('-') && a.size() > 1) {
            // A lone "-" does not get here and counts as a file name. The first unknown option
            // ends the reading, with file still empty.
            line.unknownOption = pathInLine(pathFromBytes(a));
            return line;
        } else if (!given) {
            given = a;
        }
    }
    if (!given)
        return line;
    const QString argument = pathFromBytes(*given);
    QString path;
    if (looksLikeUri(argument)) {
        const LocalFile local = localFileOfUri(argument);
        if (!local.refusal.isEmpty()) {
            line.problem = local.refusal;
            return line;
        }
        path = QDir::cleanPath(local.path);
    } else {
        // An absolute argument stays as it is; "../a.mid" in /home/u becomes /home/a.mid.
        path = QDir::cleanPath(QDir(workingDir).absoluteFilePath(argument));
    }
    const Found found = look(path);
    if (!found.problem.isEmpty())
        line.problem = QStringLiteral("\"%1\": %2").arg(pathInLine(path), found.problem);
    // A missing or unreadable file keeps its path here beside the problem, so a filled file field
    // alone does not mean it can be read.
    if (!found.folder)
        line.file = path;
    return line;
}

} // namespace platform
