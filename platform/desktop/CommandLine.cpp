#include "platform/desktop/CommandLine.h"

#include "yrne_version.h"

#include <QDir>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const QString endOfOptions = QStringLiteral("--");
const QString soundFontOption = QStringLiteral("--soundfont=");

// An absolute, cleaned path for a path or a file:// URI; empty for a URI
// of another scheme.
QString absolutePath(const QString& argument, const QString& workingDir) {
    if (argument.contains(QLatin1String("://"))) {
        const QUrl url(argument);
        if (url.isValid() && !url.scheme().isEmpty())
            return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    }
    return QDir::cleanPath(QDir(workingDir).absoluteFilePath(argument));
}

// What stands at path. Looked at with stat and access, never opened: a
// device or a FIFO must not be woken.
struct Found {
    bool folder = false;
    QString problem; // empty: a regular file this user may read
};

Found look(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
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

} // namespace

std::optional<QString> answerWithoutWindow(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const QLatin1StringView a(argv[i]);
        if (a == endOfOptions)
            break;
        if (a == QLatin1String("--help"))
            return usageText();
        if (a == QLatin1String("--version"))
            return QStringLiteral("ゆらね %1.%2 (build %3)\n")
                .arg(version::Major)
                .arg(version::Minor, 2, 10, QLatin1Char('0'))
                .arg(version::Revision);
    }
    return std::nullopt;
}

QString usageText() {
    return QStringLiteral("usage: yrne [FILE]\n"
                          "       yrne --soundfont=PATH[;PATH...] [FILE]\n"
                          "       yrne --help | --version\n"
                          "\n"
                          "Plays one MIDI (.mid, .rmi) or Wave (.wav) file over and over.\n"
                          "FILE, a path or a file:// URI, becomes the current file and plays;\n"
                          "when ゆらね already runs, it plays there.\n"
                          "\n"
                          "  --soundfont=PATH[;PATH...]  play MIDI with these SoundFonts, the\n"
                          "                              last on top (else [Sound] SoundFont)\n"
                          "  --help     show this text and end\n"
                          "  --version  show the version and end\n");
}

CommandLine readCommandLine(const QStringList& arguments, const QString& workingDir) {
    CommandLine line;
    bool options = true;
    QString given;
    for (const QString& a : arguments) {
        if (options && a == endOfOptions) {
            options = false;
        } else if (options && a.startsWith(soundFontOption)) {
            line.soundFonts = a.mid(soundFontOption.size());
        } else if (options && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            line.unknownOption = a;
            return line;
        } else if (given.isNull()) {
            given = a;
        }
    }
    if (given.isNull())
        return line;
    const QString path = absolutePath(given, workingDir);
    if (path.isEmpty()) {
        line.problem = QStringLiteral("\"%1\": not a local file").arg(given);
        return line;
    }
    const Found found = look(path);
    if (!found.problem.isEmpty())
        line.problem = QStringLiteral("\"%1\": %2").arg(path, found.problem);
    if (!found.folder)
        line.file = path;
    return line;
}

} // namespace platform
