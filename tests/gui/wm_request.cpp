// Asks the window manager, as a task bar or a title-bar button does, to
// close or to maximise a window (EWMH client messages to the root window).
// usage: wm_request close|maximize WINDOW_ID

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wm_request close|maximize WINDOW_ID\n");
        return 2;
    }
    const std::string what = argv[1];
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    if (what == "close") {
        e.type = atom(c, "_NET_CLOSE_WINDOW");
        e.data.data32[0] = XCB_CURRENT_TIME;
        e.data.data32[1] = 2; // from a pager or task bar
    } else if (what == "maximize") {
        e.type = atom(c, "_NET_WM_STATE");
        e.data.data32[0] = 1; // add
        e.data.data32[1] = atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
        e.data.data32[2] = atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
        e.data.data32[3] = 2;
    } else {
        return 2;
    }
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    xcb_disconnect(c);
    return 0;
}
