#include "platform/forms/SysColor.h"

namespace platform {

QColor GetSysColor(int index) {
    switch (index) {
    case COLOR_BACKGROUND:
        return {0, 128, 128};
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
        return {0, 0, 128};
    case COLOR_WINDOW:
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
        return {255, 255, 255};
    case COLOR_BTNSHADOW:
        return {128, 128, 128};
    case COLOR_3DLIGHT:
        return {223, 223, 223};
    case COLOR_BTNFACE:
        return {192, 192, 192};
    default: // window text, button text, dark shadow
        return {0, 0, 0};
    }
}

} // namespace platform
