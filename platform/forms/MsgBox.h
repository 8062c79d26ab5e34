#pragma once

#include <QString>

namespace platform {

// Styles: the buttons, plus one icon.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
// The bits of a style that choose the icon.
inline constexpr int vbIconMask = 0x70;

// Answers.
inline constexpr int vbOK = 1;

// A modal message box; without a title it shows the application title.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});

} // namespace platform
