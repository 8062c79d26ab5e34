#pragma once
// Conversions between texts and values the way the program's settings and
// panels expect them.

#include <QDateTime>
#include <QString>

namespace platform {

// A decimal number in the user's locale (the C form is accepted as well) to
// single precision. Throws VbError: 13 for an empty or non-numeric text, 6
// for a number outside single precision.
float CSng(const QString& text);

// A text as a truth value: "True" or "False" in any letter case, or a
// number, true when it is not 0. Throws VbError 13 for any other text.
bool CBool(const QString& text);

// The text of a truth value ("True" / "False").
QString CStr(bool value);

// A date and time as the system's standard conversion shows it: the short
// date, a blank, the time with seconds.
QString DateTimeText(const QDateTime& when);

// Text padded with blanks, or cut, to exactly width characters.
QString FixedField(const QString& text, int width);

} // namespace platform

namespace platform {

// A typed character upper-cased, as a key handler hands it on; one whose upper
// case is not a single character stays as it is.
qint16 UpperKey(qint16 keyAscii);

} // namespace platform
