#pragma once
// The per-user settings store, read only:
// $XDG_CONFIG_HOME/<app>/<app>.ini (by default ~/.config), an INI file in
// UTF-8 whose groups are the sections.

#include <QString>

namespace platform {

// The file that holds an application's settings.
QString settingsFile(const QString& appName);

// The text stored under section and key, or the default when there is none.
// Sections and keys are matched without regard to letter case.
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = {});

} // namespace platform
