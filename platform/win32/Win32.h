#pragma once
// The few system calls the windows make, on this platform's terms.

#include <QString>
#include <QtGlobal>

namespace platform {

class Form;

using HWND = Form*;
struct HMENU {
    Form* window = nullptr;
};

inline constexpr quint32 SC_CLOSE = 0xF060;
inline constexpr quint32 MF_BYCOMMAND = 0;
inline constexpr quint32 HELP_FINDER = 11;

// The window's system menu.
HMENU GetSystemMenu(HWND hWnd, int bRevert);
// Deleting SC_CLOSE by command takes the window's Close item away: no close
// button, no closing from the window manager. Returns non-zero on success.
int DeleteMenu(HMENU hMenu, quint32 uPosition, quint32 uFlags);

// Opens the help viewer on a help file.
int WinHelp(HWND hWnd, const QString& helpFile, quint32 wCommand, quintptr dwData);

// The program's data folder, without a closing separator. It holds
// MEDIA/Canyon.mid, the sample that a first start plays.
QString GetWindowsDirectory();

} // namespace platform
