#include "core/modInKey.h"

#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmAbout.h"
#include "forms/frmMain.h"
#include "forms/modFrom.h"
#include "platform/forms/MsgBox.h"
#include "platform/win32/Win32.h"

namespace modInKey {

void CmdOpen(const QString&) {
    // The open dialog comes with its host window.
}

void CmdStart(const QString& FormTag) {
    if (modMain::PlayFlag == -1)
        modMain::StopPlay(FormTag);
    else if (modMain::PlayFlag == 0)
        modMain::StartPlay(FormTag);
}

void CmdExit() {
    modMain::StopPlay(QString());
    modMain::QuitFlag = -1;
    Unload<frmMain>();
}

void CmdMini(const QString& FormTag) {
    modMain::SyncPlayButtons(FormTag);
    if (FormTag == QLatin1String("Main")) {
        frmMain& main = form<frmMain>();
        main.setMousePointer(platform::vbArrowHourglass);
        main.setWindowState(platform::vbMinimized);
        modFrom::SwitchMiniWindow(QStringLiteral("Main"));
        main.setMousePointer(platform::vbDefault);
    }
}

void CmdHelp() {
    frmMain& main = form<frmMain>();
    main.setMousePointer(platform::vbArrowHourglass);
    platform::WinHelp(&main, platform::App().HelpFile, platform::HELP_FINDER, 0);
    main.setMousePointer(platform::vbDefault);
}

void CmdList() {
    platform::MsgBox(QStringLiteral("現在、制作中です。\rVersion 0.5xで完成予定です。"),
                     platform::vbInformation, QStringLiteral("Sorry <(_ _)>"));
}

void CmdSetup() {
    // The setup dialog comes with its window.
}

void CmdAbout() {
    form<frmAbout>().Show(platform::vbModal);
}

} // namespace modInKey
