#include "core/modInKey.h"
#include "core/modMain.h"
#include "platform/forms/App.h"
#include "platform/forms/TerminationSignals.h"
#include "platform/mci/mciSendString.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::Application yrne;
    QObject::connect(&yrne, &platform::Application::ended, &app, &QCoreApplication::quit);
    // SIGTERM, SIGINT and SIGHUP end the program as 終了 does.
    const platform::TerminationSignals ending(modInKey::CmdExit);
    if (!yrne.PrevInstance())
        platform::warmUpMciService();
    if (!modMain::Main())
        return 0;
    const int rc = QApplication::exec();
    // Windows unloaded from inside their own handlers go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}
