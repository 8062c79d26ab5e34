#include "platform/runtime/Conversions.h"

#include "platform/runtime/VbError.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace platform {

float CSng(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || t.isEmpty())
        throw VbError(vbErrTypeMismatch);
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw VbError(vbErrOverflow);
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
    return qint16(QString(QChar(char16_t(keyAscii))).toUpper().front().unicode());
}

} // namespace platform
