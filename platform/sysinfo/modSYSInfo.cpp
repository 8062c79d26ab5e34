#include "platform/sysinfo/modSYSInfo.h"

#include "platform/forms/App.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Dir.h"
#include "platform/runtime/Shell.h"
#include "platform/runtime/VbError.h"

#include <QScopeGuard>
#include <QtEndian>
#include <algorithm>
#include <array>

namespace modSYSInfo {
namespace {

const QString gREGKEYSYSINFOLOC = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString gREGVALSYSINFOLOC = QStringLiteral("MSINFO");
const QString gREGKEYSYSINFO = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString gREGVALSYSINFO = QStringLiteral("PATH");

// True when the tool was started. An error raised on the way (a value that
// fills the buffer, a program that cannot start) passes to the caller.
bool StartTool() {
    QString SysInfoPath;
    if (GetKeyValue(platform::HKEY_LOCAL_MACHINE, gREGKEYSYSINFO, gREGVALSYSINFO, SysInfoPath)) {
        platform::Shell(SysInfoPath, platform::vbNormalFocus);
        return true;
    }
    if (!GetKeyValue(platform::HKEY_LOCAL_MACHINE, gREGKEYSYSINFOLOC, gREGVALSYSINFOLOC,
                     SysInfoPath))
        return false;
    // Joined as it stands: a folder that ends in "/" gives two.
    const QString tool = SysInfoPath + QStringLiteral("/MSINFO32.EXE");
    if (platform::Dir(tool).isEmpty())
        return false;
    // A path, not a command line: blanks in the folder stay in the one name.
    platform::Shell(QStringList{tool}, platform::vbNormalFocus);
    return true;
}

bool Started() {
    try {
        return StartTool();
    } catch (const platform::VbError&) {
        return false;
    }
}

} // namespace

void StartSysInfo() {
    if (!Started())
        platform::MsgBox(QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"), platform::vbOKOnly,
                         platform::App().Title);
}

qint16 GetKeyValue(platform::HKEY KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                   QString& KeyVal) {
    using namespace platform;
    RegKey hKey;
    // Closed on every way out, the error of a full buffer included.
    const auto closeKey = qScopeGuard([&hKey] {
        if (hKey.isOpen())
            RegCloseKey(hKey);
    });
    // Read access only: the machine-wide branch is not the user's to write.
    if (RegOpenKeyEx(KeyRoot, KeyName, 0, KEY_READ, hKey) != ERROR_SUCCESS) {
        KeyVal.clear();
        return 0;
    }
    std::array<quint8, 1024> tmpVal{};
    quint32 KeyValSize = tmpVal.size();
    quint32 KeyValType = 0;
    if (RegQueryValueEx(hKey, SubKeyRef, KeyValType, tmpVal, KeyValSize) != ERROR_SUCCESS) {
        KeyVal.clear();
        return 0;
    }
    // The whole buffer is taken and cut at its first NUL, whatever size the
    // query gave back.
    const auto nul = std::find(tmpVal.cbegin(), tmpVal.cend(), quint8(0));
    if (nul == tmpVal.cend())
        throw VbError(vbErrInvalidCall);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(tmpVal.data()), nul - tmpVal.cbegin());
    switch (KeyValType) {
    case REG_SZ:
        KeyVal = text;
        break;
    case REG_DWORD:
        KeyVal = QString::number(qFromLittleEndian<quint32>(tmpVal.data()));
        break;
    default:
        break;
    }
    return -1;
}

} // namespace modSYSInfo
