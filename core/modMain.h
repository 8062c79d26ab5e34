#pragma once
// Start-up, the player state, play/stop and the file-name display.

#include <QString>
#include <QtGlobal>

namespace modMain {

// The full path of the current music file.
inline QString CurrentFile;
// -1 while playing, 0 when stopped.
inline qint16 PlayFlag = 0;
// -1 once exit has begun.
inline qint16 QuitFlag = 0;

// The program's start. Returns false when the program is to end at once
// (another copy is running), true when the event loop is to carry it on.
bool Main();

void StartPlay(const QString& FormTag);
void StopPlay(const QString& FormTag);
void ShowCannotPlay(const QString& FormTag);
void SyncPlayButtons(const QString& FormTag);

// Shows CurrentFile in the main window: its folder and its file name.
void ShowFileName();
// The program's data folder.
QString GetWindowsDir();

// The main window's clock: the time, or completing an exit.
void ClockTick();

} // namespace modMain
