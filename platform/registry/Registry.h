#pragma once
// The machine-wide registry branch, read only. HKEY_LOCAL_MACHINE is a store
// that the administrator keeps as an INI file (see HKEY_LOCAL_MACHINE.ini):
// YRNE/HKEY_LOCAL_MACHINE.ini in the first of these folders that holds it,
// the whole store, never merged with another: the absolute entries of
// $XDG_CONFIG_DIRS, then the install's own etc/xdg (beside its prefix, as
// the data folder is; /etc/xdg for /usr), then /etc/xdg. The search runs at
// every key opening, so each read sees the store as it is now. Groups are
// key paths, values carry their type. Key paths and value names are matched
// without regard to letter case.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <span>

namespace platform {

enum class HKEY : quint32 { LocalMachine = 0x80000002 };
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::LocalMachine;

inline constexpr qint32 ERROR_SUCCESS = 0;
inline constexpr qint32 ERROR_FILE_NOT_FOUND = 2;
inline constexpr qint32 ERROR_ACCESS_DENIED = 5;
inline constexpr qint32 ERROR_INVALID_HANDLE = 6;
inline constexpr qint32 ERROR_MORE_DATA = 234;
inline constexpr qint32 ERROR_BADDB = 1009;

inline constexpr quint32 KEY_QUERY_VALUE = 0x0001;
inline constexpr quint32 KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr quint32 KEY_NOTIFY = 0x0010;
inline constexpr quint32 READ_CONTROL = 0x20000;
inline constexpr quint32 KEY_READ =
    READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;

inline constexpr quint32 REG_SZ = 1;
inline constexpr quint32 REG_BINARY = 3;
inline constexpr quint32 REG_DWORD = 4;

struct RegValue {
    quint32 type = 0;
    QByteArray data;
};

// An open key: the values it held when it was opened. Closed by RegCloseKey
// or, on any way out, when it goes.
class RegKey {
public:
    bool isOpen() const { return values_.has_value(); }

private:
    friend qint32 RegOpenKeyEx(HKEY, const QString&, quint32, quint32, RegKey&);
    friend qint32 RegQueryValueEx(const RegKey&, const QString&, quint32&, std::span<quint8>,
                                  quint32&);
    friend qint32 RegCloseKey(RegKey&);
    std::optional<QHash<QString, RegValue>> values_;
};

// Opens a sub key. The store is read only: asking for any right beyond
// KEY_READ is refused with ERROR_ACCESS_DENIED, as for a user who may not
// write the machine-wide branch.
qint32 RegOpenKeyEx(HKEY hKey, const QString& lpSubKey, quint32 ulOptions, quint32 samDesired,
                    RegKey& phkResult);
// Reads a value into lpData, whose first lpcbData bytes may be used; lpcbData
// receives the data's size. Data that does not fit gives ERROR_MORE_DATA.
qint32 RegQueryValueEx(const RegKey& hKey, const QString& lpValueName, quint32& lpType,
                       std::span<quint8> lpData, quint32& lpcbData);
qint32 RegCloseKey(RegKey& hKey);

// The folders searched for the store, in order, given $XDG_CONFIG_DIRS and
// the program's folder.
QStringList storeFolders(const QString& configDirs, const QString& programDir);
// Puts folders in place of those searched after $XDG_CONFIG_DIRS, the
// install's own etc/xdg and /etc/xdg (nothing: back to them), so that a test
// reaches no store of the machine it runs on.
void replaceStoreFallback(std::optional<QStringList> folders);
// The store file in use, or an empty text when there is none.
QString localMachineStore();

// The values of one key of a store's text; nothing when the key is not there.
std::optional<QHash<QString, RegValue>> parseStoreKey(const QByteArray& store,
                                                      const QString& keyPath);

} // namespace platform
