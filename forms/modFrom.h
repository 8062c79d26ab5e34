#pragma once
// Setting up and placing the windows.

#include <QString>

namespace platform {
class Form;
}

namespace modFrom {

void InitMainForm();
void InitSubMainForm();
void InitDirFileForm();
void InitIndictionForm(const QString& FormTag);
void InitSetupForm();
// Leaves the setup dialog for the main window.
void CloseSetupForm();
void InitAboutForm();
// Sizes and places the window that FormTag names from the settings store.
void LoadFormPosition(const QString& FormTag);
// Sizes and places a window as the one FormTag names: "Main", "SubMain" or
// "Setup"; any other tag changes nothing.
void PlaceWindow(platform::Form& window, const QString& FormTag);
// Keeps the mini window in step with the main window's state.
void SwitchMiniWindow(const QString& FormTag);
// Opens the folder-and-file dialog, filled from the main window's labels.
void OpenDirFileForm();
// Enables the folder and file boxes, or the full-path box, as the check box
// of the folder-and-file dialog says.
void SetFullNameMode();
// Shows the folder-and-file dialog; returns when it is closed.
void ShowDirFile();
// Shows the current path in the now-playing window.
void ShowIndiction(const QString& FormTag);
// Chooses the start-up file and shows it.
void LoadPlayFile();

} // namespace modFrom
