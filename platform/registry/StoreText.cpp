/*
 * Turns the store's text into the values of one key. parseStoreKey walks the lines once, follows
 * which group it is in and hands the text after each "=" to valueOf, which builds the typed bytes
 * with the hex helpers. A malformed value is left out without failing the key. Key paths and value
 * names are case-folded here, which lookups rely on.
 */
#include "platform/registry/Registry.h"

#include <QStringView>
#include <QtEndian>

namespace platform {
namespace {

// Brings paths to one form for comparing: "\Software\App\" becomes "software\app".
QString keyPathOf(QStringView path) {
    while (path.startsWith(QLatin1Char('\\')))
        path = path.mid(1);
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path.toString().toCaseFolded();
}

std::optional<quint32> hexNumber(QStringView digits) {
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    // Eight hex digits fill 32 bits. The prefix is not counted, so "0x80000002" passes, but nine
    // digits fail even with leading zeros.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    bool ok = false;
    const quint32 n = digits.toUInt(&ok, 16);
    return ok ? std::optional(n) : std::nullopt;
}

std::optional<QByteArray> hexBytes(QStringView list) {
    QByteArray out;
    if (list.trimmed().isEmpty())
        return out;
    for (QStringView item : list.split(QLatin1Char(','))) {
        item = item.trimmed();
        bool ok = false;
        const uint byte = item.toUInt(&ok, 16);
        // "01, ff" gives two bytes. "100" is a number but too long for a byte, and an empty item,
        // as after a trailing comma, is no number; either one rejects the whole list.
        if (!ok || item.size() > 2)
            return std::nullopt;
        out.append(char(byte));
    }
    return out;
}

// sz:TEXT, dword:HEX, hex:BYTES or hex(TYPE):BYTES.
std::optional<RegValue> valueOf(QStringView text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const QStringView kind = text.left(colon).trimmed();
    const QStringView rest = text.mid(colon + 1);
    // Only the first colon separates, so "sz:C:\a" keeps its second one. The closing NUL is part
    // of the data: "sz:ab" is 3 bytes long.
    if (kind.compare(QLatin1String("sz"), Qt::CaseInsensitive) == 0)
        return RegValue{REG_SZ, rest.toUtf8() + '\0'};
    if (kind.compare(QLatin1String("dword"), Qt::CaseInsensitive) == 0) {
        const auto n = hexNumber(rest.trimmed());
        if (!n)
            return std::nullopt;
        QByteArray data(4, '\0');
        // Stored low byte first whatever the machine: "dword:1" gives 01 00 00 00.
        qToLittleEndian(*n, data.data());
        return RegValue{REG_DWORD, data};
    }
    quint32 type = REG_BINARY;
    if (kind.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) &&
        kind.endsWith(QLatin1Char(')'))) {
        // Cuts out what stands between "hex(" and ")": "hex(7)" has 6 characters, so 1 is taken
        // from position 4.
        const auto n = hexNumber(kind.mid(4, kind.size() - 5));
        if (!n)
            return std::nullopt;
        type = *n;
    } else if (kind.compare(QLatin1String("hex"), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    const auto bytes = hexBytes(rest);
    if (!bytes)
        return std::nullopt;
    return RegValue{type, *bytes};
}

} // namespace

std::optional<QHash<QString, RegValue>> parseStoreKey(const QByteArray& store,
                                                      const QString& keyPath) {
    const QString wanted = keyPathOf(keyPath);
    // The backslash keeps a mere common beginning from matching: "software\apple" is not below
    // "software\app".
    const QString below = wanted + QLatin1Char('\\');
    const QString text = QString::fromUtf8(store);
    QHash<QString, RegValue> values;
    // The root always exists; a key exists when a group names it or a key
    // below it.
    bool found = wanted.isEmpty();
    bool inKey = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString group = keyPathOf(line.mid(1, line.size() - 2).trimmed());
            inKey = group == wanted;
            found = found || inKey || group.startsWith(below);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inKey || eq < 0)
            continue;
        const QString name = line.left(eq).trimmed().toString().toCaseFolded();
        // The first readable value of a name wins, also across repeated groups of the same key. An
        // unreadable one is not inserted, so a later line may still supply the name.
        if (values.contains(name))
            continue;
        if (auto value = valueOf(line.mid(eq + 1).trimmed()))
            values.insert(name, std::move(*value));
    }
    // A key that exists but holds no values gives an empty hash, which still counts as open.
    if (!found)
        return std::nullopt;
    return values;
}

} // namespace platform
