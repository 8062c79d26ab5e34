/*
 * Answers registry calls from an INI file. Opening a key looks for the store, reads it whole and
 * keeps the values of that one key in the RegKey; queries are answered from there without touching
 * the file, so an edit shows only after the key is opened again. The folder search is shared by
 * storeFolders and localMachineStore, but only the latter heeds replacedFallback.
 */
#include "platform/registry/Registry.h"

#include "platform/runtime/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace platform {
namespace {

// Far above any store an administrator writes by hand.
constexpr qint64 storeCap = 256 * 1024;

// The folders that stand in for the install's and the machine's, when set.
std::optional<QStringList> replacedFallback;

// Paths are cleaned before they are compared, so "/etc/xdg/" and "/etc/xdg" count as one folder,
// which keeps its first place.
QStringList searchOrder(const QString& configDirs, const QStringList& fallback) {
    QStringList folders;
    const auto add = [&folders](const QString& dir) {
        const QString clean = QDir::cleanPath(dir);
        if (!folders.contains(clean))
            folders.append(clean);
    };
    // Relative entries mean nothing here and are passed over.
    for (const QString& dir : configDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (dir.startsWith(QLatin1Char('/')))
            add(dir);
    for (const QString& dir : fallback)
        add(dir);
    return folders;
}

// The part of the search after $XDG_CONFIG_DIRS: the install's own etc/xdg
// and /etc/xdg.
QStringList installFallback(const QString& programDir) {
    // An install into /usr keeps its store in /etc, as the distribution's
    // packages do; any other prefix keeps it inside itself.
    const QString prefix =
        QDir::cleanPath(programDir + QStringLiteral("/" YRNE_PREFIX_FROM_PROGRAM));
    // For /usr both entries are the same, and searchOrder folds them into one.
    return {prefix == QLatin1String("/usr") ? QStringLiteral("/etc/xdg")
                                            : prefix + QStringLiteral("/" YRNE_SYSCONFDIR "/xdg"),
            QStringLiteral("/etc/xdg")};
}

} // namespace

QStringList storeFolders(const QString& configDirs, const QString& programDir) {
    return searchOrder(configDirs, installFallback(programDir));
}

void replaceStoreFallback(std::optional<QStringList> folders) {
    replacedFallback = std::move(folders);
}

QString localMachineStore() {
    // A replacement that is an empty list still counts as one: then only $XDG_CONFIG_DIRS is
    // searched.
    const QStringList folders = searchOrder(
        qEnvironmentVariable("XDG_CONFIG_DIRS"),
        replacedFallback.value_or(installFallback(QCoreApplication::applicationDirPath())));
    for (const QString& dir : folders) {
        const QString file = dir + QStringLiteral("/YRNE/HKEY_LOCAL_MACHINE.ini");
        // Being there is enough to end the search. If the file cannot be read, the opening fails
        // with ERROR_BADDB and no later folder is tried.
        if (QFileInfo::exists(file))
            return file;
    }
    return {};
}

qint32 RegOpenKeyEx(HKEY hKey, const QString& lpSubKey, quint32, quint32 samDesired,
                    RegKey& phkResult) {
    // Closed first, so that a failed opening never leaves the values of an earlier key behind.
    phkResult.values_.reset();
    if (hKey != HKEY_LOCAL_MACHINE)
        return ERROR_INVALID_HANDLE;
    if (samDesired & ~KEY_READ)
        return ERROR_ACCESS_DENIED;
    const QString store = localMachineStore();
    if (store.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    const SmallFile file = readSmallFile(store, storeCap);
    // The store may vanish between the search and the read; that counts as having none.
    if (file.fault == FileFault::NotFound)
        return ERROR_FILE_NOT_FOUND;
    if (file.fault != FileFault::None)
        return ERROR_BADDB;
    phkResult.values_ = parseStoreKey(file.bytes, lpSubKey);
    return phkResult.isOpen() ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

qint32 RegQueryValueEx(const RegKey& hKey, const QString& lpValueName, quint32& lpType,
                       std::span<quint8> lpData, quint32& lpcbData) {
    if (!hKey.isOpen())
        return ERROR_INVALID_HANDLE;
    // The map is looked up by the case-folded name, so parseStoreKey has to fold its names the
    // same way.
    const auto it = hKey.values_->constFind(lpValueName.toCaseFolded());
    if (it == hKey.values_->cend())
        return ERROR_FILE_NOT_FOUND;
    lpType = it->type;
    // Taken before lpcbData is overwritten with the data's size. With lpcbData 16, a span of 8 and
    // 10 bytes of data, room is 8: the caller gets ERROR_MORE_DATA, the type and the size 10, but
    // no bytes.
    const auto room = std::min<std::size_t>(lpcbData, lpData.size());
    const auto size = std::size_t(it->data.size());
    lpcbData = quint32(size);
    if (size > room)
        return ERROR_MORE_DATA;
    std::copy(it->data.cbegin(), it->data.cend(), lpData.begin());
    return ERROR_SUCCESS;
}

qint32 RegCloseKey(RegKey& hKey) {
    if (!hKey.isOpen())
        return ERROR_INVALID_HANDLE;
    hKey.values_.reset();
    return ERROR_SUCCESS;
}

} // namespace platform
