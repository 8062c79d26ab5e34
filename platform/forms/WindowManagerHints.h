#pragma once
// What a window tells the X window manager beyond Qt's own flags: the
// title-bar boxes and commands it offers (_MOTIF_WM_HINTS) and the window it
// belongs to (WM_TRANSIENT_FOR). Nothing happens on other platforms.

#include <QMargins>
#include <QtGlobal>

#include <optional>

class QWidget;

namespace platform {

// The Motif bits: commands, and what the frame draws.
inline constexpr quint32 mwmFuncResize = 0x2;
inline constexpr quint32 mwmFuncMove = 0x4;
inline constexpr quint32 mwmFuncMinimize = 0x8;
inline constexpr quint32 mwmFuncMaximize = 0x10;
inline constexpr quint32 mwmFuncClose = 0x20;
inline constexpr quint32 mwmDecorBorder = 0x2;
inline constexpr quint32 mwmDecorResizeH = 0x4;
inline constexpr quint32 mwmDecorTitle = 0x8;
inline constexpr quint32 mwmDecorMenu = 0x10;
inline constexpr quint32 mwmDecorMinimize = 0x20;
inline constexpr quint32 mwmDecorMaximize = 0x40;

// Sets the window's Motif hints, replacing the ones Qt wrote.
void setMotifHints(QWidget& window, quint32 functions, quint32 decorations);
// The window is mapped in the normal state, whatever state it last asked
// for: a window the window manager restored still says it starts iconic.
void startNormal(QWidget& window);
// The frame the window manager put round the window, in device pixels, as
// it says in _NET_FRAME_EXTENTS: nothing before it has framed the window.
std::optional<QMargins> frameExtents(const QWidget& window);
// Makes the window transient for its owner (none: for no window).
void setTransientOwner(QWidget& window, const QWidget* owner);

} // namespace platform
