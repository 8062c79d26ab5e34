#pragma once
// Qt's own dialogs as parts of this program: the open dialog, and the
// standard words of message boxes and text boxes.

class QCoreApplication;
class QFileDialog;

namespace platform {

// With the application object (once for the process). Qt's words follow the locale, from
// Qt's own translation, as the system's dialogs did; whatever Qt's dialogs
// would keep in its settings file (the open dialog's folder history) is
// kept in memory only, for the program writes no files.
void prepareQtDialogs(QCoreApplication& app);

// The open dialog's details: the columns of size, type and date as wide as
// what they show, and every type named in the locale's language.
void prepareOpenDialog(QFileDialog& dialog);

} // namespace platform
