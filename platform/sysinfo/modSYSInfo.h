#pragma once
// Finding and starting the system information tool.

#include "platform/registry/Registry.h"

#include <QString>
#include <QtGlobal>

namespace modSYSInfo {

// Starts the tool, or says that it cannot be used.
void StartSysInfo();

// Reads one registry value as text into KeyVal: a string as it stands, a
// double word as its number. -1 when read, 0 (KeyVal empty) when the key or
// value is missing or too large. Throws VbError 5 when the value fills the
// whole buffer with no NUL to end it.
qint16 GetKeyValue(platform::HKEY KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                   QString& KeyVal);

} // namespace modSYSInfo
