#include "platform/win32/Win32.h"

#include "platform/forms/App.h"
#include "platform/forms/Form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

HMENU GetSystemMenu(HWND hWnd, int) {
    return {hWnd};
}

int DeleteMenu(HMENU hMenu, quint32 uPosition, quint32 uFlags) {
    if (!hMenu.window || uPosition != SC_CLOSE || uFlags != MF_BYCOMMAND)
        return 0;
    hMenu.window->removeCloseItem();
    return 1;
}

int WinHelp(HWND hWnd, const QString& helpFile, quint32 wCommand, quintptr dwData) {
    // A program that has set up no help viewer opens none.
    const Services& s = App().services;
    return s.winHelp ? s.winHelp(hWnd, helpFile, wCommand, dwData) : 0;
}

QString GetWindowsDirectory() {
    // Beside the executable in a build tree; installed, at the same place
    // relative to the program's folder under any prefix.
    const QString here = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(here + QStringLiteral("/MEDIA")))
        return here;
    return QDir::cleanPath(here + QStringLiteral("/" YRNE_DATADIR_FROM_PROGRAM));
}

} // namespace platform
