/*
 * Looks up INI settings in memory after a single read of the file. The first value() call pulls
 * the bytes through the capped reader, decodes them as UTF-8 and has parse() build one flat hash.
 * Parsing and lookup both form their keys with lookupKey(), so the two must keep sharing it for
 * matches to work.
 */
#include "platform/settings/Settings.h"

#include "platform/runtime/BytePath.h"
#include "platform/runtime/RegularFile.h"

#include <QStandardPaths>
#include <QStringView>

#include <cstdio>

namespace platform {
namespace {

void refuse(const QString& file, const char* why) {
    std::fprintf(stderr, "yrne: settings file \"%s\" not used: %s\n",
                 pathInLine(file).toUtf8().constData(), why);
}

// The file's bytes, or nothing when it is missing or cannot be used.
std::optional<QByteArray> readSettingsBytes(const QString& file) {
    SmallFile f = readSmallFile(file, settingsFileCap);
    switch (f.fault) {
    case FileFault::None:
        return std::move(f.bytes);
    case FileFault::NotFound:
        // A missing file is no error: nothing is printed and the defaults apply.
        break;
    case FileFault::NotRegular:
        refuse(file, "not a regular file");
        break;
    case FileFault::TooLarge:
        refuse(file, "larger than 1 MiB");
        break;
    case FileFault::Unreadable:
        refuse(file, "cannot be read");
        break;
    }
    return std::nullopt;
}

// Lines are split at the line feed, so no parsed name holds one and the joint stays unambiguous:
// "a" with "bc" and "ab" with "c" give different keys.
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
        // This must precede trimBlanks(), which stops at a carriage return and would leave the
        // blanks before it.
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
        // Only the first "=" divides: "a = b=c" stores "b=c" under "a". Lines before any section
        // header are dropped.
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
    // An unusable file still leaves an empty hash here, so it is neither read nor reported again
    // by this store.
    if (!values_)
        values_ = parse(QString::fromUtf8(readSettingsBytes(file_).value_or(QByteArray())));
    return values_->value(lookupKey(section, key), defaultValue);
}

} // namespace platform
