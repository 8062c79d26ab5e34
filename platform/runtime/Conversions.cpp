#include "platform/runtime/Conversions.h"

#include "platform/runtime/VbError.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// A number written out in digits: besides them only signs, an exponent mark
// and decimal and group separators, of the C form or the user's locale.
// Words that a conversion routine may also read, "nan" or "inf", are not.
bool isNumeral(const QString& text) {
    const QLocale locale;
    const QString marks = QStringLiteral("+-eE.,") + locale.decimalPoint() +
                          locale.groupSeparator() + locale.negativeSign() + locale.positiveSign() +
                          locale.exponential();
    bool digit = false;
    for (QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!marks.contains(c))
            return false;
    }
    return digit;
}

} // namespace

float CSng(const QString& text) {
    const QString t = text.trimmed();
    if (!isNumeral(t))
        throw VbError(vbErrTypeMismatch);
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    // A numeral beyond double precision converts to an infinity, one beyond
    // single precision to a finite double: both are too large.
    if (std::isinf(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw VbError(vbErrOverflow);
    if (!ok)
        throw VbError(vbErrTypeMismatch);
    return float(v);
}

bool CBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || std::isnan(v))
        throw VbError(vbErrTypeMismatch);
    return v != 0;
}

QString CStr(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString DateTimeText(const QDateTime& when) {
    const QLocale locale;
    // The short time form with the seconds added after the minutes, as
    // desktops have always shown a time with seconds ("0:41:37").
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains(QLatin1Char('s'))) {
        const qsizetype mm = timeFormat.indexOf(QLatin1String("mm"));
        const QChar sep = mm > 0 ? timeFormat[mm - 1] : QLatin1Char(':');
        if (mm >= 0)
            timeFormat.insert(mm + 2, sep + QStringLiteral("ss"));
    }
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormat);
}

QString FixedField(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '), true);
}

} // namespace platform

namespace platform {

qint16 UpperKey(qint16 keyAscii) {
    // A letter whose upper case is more than one character ("ß" gives "SS")
    // has no one key to become: it stays as typed.
    const QString upper = QString(QChar(char16_t(keyAscii))).toUpper();
    return upper.size() == 1 ? qint16(upper.front().unicode()) : keyAscii;
}

} // namespace platform
