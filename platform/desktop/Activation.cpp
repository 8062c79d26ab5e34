/*
 * Asks the X11 window manager to activate a window on behalf of another start's token, then
 * announces that start as finished. activateForToken returns early unless Qt runs on xcb with a
 * live connection and the token is not empty. It sends one 32-bit client message to the root
 * window for the activation, and endStartup follows with the token in 8-bit messages. Both build
 * their events with message() and look up atoms by name, so each lookup costs a round trip to the
 * server.
 */
#include "platform/desktop/Activation.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The 0 has the server create the atom when it does not exist yet, so NONE comes back only
    // when the request fails.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, quint16(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

xcb_client_message_event_t message(xcb_window_t window, xcb_atom_t type, quint8 format) {
    // Zeroed in full, so data bytes a sender does not fill go out as zeros.
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.window = window;
    e.type = type;
    e.format = format;
    return e;
}

// "remove: ID=..." in 20-byte pieces, NUL included, as the startup
// notification protocol sends its messages to the root window.
void endStartup(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, const QString& id) {
    QByteArray quoted = id.toUtf8();
    // Backslashes go first: the other way round, the ones added before quotes would be doubled
    // too.
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray text = "remove: ID=\"" + quoted + '"';
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    // The bound is <= so that the NUL is sent even when the text fills its pieces. 45 bytes go out
    // as 20, 20 and 6 with the NUL; 40 bytes as 20, 20 and a piece holding just the NUL.
    for (qsizetype at = 0; at <= text.size(); at += 20) {
        xcb_client_message_event_t e = message(window, at == 0 ? begin : more, 8);
        const qsizetype n = std::min<qsizetype>(20, text.size() + 1 - at);
        std::memcpy(e.data.data8, text.constData() + at, size_t(n));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&e));
    }
}

} // namespace

void activateForToken(QWidget& window, const QString& token) {
    if (token.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto id = xcb_window_t(window.winId());
    const QRegularExpressionMatch time =
        QRegularExpression(QStringLiteral("_TIME([0-9]+)$")).match(token);
    // Asked as an application, at the time of the user's action.
    xcb_client_message_event_t e = message(id, atom(c, "_NET_ACTIVE_WINDOW"), 32);
    e.data.data32[0] = 1;
    // "host_TIME12345" gives 12345. Without a stamp at the very end, or with one too large for 32
    // bits (toUInt then gives 0), the request carries XCB_CURRENT_TIME, which is 0.
    e.data.data32[1] = time.hasMatch() ? time.captured(1).toUInt() : XCB_CURRENT_TIME;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    endStartup(c, root, id, token);
    // Sending only queues the events; without the flush the last ones could stay in the
    // connection's buffer.
    xcb_flush(c);
}

} // namespace platform
