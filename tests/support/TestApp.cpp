#include "support/TestApp.h"

#include "core/modMCI.h"
#include "core/modMain.h"

#include "platform/forms/MsgBox.h"
#include "platform/registry/Registry.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Run by hand, outside ctest, a test still never touches the user's own
// settings or runtime folder. Nor, however it is run, does it read a
// machine-wide store of the machine's: it has one of its own, empty, first in
// XDG_CONFIG_DIRS, where a program it starts stops looking too; and a test
// that sets XDG_CONFIG_DIRS itself finds nothing after it.
void privateFolders() {
    static QTemporaryDir home;
    const auto inHome = [](const char* name) {
        return QFile::encodeName(home.path() + QLatin1Char('/') + QLatin1String(name));
    };
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        if (qEnvironmentVariableIsEmpty(var))
            qputenv(var, inHome(var));
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    QDir().mkpath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QFile::setPermissions(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_DIRS", inHome("xdg"));
    QDir().mkpath(home.filePath(QStringLiteral("xdg/YRNE")));
    QFile store(home.filePath(QStringLiteral("xdg/YRNE/HKEY_LOCAL_MACHINE.ini")));
    if (!store.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(store.fileName()));
    platform::replaceStoreFallback(QStringList());
}
Q_COREAPP_STARTUP_FUNCTION(privateFolders)

} // namespace

TestApp::TestApp(double dpi, QSize screen) {
    // These are globals that outlive a TestApp, so a previous test's values must go before the
    // application is built.
    modMain::CurrentFile.clear();
    modMain::PlayFlag = 0;
    modMain::QuitFlag = 0;
    modMCI::LoopFlag = 0;
    platform::Services s = platform::desktopServices();
    s.msgBox = [this](const platform::MsgBoxCall& call) {
        boxes << call;
        if (onBox)
            onBox(call);
        return platform::vbOK;
    };
    s.now = [this] { return now; };
    s.winHelp = [this](platform::Form* owner, const QString& file, quint32 command, quintptr data) {
        helps << HelpCall{owner, file, command, data};
        return 1;
    };
    s.openFile = [this](const platform::OpenFileCall& call) {
        opens << call;
        return onOpen ? onOpen(call) : std::nullopt;
    };
    s.dpi = dpi;
    s.screenPixels = screen;
    app_ = std::make_unique<platform::Application>(std::move(s));
    QObject::connect(app_.get(), &platform::Application::ended, [this] { ++ended; });
}

TestApp::~TestApp() {
    // Goes first, while the lists and hooks its callbacks use still exist, and so that deletions
    // it posts are flushed below.
    app_.reset();
    flushUnloaded();
}

void writeSettingsFile(const QByteArray& ini) {
    const QString file = platform::settingsFile(QStringLiteral("YRNE"));
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file));
    f.write(ini);
}

void flushUnloaded() {
    // deleteLater normally waits for an event loop; a test without a running one has to deliver
    // these events itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
