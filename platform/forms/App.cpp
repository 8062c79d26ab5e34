/*
 * Keeps the process's one Application, which holds the open windows, sets up the toolkit's look
 * and decides when the program ends. The QApplication has to exist before it, or the whole setup
 * is skipped. A callback from Forms or the end of the last running command queues a check, and
 * ended is emitted from the event loop if nothing is left. The screen measures come from Services
 * when set there, else from the primary screen.
 */
#include "platform/forms/App.h"

#include "platform/forms/Accessible.h"

#include "platform/forms/Fonts.h"
#include "platform/forms/KeyPreview.h"
#include "platform/forms/QtDialogs.h"
#include "platform/forms/SysColor.h"

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

namespace platform {
namespace {

Application* current = nullptr;

// The classic grey look the windows were drawn for.
void applyClassicLook() {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QApplication::setPalette(ClassicPalette());
    QApplication::setFont(VbFont(QStringLiteral("ＭＳ ゴシック"), 9));
}

} // namespace

Application::Application(Services s) : services(std::move(s)), Forms([this] { checkEnded(); }) {
    Q_ASSERT(!current);
    current = this;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Qt would otherwise quit by itself with the last window closed, even while a command is
        // still running; checkEnded decides instead.
        app->setQuitOnLastWindowClosed(false);
        app->installEventFilter(new KeyPreviewFilter(this));
        applyClassicLook();
        prepareQtDialogs(*app);
        installAccessibleControls();
    }
}

Application::~Application() {
    // The windows go while current is still set, so code that runs as they unload can still call
    // App().
    Forms.clear();
    current = nullptr;
}

void Application::checkEnded() {
    // The program ends once control is back in the event loop, no command is
    // running and every window is still unloaded.
    if (endCheckPending_)
        return;
    endCheckPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so that a later request can queue a new check. Requests made
        // while one is pending share it.
        endCheckPending_ = false;
        if (Forms.count() == 0 && commands_ == 0)
            emit ended();
    });
}

void Application::endCommand() {
    // Commands can nest, and only the end of the outermost brings the count to 0. A check that ran
    // during the command emitted nothing, so it has to be asked for again here.
    if (--commands_ == 0 && Forms.count() == 0)
        checkEnded();
}

Application* AppIfAny() {
    return current;
}

Application& App() {
    Q_ASSERT(current);
    return *current;
}

QString Application::VersionText() const {
    return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision);
}

QString Application::Path() const {
    return QCoreApplication::applicationDirPath();
}

namespace {

double screenDpi(const Services& s, bool horizontal) {
    if (s.dpi)
        return *s.dpi;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return 96;
}

QSize screenPixels(const Services& s) {
    if (s.screenPixels)
        return *s.screenPixels;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    return {800, 600};
}

} // namespace

double Application::TwipsPerPixelX() const {
    // A twip is 1/1440 inch: at 96 dpi a pixel is 15 twips, and a screen 800 pixels wide measures
    // 12000.
    return 1440.0 / screenDpi(services, true);
}

double Application::TwipsPerPixelY() const {
    return 1440.0 / screenDpi(services, false);
}

float Application::ScreenWidth() const {
    return float(screenPixels(services).width() * TwipsPerPixelX());
}

float Application::ScreenHeight() const {
    return float(screenPixels(services).height() * TwipsPerPixelY());
}

} // namespace platform
