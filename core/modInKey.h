#pragma once
// The commands that the windows' buttons and keys run.

#include <QString>

namespace modInKey {

void CmdOpen(const QString& FormTag);
void CmdStart(const QString& FormTag);
void CmdExit();
void CmdMini(const QString& FormTag);
void CmdHelp();
void CmdList();
void CmdSetup();
void CmdAbout();

} // namespace modInKey
