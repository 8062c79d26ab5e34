/*
 * Reads and writes X11 window properties over the connection Qt already holds. Without such a
 * connection nothing is sent, and frameExtents returns an empty result. Changes are only queued by
 * xcb, so the functions that write flush at the end; a read waits for the server's reply, which
 * has to be freed here.
 */
#include "platform/forms/WindowManagerHints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

xcb_connection_t* connection() {
    // Null before the application object exists and on a platform other than X11.
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The 0 asks the server to create the atom if it does not exist yet. Each call waits for a
    // reply; a failed one gives XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

} // namespace

void setMotifHints(QWidget& window, quint32 functions, quint32 decorations) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    constexpr quint32 hasFunctions = 0x1, hasDecorations = 0x2;
    // The first word marks the functions and decorations as set; the last two fields have no flag
    // and stay 0.
    const std::array<quint32, 5> hints{hasFunctions | hasDecorations, functions, decorations, 0, 0};
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), motif, motif, 32,
                        quint32(hints.size()), hints.data());
    xcb_flush(c);
}

void startNormal(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const auto w = xcb_window_t(window.winId());
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return;
    // flags, input, initial state, ...: nine words.
    std::array<quint32, 9> hints{};
    // The length comes in bytes, the copy is counted in words. A short or absent property leaves
    // the other words 0, so the write below adds only the state to what was there.
    const int words = xcb_get_property_value_length(reply) / 4;
    if (reply->format == 32 && words > 0)
        std::memcpy(hints.data(), xcb_get_property_value(reply),
                    std::size_t(std::min(words, 9)) * 4);
    std::free(reply);
    constexpr quint32 stateHint = 0x2, normalState = 1;
    if ((hints[0] & stateHint) && hints[2] == normalState)
        return;
    hints[0] |= stateHint;
    hints[2] = normalState;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        quint32(hints.size()), hints.data());
    xcb_flush(c);
}

std::optional<QMargins> frameExtents(const QWidget& window) {
    xcb_connection_t* c = connection();
    // Asking winId of a window not yet created would create it, which a mere query must not do.
    if (!c || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        c, 0, xcb_window_t(window.winId()), atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<QMargins> extents;
    // left, right, top, bottom
    if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        std::array<quint32, 4> e{};
        std::memcpy(e.data(), xcb_get_property_value(reply), sizeof e);
        // One value above 65535 discards all four, which also keeps the conversions to int in
        // range. QMargins takes left, top, right, bottom, so the words 1, 2, 3, 4 become
        // QMargins(1, 3, 2, 4).
        if (std::all_of(e.begin(), e.end(), [](quint32 v) { return v <= 0xffff; }))
            extents = QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
    }
    std::free(reply);
    return extents;
}

void setTransientOwner(QWidget& window, const QWidget* owner) {
    // Called for its effect: it creates the native window, so that there is a handle to set the
    // owner on.
    window.winId();
    QWindow* handle = window.windowHandle();
    // An owner that has no window handle yet counts as none, and the property is then deleted.
    QWindow* ownerHandle = owner ? owner->windowHandle() : nullptr;
    if (handle)
        handle->setTransientParent(ownerHandle);
    // Qt writes the owner only for dialogs and only as they are mapped; a
    // window whose owner goes while it is up is told at once.
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const xcb_window_t w = xcb_window_t(window.winId());
    if (ownerHandle) {
        const auto id = xcb_window_t(ownerHandle->winId());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                            32, 1, &id);
    } else {
        xcb_delete_property(c, w, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(c);
}

} // namespace platform
