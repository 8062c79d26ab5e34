/*
 * Hands the box to the application's services, with the application title in place of an empty
 * one.
 */
#include "platform/forms/MsgBox.h"

#include "platform/forms/App.h"

namespace platform {

int MsgBox(const QString& prompt, int buttons, const QString& title) {
    Application& app = App();
    return app.services.msgBox({prompt, buttons, title.isEmpty() ? app.Title : title});
}

} // namespace platform
