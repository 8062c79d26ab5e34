#pragma once
// Bringing a window forward for the desktop's activation token of another
// start (one that handed its file to this copy and ended). On X11 the token
// is a startup-notification ID: its _TIME stamps the user's action, which
// lets the window manager give the window the focus, and the launcher's busy
// feedback for that start is ended. Elsewhere, and without a token, this
// does nothing.

#include <QString>

class QWidget;

namespace platform {

void activateForToken(QWidget& window, const QString& token);

} // namespace platform
