/*
 * Builds the argument list for QApplication, putting in a -platform list when neither the
 * environment nor the arguments name a platform. Qt tries the listed platforms in order, so
 * running on the last one means that no real display opened. A QuietPlatformMessages alive while
 * QApplication is constructed holds back the complaints of the failed attempts.
 */
#include "platform/desktop/DisplayChoice.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

const char* const fallback = "minimal";

bool platformGiven(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

// Takes the place of Qt's own output, so whatever is not dropped has to be printed here.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    // Qt's Wayland platform says it found no compositor with an errno
    // warning, outside its category.
    if (message.startsWith(QLatin1String("Failed to create wl_display")))
        return;
    std::fprintf(stderr, "%s\n",
                 qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

DisplayChoice::DisplayChoice(int argc, char** argv) : chosen_(!platformGiven(argc, argv)) {
    if (chosen_)
        added_ = {"-platform", qEnvironmentVariableIsEmpty("DISPLAY")
                                   ? QByteArray("wayland;") + fallback
                                   : QByteArray("xcb;wayland;") + fallback};
    // argv_ points into the caller's argv and the buffers of added_, so both must stay unchanged
    // while it is used. With DISPLAY set, "yrne a.mid" becomes "yrne -platform xcb;wayland;minimal
    // a.mid" and argc_ is 4; the closing null is not counted.
    argv_.push_back(argv[0]);
    for (QByteArray& a : added_)
        argv_.push_back(a.data());
    argv_.insert(argv_.end(), argv + 1, argv + argc);
    argc_ = int(argv_.size());
    argv_.push_back(nullptr);
}

bool DisplayChoice::noDisplay() const {
    // Without the test of chosen_, a user who asked for minimal would be told that no display
    // opened.
    return chosen_ && QGuiApplication::platformName() == QLatin1String(fallback);
}

QByteArray DisplayChoice::noDisplayMessage() {
    const auto shown = [](const char* name) {
        const QByteArray v = qgetenv(name);
        return v.isEmpty() ? QByteArray("unset") : '"' + v + '"';
    };
    return "yrne: no display can be opened (DISPLAY " + shown("DISPLAY") + ", WAYLAND_DISPLAY " +
           shown("WAYLAND_DISPLAY") + ")\n";
}

QuietPlatformMessages::QuietPlatformMessages() {
    qInstallMessageHandler(quietHandler);
}

QuietPlatformMessages::~QuietPlatformMessages() {
    qInstallMessageHandler(nullptr);
}

} // namespace platform
