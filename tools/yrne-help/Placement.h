#pragma once
// Where the viewer opens: beside the window it was asked from.

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

namespace yrnehelp {

// "X,Y,WIDTH,HEIGHT" of the asking window's outer rectangle, in pixels;
// nothing for any other text, or a rectangle no screen could hold.
std::optional<QRect> parseRect(const QString& text);
// The top-left corner for a window of outer SIZE beside OWNER on SCREEN:
// right of it where it fits, else left, below, above; where no side has
// room, on the side with the most, moved as far as it must to stay on
// the screen.
QPoint besideOwner(const QRect& owner, const QSize& size, const QRect& screen);

} // namespace yrnehelp
