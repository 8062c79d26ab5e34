#pragma once
// Twips (1/1440 inch) to pixels and back, for a given number of twips per
// pixel. Pixel values saturate, so an absurd stored size cannot overflow.

#include <QRect>
#include <QRectF>

namespace platform {

int twipsToPixels(double twips, double twipsPerPixel);
QRect twipsToPixels(const QRectF& twips, double twipsPerPixelX, double twipsPerPixelY);

} // namespace platform
