#pragma once
// The per-user settings store, read only:
// $XDG_CONFIG_HOME/<app>/<app>.ini (by default ~/.config), an INI file in
// UTF-8 whose groups are the sections.

#include <QHash>
#include <QString>
#include <optional>

namespace platform {

// The file that holds an application's settings.
QString settingsFile(const QString& appName);

// The largest settings file that is read; a bigger one is not used.
inline constexpr qint64 settingsFileCap = 1 << 20;

// One application's settings, read from their file once, at the first
// lookup. Only a regular file is read, without blocking and up to
// settingsFileCap bytes: a pipe, a device or a huge file in its place never
// holds up the start or fills memory. A file that cannot be used is said so
// in one line on stderr, and every key is then missing.
class SettingsStore {
public:
    explicit SettingsStore(QString file) : file_(std::move(file)) {}

    // The text stored under section and key, or the default when there is
    // none. Sections and keys are matched without regard to letter case.
    QString value(const QString& section, const QString& key, const QString& defaultValue = {});

private:
    QString file_;
    std::optional<QHash<QString, QString>> values_;
};

} // namespace platform
