#include "platform/settings/Settings.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringView>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

void refuse(const QString& file, const char* why) {
    std::fprintf(stderr, "yrne: settings file \"%s\" not used: %s\n", qPrintable(file), why);
}

// The file's bytes, or nothing when it is missing or cannot be used.
std::optional<QByteArray> readSettingsBytes(const QString& file) {
    // Without blocking: opening a FIFO for reading would wait for a writer.
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            refuse(file, std::strerror(errno));
        return std::nullopt;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(file, "cannot be read");
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        refuse(file, "not a regular file");
        return std::nullopt;
    }
    // The size is checked again after reading: the file may grow meanwhile.
    QByteArray bytes;
    if (st.st_size <= settingsFileCap)
        bytes = f.read(settingsFileCap + 1);
    if (st.st_size > settingsFileCap || bytes.size() > settingsFileCap) {
        refuse(file, "larger than 1 MiB");
        return std::nullopt;
    }
    return bytes;
}

QString lookupKey(QStringView section, QStringView key) {
    return (section.toString() + QLatin1Char('\n') + key.toString()).toCaseFolded();
}

// Blanks around names and values go, but not a carriage return: one at the
// end of a line is the CRLF line end, one inside a value belongs to it.
QStringView trimBlanks(QStringView s) {
    auto blank = [](QChar c) { return c.isSpace() && c != QLatin1Char('\r'); };
    while (!s.isEmpty() && blank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && blank(s.back()))
        s.chop(1);
    return s;
}

QHash<QString, QString> parse(const QString& text) {
    QHash<QString, QString> values;
    QString section;
    bool first = true;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (first && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1);
        first = false;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = trimBlanks(line);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = trimBlanks(line.mid(1, line.size() - 2)).toString();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || section.isNull())
            continue;
        // Of two equal keys, the first is the one that counts.
        const QString k = lookupKey(section, trimBlanks(line.left(eq)));
        if (!values.contains(k))
            values.insert(k, trimBlanks(line.mid(eq + 1)).toString());
    }
    return values;
}

} // namespace

QString settingsFile(const QString& appName) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + appName + QLatin1Char('/') + appName + QStringLiteral(".ini");
}

QString SettingsStore::value(const QString& section, const QString& key,
                             const QString& defaultValue) {
    if (!values_)
        values_ = parse(QString::fromUtf8(readSettingsBytes(file_).value_or(QByteArray())));
    return values_->value(lookupKey(section, key), defaultValue);
}

} // namespace platform
