#pragma once
// A fresh application object for one test: recorded message boxes, open
// dialogs and help calls, a fixed clock, a 800 x 600 screen at 96 DPI,
// cleared player state.

#include "platform/forms/App.h"

#include <QList>
#include <memory>

struct HelpCall {
    platform::Form* owner;
    QString file;
    quint32 command;
    quintptr data;
};

class TestApp {
public:
    explicit TestApp(double dpi = 96, QSize screen = {800, 600});
    ~TestApp();

    platform::Application& app() { return *app_; }
    QList<platform::MsgBoxCall> boxes;
    QList<HelpCall> helps;
    // Runs while a message box is "open", e.g. to act as the user would.
    std::function<void(const platform::MsgBoxCall&)> onBox;
    // The open dialogs shown, and the user's answer to each (unset: cancel).
    QList<platform::OpenFileCall> opens;
    std::function<std::optional<platform::OpenFileChoice>(const platform::OpenFileCall&)> onOpen;
    int ended = 0;
    QDateTime now{QDate(1997, 9, 24), QTime(0, 41, 37)};

private:
    std::unique_ptr<platform::Application> app_;
};

// Deletes windows unloaded during a test.
void flushUnloaded();

// Writes the settings file as a person would edit it (empty: no settings).
void writeSettingsFile(const QByteArray& ini);
