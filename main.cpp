#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "forms/modMpris.h"
#include "pictures/icon32.h"
#include "platform/forms/App.h"
#include "platform/forms/FirstPaint.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/TerminationSignals.h"
#include "platform/help/HelpLauncher.h"
#include "platform/mci/mciSendString.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <thread>

int main(int argc, char** argv) {
    // fontconfig reads its configuration while the display is connected.
    const std::jthread fontConfiguration(platform::preloadFontConfiguration);
    QApplication app(argc, argv);
    // The desktop matches the windows to the menu entry yrne.desktop by this
    // (the Wayland app id), for their icon and name in its task list.
    QGuiApplication::setDesktopFileName(QStringLiteral("yrne"));
    // Every window and box gives the program's icon to the task list, unless
    // it has one of its own.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(pictures::icon32())));
    // Qt's own dialogs (the open dialog) in the user's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    platform::Application yrne;
    // Help opens in our own viewer, yrne-help, beside the program.
    yrne.services.winHelp = platform::HelpLauncher{};
    QObject::connect(&yrne, &platform::Application::ended, &app, &QCoreApplication::quit);
    // SIGTERM, SIGINT and SIGHUP end the program as 終了 does. One that comes
    // during the start-up is held until it is over: the start-up waits for
    // the display inside its own event loop, where an exit must not run.
    platform::TerminationSignals ending(modInKey::CmdExit);
    if (!modMain::Main())
        return 0;
    ending.arm();
    // The SoundFont loads once the main window is on the screen, so that its
    // work never holds the window back; a file opened sooner waits for it.
    platform::afterFirstPaint(form<frmMain>(), [] { platform::warmUpMciService(); });
    modMpris::PublishPlayer();
    const int rc = QApplication::exec();
    // Windows unloaded from inside their own handlers go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}
