#pragma once
// Fonts by the names the windows were designed with; installed Japanese and
// serif faces stand in for them.

#include <QFont>
#include <QString>

namespace platform {

// Registers the stand-ins once per application with windows (none other
// draws text).
void installFontSubstitutes();

QFont VbFont(const QString& name, double pointSize, bool bold = false, bool italic = false);

} // namespace platform
