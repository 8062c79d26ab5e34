/*
 * Converts twips to whole pixels, rounded and clamped to Qt's largest widget size, for single
 * lengths and rectangles.
 */
#include "platform/forms/Twips.h"

#include <QWidget>
#include <cmath>

namespace platform {

int twipsToPixels(double twips, double twipsPerPixel) {
    // At 15 twips per pixel, 100 twips are 6.67 pixels and become 7.
    const double px = std::round(twips / twipsPerPixel);
    if (!(px > -QWIDGETSIZE_MAX)) // also catches NaN
        return -QWIDGETSIZE_MAX;
    return px > QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : int(px);
}

QRect twipsToPixels(const QRectF& twips, double twipsPerPixelX, double twipsPerPixelY) {
    return {twipsToPixels(twips.x(), twipsPerPixelX), twipsToPixels(twips.y(), twipsPerPixelY),
            twipsToPixels(twips.width(), twipsPerPixelX),
            twipsToPixels(twips.height(), twipsPerPixelY)};
}

} // namespace platform
