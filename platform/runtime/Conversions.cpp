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

QString CStr(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString DateTimeText(const QDateTime& when) {
    const QLocale locale;
    // The long time form carries the seconds; its zone name is not wanted.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormat.trimmed());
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
