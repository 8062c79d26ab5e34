#pragma once
// Finding and starting the system information tool.

namespace modSYSInfo {

// Starts the tool, or says that it cannot be used.
void StartSysInfo();

} // namespace modSYSInfo
