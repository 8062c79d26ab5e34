#pragma once
// The commands that the windows' buttons and keys run.

#include <QString>

namespace modInKey {

void CmdOpen(const QString& FormTag);
// What the open command does with a chosen file: it becomes CurrentFile,
// shows in the main window, and the file's play time starts at zero.
void TakeFile(const QString& path);
void CmdStart(const QString& FormTag);
void CmdExit();
void CmdMini(const QString& FormTag);
void CmdHelp();
void CmdList();
void CmdSetup();
void CmdAbout();

} // namespace modInKey
