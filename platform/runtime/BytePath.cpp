/*
 * Carries file names that need not be UTF-8 through QString without loss, and turns them into file
 * URIs and back. pathFromBytes keeps a byte outside well-formed UTF-8 as a lone low surrogate, and
 * pathBytes restores it. shownPath and pathInLine are for display only, as their result no longer
 * holds such bytes.
 */
#include "platform/runtime/BytePath.h"

#include <QUrl>

namespace platform {
namespace {

// Byte 0xFF becomes U+DCFF. Well-formed UTF-8 never yields a lone surrogate, so the two cannot be
// confused.
constexpr char16_t ESCAPED_BYTE = 0xDC00;

// The length of the well-formed UTF-8 sequence at s[i], or 0.
int sequenceAt(const QByteArray& s, qsizetype i) {
    // Past the end this gives 0, which is no continuation byte, so a sequence cut short fails
    // without further checks.
    const auto b = [&](qsizetype k) { return k < s.size() ? quint8(s[k]) : 0; };
    const auto tail = [&](qsizetype k) { return (b(k) & 0xC0) == 0x80; };
    const quint8 c = b(i);
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return tail(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // The bounds shut out overlong forms after E0 and surrogates after ED. ED B2 80 would
        // otherwise decode to U+DC80, which stands for the single byte 80.
        const quint8 lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return b(i + 1) >= lo && b(i + 1) <= hi && tail(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // Likewise no overlong forms after F0, and nothing above U+10FFFF after F4.
        const quint8 lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return b(i + 1) >= lo && b(i + 1) <= hi && tail(i + 2) && tail(i + 3) ? 4 : 0;
    }
    return 0;
}

bool isEscapedByte(QChar c) {
    return c.unicode() >= ESCAPED_BYTE + 0x80 && c.unicode() <= ESCAPED_BYTE + 0xFF;
}

} // namespace

QString pathFromBytes(const QByteArray& bytes) {
    QString path;
    path.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        if (const int n = sequenceAt(bytes, i)) {
            path += QString::fromUtf8(bytes.constData() + i, n);
            i += n;
        } else {
            path += QChar(char16_t(ESCAPED_BYTE + quint8(bytes[i])));
            ++i;
        }
    }
    return path;
}

QByteArray pathBytes(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype run = 0; // where the text not yet converted begins
    for (qsizetype i = 0; i < path.size(); ++i) {
        // A low surrogate after a high one is half of a real character: U+1F480 is D83D DC80 and
        // must not be taken for the byte 80.
        if (!isEscapedByte(path[i]) || (i > 0 && path[i - 1].isHighSurrogate()))
            continue;
        bytes += QStringView(path).mid(run, i - run).toUtf8();
        bytes += char(path[i].unicode() - ESCAPED_BYTE);
        run = i + 1;
    }
    bytes += QStringView(path).mid(run).toUtf8();
    return bytes;
}

QString shownPath(const QString& path) {
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (isEscapedByte(shown[i]) && !(i > 0 && shown[i - 1].isHighSurrogate()))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

QString pathInLine(const QString& path) {
    QString line;
    // The backslash is doubled so that a real one cannot be mistaken for an escape. Two digits are
    // the least: escape gives \x1b, the line separator \x2028.
    for (const QChar c : shownPath(path)) {
        if (c == u'\n')
            line += QLatin1String("\\n");
        else if (c == u'\t')
            line += QLatin1String("\\t");
        else if (c == u'\\')
            line += QLatin1String("\\\\");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

QString fileUri(const QString& path) {
    // Encoded from the raw bytes, so U+DCFF gives %FF; only the slash is exempted.
    return QStringLiteral("file://") + QString::fromLatin1(pathBytes(path).toPercentEncoding("/"));
}

bool looksLikeUri(const QString& argument) {
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return true;
    const qsizetype colon = argument.indexOf(QLatin1String("://"));
    if (colon < 1 || !argument[0].isLetter())
        return false;
    for (const QChar c : QStringView(argument).left(colon))
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'+' && c != u'-' && c != u'.')
            return false;
    return true;
}

LocalFile localFileOfUri(const QString& uri) {
    LocalFile file;
    if (!uri.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        file.refusal = QStringLiteral("\"%1\": not a file:// URI").arg(pathInLine(uri));
        return file;
    }
    QString rest = uri.mid(5);
    // The fragment goes first, so that a ? inside it starts no query. Both cuts precede the
    // decoding, which keeps %23 and %3F in the path.
    if (const qsizetype fragment = rest.indexOf(u'#'); fragment >= 0)
        rest.truncate(fragment);
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        file.query = rest.mid(question + 1);
        rest.truncate(question);
    }
    if (rest.startsWith(QLatin1String("//"))) {
        // For "//localhost/a" slash is 11, the host is the 9 characters from 2 on, and "/a"
        // remains. "///a" has an empty host, which also means this machine.
        const qsizetype slash = rest.indexOf(u'/', 2);
        const QString host = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
            file.refusal = QStringLiteral("\"%1\": a file on another machine (%2)")
                               .arg(pathInLine(uri), pathInLine(host));
            return file;
        }
        rest = slash < 0 ? QString() : rest.mid(slash);
    }
    if (!rest.startsWith(u'/')) {
        file.refusal = QStringLiteral("\"%1\": not an absolute file:// URI").arg(pathInLine(uri));
        return file;
    }
    // Decoded to bytes rather than text, so that %FF survives as an escaped byte.
    file.path = pathFromBytes(QByteArray::fromPercentEncoding(rest.toUtf8()));
    return file;
}

} // namespace platform
