#include "core/modMain.h"

#include "core/modMCI.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "forms/frmSplash.h"
#include "forms/frmSubMain.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Conversions.h"
#include "platform/win32/Win32.h"

namespace modMain {
namespace {

const QString playingCaption = QStringLiteral("停止(&S)");
const QString stoppedCaption = QStringLiteral("再生(&S)");

// The strip's play and stop buttons: the one for what can be done now
// stands in the strip, the other below it.
void stripButtons(bool playing) {
    frmSubMain& strip = form<frmSubMain>();
    strip.cbtPlay[0].setTop(playing ? 600 : 0);
    strip.cbtPlay[1].setTop(playing ? 0 : 600);
}

// A start pressed while a stopped loop was still leaving, to be played once
// it has left.
bool startWaiting = false;

// Hands CurrentFile to the player its last three characters name, or
// refuses it.
void playCurrentFile() {
    const QString type = platform::FixedField(CurrentFile.right(3), 3).toUpper();
    const QString quoted = QLatin1Char('"') + CurrentFile + QLatin1Char('"');
    const qint16 repeat = 0;
    if (type == QLatin1String("MID") || type == QLatin1String("RMI")) {
        modMCI::PlayMidi(quoted, repeat);
    } else if (type == QLatin1String("WAV")) {
        modMCI::PlayWave(quoted, repeat);
    } else {
        StopPlay(QStringLiteral("Main"));
        ShowCannotPlay(QString());
    }
}

} // namespace

bool Main() {
    platform::Application& app = platform::App();
    if (app.PrevInstance()) {
        platform::MsgBox(QStringLiteral("二重起動をしました。"), platform::vbInformation,
                         QStringLiteral("ゆらね"));
        platform::MsgBox(QStringLiteral("終了します。"), platform::vbInformation,
                         QStringLiteral("ゆらね"));
        return false;
    }
    frmSplash& splash = form<frmSplash>();
    splash.Show();
    splash.Refresh();
    form<frmMain>();
    QString help = app.Path();
    if (!help.endsWith(QLatin1Char('/')))
        help += QLatin1Char('/');
    app.HelpFile = help + QStringLiteral("YRNE.HLP");
    PlayFlag = 0;
    QuitFlag = 0;
    Unload<frmSplash>();
    form<frmMain>().Show();
    return true;
}

void StartPlay(const QString& FormTag) {
    if (FormTag == QLatin1String("Main")) {
        form<frmMain>().cbtStart.setCaption(playingCaption);
    } else if (FormTag == QLatin1String("SubMain")) {
        stripButtons(true);
        form<frmMain>().cbtStart.setCaption(playingCaption);
    }
    PlayFlag = -1;
    // A loop that has just been stopped is still on its way out, further down
    // the stack: this start waits for it to leave and is then played by the
    // StartPlay beneath, so presses queued faster than they are handled never
    // pile one loop on another.
    if (modMCI::RepeatLoops() > 0) {
        startWaiting = true;
        return;
    }
    do {
        startWaiting = false;
        playCurrentFile();
    } while (startWaiting);
    // After an exit the main window is gone; referring to it would load it
    // again and run its set-up once more.
    if (isLoaded<frmMain>())
        form<frmMain>().setMousePointer(platform::vbDefault);
}

void StopPlay(const QString& FormTag) {
    if (FormTag == QLatin1String("Main")) {
        form<frmMain>().cbtStart.setCaption(stoppedCaption);
    } else if (FormTag == QLatin1String("SubMain")) {
        stripButtons(false);
        form<frmMain>().cbtStart.setCaption(stoppedCaption);
    }
    const qint16 repeat = 0;
    modMCI::PlayMidi(QString(), repeat);
    modMCI::PlayWave(QString(), repeat);
    PlayFlag = 0;
    startWaiting = false;
}

void ShowCannotPlay(const QString&) {
    const QString prompt = platform::FixedField(
        QStringLiteral("このファイルは、再生できません。\r\nYRNで再生できるﾌｧｲﾙを選んでください。"),
        72);
    platform::MsgBox(prompt, platform::vbExclamation, platform::App().Title);
}

void SyncPlayButtons(const QString& FormTag) {
    if (PlayFlag != -1 && PlayFlag != 0)
        return;
    if (FormTag == QLatin1String("Main"))
        form<frmMain>().cbtStart.setCaption(PlayFlag == -1 ? playingCaption : stoppedCaption);
    else if (FormTag == QLatin1String("SubMain"))
        stripButtons(PlayFlag == -1);
}

void ShowFileName() {
    // Folders are separated by "/" here; the split is made on characters.
    const qsizetype cut = CurrentFile.lastIndexOf(QLatin1Char('/')) + 1;
    frmMain& main = form<frmMain>();
    main.lblFile.setCaption(CurrentFile.mid(cut));
    main.lblDIR.setCaption(CurrentFile.left(cut));
}

QString GetWindowsDir() {
    return platform::GetWindowsDirectory();
}

void ClockTick() {
    if (QuitFlag == -1)
        Unload<frmMain>();
    else if (QuitFlag == 0)
        form<frmMain>().pnlDayTime.setCaption(platform::App().services.now());
}

} // namespace modMain
