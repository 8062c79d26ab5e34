#pragma once
// Fonts by the names the windows were designed with; installed Japanese and
// serif faces stand in for them.

#include <QFont>
#include <QString>

namespace platform {

// Looks the stand-ins up in fontconfig, on any thread and before the
// application object: reading fontconfig's configuration takes about as long
// as connecting to the display, so a thread of its own saves that time at
// start-up. Anything that needs a stand-in waits for a lookup under way.
void preloadFontConfiguration();

// The installed family drawn for a design name; a name with no stand-in
// installed is kept, for fontconfig's own rules to match.
QString StandInFamily(const QString& design);

QFont VbFont(const QString& name, double pointSize, bool bold = false, bool italic = false);

} // namespace platform
