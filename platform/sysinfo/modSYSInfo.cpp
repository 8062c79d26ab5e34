#include "platform/sysinfo/modSYSInfo.h"

#include "platform/forms/App.h"
#include "platform/forms/MsgBox.h"

namespace modSYSInfo {

void StartSysInfo() {
    // Until the registry store lands, the tool is never found.
    platform::MsgBox(QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"), platform::vbOKOnly,
                     platform::App().Title);
}

} // namespace modSYSInfo
