#include "platform/registry/Registry.h"

#include "platform/runtime/RegularFile.h"

#include <QFileInfo>
#include <algorithm>

namespace platform {
namespace {

// Far above any store an administrator writes by hand.
constexpr qint64 storeCap = 256 * 1024;

} // namespace

QString localMachineStore() {
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries mean nothing here and are passed over.
        if (!dir.startsWith(QLatin1Char('/')))
            continue;
        const QString file = dir + QStringLiteral("/YRNE/HKEY_LOCAL_MACHINE.ini");
        if (QFileInfo::exists(file))
            return file;
    }
    return {};
}

qint32 RegOpenKeyEx(HKEY hKey, const QString& lpSubKey, quint32, quint32 samDesired,
                    RegKey& phkResult) {
    phkResult.values_.reset();
    if (hKey != HKEY_LOCAL_MACHINE)
        return ERROR_INVALID_HANDLE;
    if (samDesired & ~KEY_READ)
        return ERROR_ACCESS_DENIED;
    const QString store = localMachineStore();
    if (store.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    const SmallFile file = readSmallFile(store, storeCap);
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
    const auto it = hKey.values_->constFind(lpValueName.toCaseFolded());
    if (it == hKey.values_->cend())
        return ERROR_FILE_NOT_FOUND;
    lpType = it->type;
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
