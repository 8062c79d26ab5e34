#include "forms/MediaControls.h"

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/HandedFile.h"
#include "forms/frmMain.h"
#include "forms/frmSetup.h"
#include "forms/frmSubMain.h"
#include "platform/desktop/Activation.h"
#include "platform/desktop/CommandLine.h"
#include "platform/mci/HeldCommands.h"
#include "platform/mci/mciSendString.h"
#include "platform/mpris/MprisPlayer.h"
#include "platform/runtime/BytePath.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace MediaControls {
namespace {

// The player's name on the bus, after org.mpris.MediaPlayer2.
const QString busName = QStringLiteral("yrne");

// The window whose tag the desktop's commands carry: the strip while it
// stands in for the main window, so that its buttons show the state.
QString commandTag() {
    return isLoaded<frmSubMain>() ? QStringLiteral("SubMain") : QStringLiteral("Main");
}

// A modal window or message box waits for the user's answer, and once exit
// has begun nothing may load a window again: the command then does nothing.
bool commandsHeld() {
    return QApplication::activeModalWidget() || modMain::QuitFlag != 0;
}

// token: the activation token of the start that asked for it, if any.
void bringUp(QWidget& w, const QString& token) {
    w.raise();
    w.activateWindow();
    platform::activateForToken(w, token);
}

void startOrStop() {
    if (!commandsHeld())
        modInKey::CmdStart(commandTag());
}

void raiseWindow(const QString& token = {}) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        bringUp(*modal, token);
        return;
    }
    if (commandsHeld() || !isLoaded<frmMain>())
        return;
    frmMain& main = form<frmMain>();
    // Minimised, the strip stands in for it; hidden, the setup dialog does,
    // and it is the dialog's to show the main window again.
    if (main.WindowState() == platform::vbMinimized) {
        if (isLoaded<frmSubMain>())
            bringUp(form<frmSubMain>(), token);
    } else if (main.isHidden()) {
        if (isLoaded<frmSetup>())
            bringUp(form<frmSetup>(), token);
    } else {
        bringUp(main, token);
    }
}

// A file from the desktop or a second start: brought up, then played.
void openFile(const QString& path, const QString& activationToken) {
    const platform::CommandLine file =
        platform::readCommandLine({platform::pathBytes(path)}, QStringLiteral("/"));
    if (!file.problem.isEmpty())
        std::fprintf(stderr, "yrne: %s\n", file.problem.toUtf8().constData());
    if (file.file.isEmpty())
        return;
    raiseWindow(activationToken);
    HandedFile::Open(file.file);
}

} // namespace

bool HandOver(const QString& path, const QString& activationToken) {
    return platform::MprisPlayer::handOver(QDBusConnection::sessionBus(), busName, path,
                                           activationToken, 2000);
}

void PublishPlayer() {
    platform::Application& app = platform::App();
    auto player = std::make_unique<platform::MprisPlayer>(platform::MprisHost{
        app.ProductName,
        QString::fromLatin1(platform::version::AppId),
        [] { return modMain::PlayFlag == -1; },
        [] { return modMain::CurrentFile; },
        startOrStop,
        [] { raiseWindow(); },
        openFile,
        platform::mciPlayingPosition,
        // The gain, too, goes in turn with the commands, never into an open.
        [](double volume) {
            platform::postCommand([volume] { platform::setMciOutputGain(float(volume)); });
        },
        platform::postCommand,
    });
    if (player->publish(QDBusConnection::sessionBus(), busName))
        player.release()->setParent(&app);
}

void WithdrawPlayer() {
    if (platform::Application* app = platform::AppIfAny())
        for (platform::MprisPlayer* player : app->findChildren<platform::MprisPlayer*>())
            player->withdraw();
}

} // namespace MediaControls
