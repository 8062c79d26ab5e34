/*
 * Maps system colour indexes to fixed RGB values and builds a widget palette from them. The
 * palette takes nearly all its colours from the same lookup, so a value changed there reaches
 * direct callers and the palette alike; only the link colours and the tooltip background are
 * written in place. Nothing is kept between calls.
 */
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
    case COLOR_GRAYTEXT:
        return {128, 128, 128};
    case COLOR_3DLIGHT:
        return {223, 223, 223};
    case COLOR_BTNFACE:
        return {192, 192, 192};
    // An index without a case of its own also ends here, so an unknown one gives black and no
    // error.
    default: // window text, button text, dark shadow
        return {0, 0, 0};
    }
}

QPalette ClassicPalette() {
    QPalette p;
    const struct {
        QPalette::ColorRole role;
        QColor color;
    } roles[] = {
        {QPalette::Window, GetSysColor(COLOR_BTNFACE)},
        {QPalette::WindowText, GetSysColor(COLOR_BTNTEXT)},
        {QPalette::Base, GetSysColor(COLOR_WINDOW)},
        {QPalette::AlternateBase, GetSysColor(COLOR_WINDOW)},
        {QPalette::Text, GetSysColor(COLOR_WINDOWTEXT)},
        {QPalette::PlaceholderText, GetSysColor(COLOR_GRAYTEXT)},
        {QPalette::Button, GetSysColor(COLOR_BTNFACE)},
        {QPalette::ButtonText, GetSysColor(COLOR_BTNTEXT)},
        {QPalette::BrightText, GetSysColor(COLOR_BTNHIGHLIGHT)},
        {QPalette::Light, GetSysColor(COLOR_BTNHIGHLIGHT)},
        {QPalette::Midlight, GetSysColor(COLOR_3DLIGHT)},
        {QPalette::Mid, GetSysColor(COLOR_BTNSHADOW)},
        {QPalette::Dark, GetSysColor(COLOR_BTNSHADOW)},
        {QPalette::Shadow, GetSysColor(COLOR_3DDKSHADOW)},
        {QPalette::Highlight, GetSysColor(COLOR_HIGHLIGHT)},
        {QPalette::HighlightedText, GetSysColor(COLOR_HIGHLIGHTTEXT)},
        {QPalette::Link, QColor(0, 0, 255)},
        {QPalette::LinkVisited, QColor(128, 0, 128)},
        {QPalette::ToolTipBase, QColor(255, 255, 225)},
        {QPalette::ToolTipText, GetSysColor(COLOR_BTNTEXT)},
    };
    // Without a group, setColor writes the active, inactive and disabled groups alike. The
    // disabled greys must therefore be set after this loop, or it would overwrite them.
    for (const auto& r : roles)
        p.setColor(r.role, r.color);
    // Disabled text is grey, as the system draws it.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, GetSysColor(COLOR_GRAYTEXT));
    return p;
}

} // namespace platform
