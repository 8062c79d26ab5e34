#pragma once
// The application object: the program's identity, its windows, its screen
// and the services it uses. One exists while the program runs; App() reaches
// it, as the program's procedures expect.

#include "platform/desktop/InstanceLock.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Services.h"
#include "platform/settings/Settings.h"
#include "yrne_version.h"

#include <QObject>
#include <QString>

namespace platform {

class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(Services services = desktopServices());
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const QString Title = QStringLiteral("YRNE");
    const QString ProductName = QStringLiteral("ゆらね");
    // Set by tests only.
    int Major = version::Major;
    int Minor = version::Minor;
    int Revision = version::Revision;
    // Major, minor and revision in plain decimals: "0.50.1018".
    QString VersionText() const;
    const QString LegalCopyright = QStringLiteral("(C) 2026 ゆらね developers");

    // The program's folder.
    QString Path() const;
    QString HelpFile;
    // True when another copy of the program was already running at start.
    bool PrevInstance() const { return lock_.heldElsewhere(); }

    Services services;
    FormRegistry Forms;
    // The settings store, read once for the whole run.
    SettingsStore Settings{settingsFile(Title)};

    // Twips per pixel and the screen's size in twips.
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;
    float ScreenWidth() const;
    float ScreenHeight() const;

    // A command that pumps events is running (the event loop is not at its
    // top level); the program does not end meanwhile.
    void beginCommand() { ++commands_; }
    void endCommand();

signals:
    // Every window is unloaded and control is back in the event loop: the
    // program is over.
    void ended();

private:
    void checkEnded();
    InstanceLock lock_;
    int commands_ = 0;
    bool endCheckPending_ = false;
};

Application& App();
// The application object, or null when none exists.
Application* AppIfAny();

} // namespace platform
