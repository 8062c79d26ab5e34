#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/HandedFile.h"
#include "forms/MediaControls.h"
#include "forms/frmMain.h"
#include "pictures/icon32.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DisplayChoice.h"
#include "platform/desktop/FirstPaint.h"
#include "platform/desktop/ProcessLimits.h"
#include "platform/forms/App.h"
#include "platform/forms/Fonts.h"
#include "platform/help/HelpLauncher.h"
#include "platform/mci/HeldCommands.h"
#include "platform/mci/mciSendString.h"
#include "platform/runtime/ThreadStart.h"
#include "platform/signals/TerminationSignals.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <optional>
#include <thread>

int main(int argc, char** argv) {
    // SIGTERM, SIGINT and SIGHUP end the program as 終了 does, from the first
    // moment; until the event loop can take them, at once.
    platform::TerminationSignals ending;
    // --help and --version answer without a display and without a window.
    if (const std::optional<QString> answer = platform::answerWithoutWindow(argc, argv))
        return platform::writeAnswer(*answer, stdout) ? 0 : 1;
    // Too few files or too little address space for the libraries below:
    // one line, rather than a hang or a crash somewhere in them.
    for (const auto& check : {platform::raiseOpenFilesLimit, platform::checkAddressSpace})
        if (const std::optional<QByteArray> tooLittle = check()) {
            std::fputs(tooLittle->constData(), stderr);
            return 1;
        }
    // The desktop's token for this start, taken before the toolkit takes it
    // out of the environment: a copy that runs already may come forward with it.
    const QString activationToken =
        qEnvironmentVariable("XDG_ACTIVATION_TOKEN", qEnvironmentVariable("DESKTOP_STARTUP_ID"));
    // fontconfig reads its configuration while the display is connected;
    // without a thread to be had, the first font asked for reads it.
    std::jthread fontConfiguration;
    platform::startThreadOr(
        [&] { fontConfiguration = std::jthread(platform::preloadFontConfiguration); }, [] {});
    platform::DisplayChoice display(argc, argv);
    std::optional<platform::QuietPlatformMessages> quiet;
    if (display.chosen())
        quiet.emplace();
    QApplication app(display.argc(), display.argv());
    quiet.reset();
    if (display.noDisplay()) {
        std::fputs(platform::DisplayChoice::noDisplayMessage().constData(), stderr);
        return 1;
    }
    // What is left once the toolkit has taken its own options, as the bytes
    // the system gave: any file name that exists opens.
    QByteArrayList arguments;
    for (int i = 1; i < display.argc(); ++i)
        arguments.append(QByteArray(display.argv()[i]));
    const platform::CommandLine line = platform::readCommandLine(arguments, QDir::currentPath());
    if (!line.unknownOption.isEmpty()) {
        std::fprintf(stderr, "yrne: unknown option %s\n%s", line.unknownOption.toUtf8().constData(),
                     platform::usageText().toUtf8().constData());
        return 2;
    }
    if (!line.problem.isEmpty())
        std::fprintf(stderr, "yrne: %s\n", line.problem.toUtf8().constData());
    // The desktop matches the windows to the menu entry by this (the Wayland
    // app id), for their icon and name in its task list.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(platform::version::AppId));
    // Every window and box gives the program's icon to the task list, unless
    // it has one of its own.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(pictures::icon32())));
    // Qt's own dialogs (the open dialog) in the user's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    platform::Application yrne;
    // Before the sound module's first use.
    platform::chooseMciSoundFonts(
        line.soundFonts.isNull()
            ? yrne.Settings.value(QStringLiteral("Sound"), QStringLiteral("SoundFont"))
            : line.soundFonts);
    // A file for the copy that runs already plays there.
    if (yrne.PrevInstance() && !line.file.isEmpty() &&
        MediaControls::HandOver(line.file, activationToken))
        return 0;
    // Help opens in our own viewer, yrne-help, beside the program.
    yrne.services.winHelp = platform::HelpLauncher{};
    QObject::connect(&yrne, &platform::Application::ended, &app, &QCoreApplication::quit);
    // One that comes during the start-up is held until it is over: the
    // start-up waits for the display inside its own event loop, where an
    // exit must not run.
    ending.watch(modInKey::CmdExit);
    if (!modMain::Main())
        return 0;
    ending.arm();
    // The SoundFont loads once the main window is on the screen, so that its
    // work never holds the window back; a file opened sooner waits for it.
    platform::afterFirstPaint(form<frmMain>(), [] { platform::warmUpMciService(); });
    MediaControls::PublishPlayer();
    // A file given at start plays from the event loop, as a choice would.
    if (!line.file.isEmpty())
        platform::postCommand([file = line.file] { HandedFile::Open(file); });
    const int rc = QApplication::exec();
    // Windows unloaded from inside their own handlers go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}
