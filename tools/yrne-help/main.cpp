// yrne-help: the help viewer of ゆらね. Shows a help file's topics; one
// viewer runs at a time for each user, and a later request goes to it.
//   yrne-help --topics [--beside X,Y,WIDTH,HEIGHT] [--] FILE
// --beside: the outer rectangle of the window asking for help; the viewer
// opens beside it.

#include "HelpServer.h"
#include "HelpWindow.h"
#include "Placement.h"
#include "pictures/icon32.h"
#include "platform/help/HelpChannel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("yrne-help"));
    // The task list shows the program's icon for its help too.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(pictures::icon32())));
    QCommandLineParser args;
    args.addOption({QStringLiteral("topics"), QStringLiteral("Show the contents (the default).")});
    args.addOption({QStringLiteral("beside"),
                    QStringLiteral("Open beside the window with this outer rectangle."),
                    QStringLiteral("x,y,width,height")});
    args.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The help file."));
    args.addHelpOption();
    args.process(app);
    const QString file =
        args.positionalArguments().isEmpty()
            ? QString()
            : QFileInfo(args.positionalArguments().constFirst()).absoluteFilePath();

    const QString channel = platform::help::channelName();
    if (platform::help::sendToViewer(channel, file))
        return 0;
    yrnehelp::HelpServer server;
    // Without the channel the viewer still shows the file; a later request
    // then starts a viewer of its own.
    if (!server.listen(channel) && !server.error().isEmpty())
        std::fprintf(stderr, "yrne-help: %s\n", qPrintable(server.error()));
    yrnehelp::HelpWindow window;
    if (const std::optional<QRect> owner =
            yrnehelp::parseRect(args.value(QStringLiteral("beside"))))
        window.placeBeside(*owner);
    QObject::connect(&server, &yrnehelp::HelpServer::topicsRequested, &window,
                     &yrnehelp::HelpWindow::showTopics);
    window.showTopics(file);
    return QApplication::exec();
}
