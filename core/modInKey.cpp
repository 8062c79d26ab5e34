/*
 * Runs the commands behind the windows' buttons and keys by driving modMain's player state and the
 * forms. FormTag tells which window asked, "Main", "SubMain" or "DIRFile", and so whose pointer or
 * play buttons change; a tag that a command does not know changes no window. Opening a file and
 * starting it are separate: TakeFile only makes the path current, and modMain::StartPlay reads it
 * from CurrentFile later.
 */
#include "core/modInKey.h"

#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/MediaControls.h"
#include "forms/frmAbout.h"
#include "forms/frmDIRFile.h"
#include "forms/frmIndiction.h"
#include "forms/frmMain.h"
#include "forms/frmOpen.h"
#include "forms/frmSetup.h"
#include "forms/frmSubMain.h"
#include "forms/modFrom.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/VbError.h"
#include "platform/win32/Win32.h"

#include <QTime>

namespace modInKey {

namespace {

// The window whose pointer shows that the open command is busy.
void openPointer(const QString& FormTag, int pointer) {
    if (FormTag == QLatin1String("Main"))
        form<frmMain>().setMousePointer(pointer);
    else if (FormTag == QLatin1String("DIRFile"))
        form<frmDIRFile>().setMousePointer(pointer);
}

} // namespace

void CmdOpen(const QString& FormTag) {
    openPointer(FormTag, platform::vbArrowHourglass);
    // Preparing and showing the dialog: a failing step is passed over and
    // its code kept, so that a cancel is known by its code afterwards.
    int failure = 0;
    // Runs one piece of work and keeps the code of its failure. A later failure overwrites an
    // earlier one, so ShowOpen has to stay the last step for the cancel test to see its code.
    const auto step = [&failure](auto&& work) {
        try {
            work();
        } catch (const platform::VbError& e) {
            failure = e.Number();
        }
    };
    platform::CommonDialog& cdl = form<frmOpen>().cdlOpen;
    step([&] { cdl.Flags = platform::cdlOFNFileMustExist | platform::cdlOFNHideReadOnly; });
    step([&] {
        cdl.Filter = QStringLiteral("YRN ﾌｧｲﾙ(*.mid,*.rmi,*.wav)|*.mid;*.rmi;*.wav|");
        cdl.Filter = cdl.Filter + QStringLiteral("MIDI ﾌｧｲﾙ(*.mid,*.rmi)|*.mid;*.rmi|");
        cdl.Filter = cdl.Filter + QStringLiteral("Wave ﾌｧｲﾙ(*.wav)|*.wav");
    });
    step([&] {
        // The index counts from 1, so the dialog starts on the combined MIDI and Wave filter.
        // CancelError makes a cancel arrive as an error; without it the test for cdlCancel would
        // never match.
        cdl.FilterIndex = 1;
        cdl.CancelError = true;
    });
    step([&] { cdl.ShowOpen(); });
    if (failure == platform::cdlCancel) {
        openPointer(FormTag, platform::vbDefault);
        return;
    }
    TakeFile(cdl.FileName);
    openPointer(FormTag, platform::vbDefault);
}

// CurrentFile must be set first, because ShowFileName splits that variable and not the argument.
// Playing is neither stopped nor started here.
void TakeFile(const QString& path) {
    modMain::CurrentFile = path;
    modMain::ShowFileName();
    form<frmMain>().pnlTime[0].setCaption(
        platform::FixedField(QTime(0, 0).toString(QStringLiteral("hh:mm:ss")), 11));
}

// One command toggles on PlayFlag: -1 stops, 0 starts, and another value does nothing. A start may
// return only when its repeat loop has ended.
void CmdStart(const QString& FormTag) {
    if (modMain::PlayFlag == -1)
        modMain::StopPlay(FormTag);
    else if (modMain::PlayFlag == 0)
        modMain::StartPlay(FormTag);
}

// The order matters. The empty tag makes StopPlay close the devices without referring to a window,
// which could load it again. QuitFlag is set before the windows go, so that files handed over from
// then on are ignored.
void CmdExit() {
    MediaControls::WithdrawPlayer();
    modMain::StopPlay(QString());
    modMain::QuitFlag = -1;
    Unload<frmMain>();
    Unload<frmSetup>();
    Unload<frmSubMain>();
    Unload<frmDIRFile>();
    Unload<frmOpen>();
    Unload<frmIndiction>();
}

void CmdMini(const QString& FormTag) {
    modMain::SyncPlayButtons(FormTag);
    if (FormTag == QLatin1String("Main")) {
        frmMain& main = form<frmMain>();
        main.setMousePointer(platform::vbArrowHourglass);
        main.setWindowState(platform::vbMinimized);
        modFrom::SwitchMiniWindow(QStringLiteral("Main"));
        main.setMousePointer(platform::vbDefault);
    } else if (FormTag == QLatin1String("SubMain")) {
        form<frmSubMain>().setWindowState(platform::vbMinimized);
        // The strip has to be unloaded, not just minimised: while it is loaded, handed files and
        // media keys carry the tag "SubMain".
        Unload<frmSubMain>();
        Unload<frmIndiction>();
        frmMain& main = form<frmMain>();
        main.setWindowState(platform::vbNormal);
        main.Show();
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
    // The reference alone loads the dialog, so it exists before the main window is hidden.
    form<frmSetup>();
    form<frmMain>().Hide();
    form<frmSetup>().Show(platform::vbModeless);
}

void CmdAbout() {
    form<frmAbout>().Show(platform::vbModal);
}

} // namespace modInKey
