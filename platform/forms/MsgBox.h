#pragma once

#include <QString>

namespace platform {

inline constexpr int vbOKOnly = 0;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbOK = 1;

// A modal message box; without a title it shows the application title.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});

} // namespace platform
