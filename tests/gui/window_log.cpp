// Starts a program on the X display and logs, as the X server orders them,
// when each of its top-level windows is mapped and first painted:
//
//   <ms since start> map|paint|unmap <window> <width>x<height> <title>
//
// "paint" is the first drawing into the window once it is on screen, seen
// through the DAMAGE extension, so a window that is mapped but never drawn
// shows no paint line. A window the window manager does not frame
// (override-redirect) can be mapped and drawn before this log has asked to
// hear of its drawing; its paint is seen as drawing on the screen inside it.
//
// usage: window_log [--until-painted TITLE] [--freeze-on-paint WxH] [--timeout SECONDS]
//                   -- PROGRAM [ARG...]
//   --until-painted    end the program (SIGTERM) once a window titled TITLE has
//                      painted, and exit 0; exit 1 if the program ends first
//   --freeze-on-paint  stop the program (SIGSTOP) once a window of that size
//                      has painted, and print "frozen <pid>", so that a window
//                      that is gone in a moment can be looked at; SIGCONT
//                      lets it go on
//   without it       log until the program ends, and exit with its status
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

struct Window {
    bool mapped = false;
    bool painted = false;
    bool unmanaged = false;
    xcb_rectangle_t place{}; // on the root window as made, kept for unmanaged ones
    std::string title;
};

bool overlap(const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

class Watcher {
public:
    explicit Watcher(xcb_connection_t* c) : c_(c) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        netWmName_ = atom("_NET_WM_NAME");
        netWmPid_ = atom("_NET_WM_PID");
        utf8_ = atom("UTF8_STRING");
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        Reply<xcb_damage_query_version_reply_t> v(
            xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr),
            &std::free);
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_damage_id);
        damageEvent_ = ext && ext->present && v ? ext->first_event + XCB_DAMAGE_NOTIFY : -1;
        // Drawing anywhere on the screen, from before the program starts.
        if (hasDamage())
            xcb_damage_create(c_, xcb_generate_id(c_), root_,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(c_);
    }

    bool hasDamage() const { return damageEvent_ >= 0; }

    void start(pid_t child, Clock::time_point t0, std::string freezeSize) {
        child_ = child;
        t0_ = t0;
        freezeSize_ = std::move(freezeSize);
    }

    // Handles every event that has arrived; `reached` turns true once the
    // window titled `until` has painted.
    void drain(const std::optional<std::string>& until, bool& reached) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> e(raw, &std::free);
            handle(*e, until, reached);
        }
        std::fflush(stdout);
    }

    int fd() const { return xcb_get_file_descriptor(c_); }

private:
    xcb_atom_t atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::optional<std::string> property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
        Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, name, type, 0, 1024), nullptr),
            &std::free);
        if (!r || r->type == XCB_ATOM_NONE)
            return std::nullopt;
        return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                           size_t(xcb_get_property_value_length(r.get())));
    }

    bool ours(xcb_window_t w) {
        const std::optional<std::string> pid = property(w, netWmPid_, XCB_ATOM_CARDINAL);
        if (!pid || pid->size() != 4)
            return false;
        uint32_t value = 0;
        std::memcpy(&value, pid->data(), 4);
        return pid_t(value) == child_;
    }

    std::string title(xcb_window_t w) {
        if (std::optional<std::string> t = property(w, netWmName_, utf8_))
            return *t;
        return property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING).value_or(std::string());
    }

    void track(const xcb_create_notify_event_t& c) {
        const xcb_window_t w = c.window;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
        if (hasDamage())
            xcb_damage_create(c_, xcb_generate_id(c_), w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        Window& win = windows_[w];
        win.unmanaged = c.override_redirect;
        win.place = {c.x, c.y, c.width, c.height};
        // It may have been mapped before the selection took effect.
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr),
            &std::free);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
            mapped(w);
    }

    // Returns the window's size as "WxH". A window that is gone by the time
    // its event is read (the program may run ahead of the log on a busy
    // machine) has the size it was made with.
    std::string log(const char* what, xcb_window_t w, const std::string& name) {
        Reply<xcb_get_geometry_reply_t> g(
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr), &std::free);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0_).count();
        const xcb_rectangle_t made = windows_[w].place;
        const std::string size = std::to_string(g ? g->width : made.width) + "x" +
                                 std::to_string(g ? g->height : made.height);
        std::printf("%.1f %s 0x%x %s %s\n", ms, what, w, size.c_str(), name.c_str());
        return size;
    }

    void mapped(xcb_window_t w) {
        Window& win = windows_[w];
        if (win.mapped || !ours(w))
            return;
        win.mapped = true;
        win.title = title(w);
        log("map", w, win.title);
    }

    void handle(const xcb_generic_event_t& e, const std::optional<std::string>& until,
                bool& reached) {
        const int type = e.response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto& c = reinterpret_cast<const xcb_create_notify_event_t&>(e);
            if (c.parent == root_)
                track(c);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto& c = reinterpret_cast<const xcb_configure_notify_event_t&>(e);
            const auto it = windows_.find(c.window);
            if (it != windows_.end() && it->second.unmanaged)
                it->second.place = {c.x, c.y, c.width, c.height};
        } else if (type == XCB_MAP_NOTIFY) {
            const auto& m = reinterpret_cast<const xcb_map_notify_event_t&>(e);
            if (windows_.count(m.window))
                mapped(m.window);
        } else if (type == XCB_UNMAP_NOTIFY) {
            const auto& u = reinterpret_cast<const xcb_unmap_notify_event_t&>(e);
            const auto it = windows_.find(u.window);
            if (it != windows_.end() && it->second.mapped && u.event == u.window) {
                it->second.mapped = false;
                log("unmap", u.window, it->second.title);
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            windows_.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(e).window);
        } else if (type == damageEvent_) {
            const auto& d = reinterpret_cast<const xcb_damage_notify_event_t&>(e);
            if (d.drawable == root_) {
                for (auto& [w, win] : windows_)
                    if (win.unmanaged && overlap(d.area, win.place))
                        painted(w, until, reached);
            } else {
                painted(d.drawable, until, reached);
            }
        }
    }

    void painted(xcb_window_t w, const std::optional<std::string>& until, bool& reached) {
        const auto it = windows_.find(w);
        if (it == windows_.end() || !it->second.mapped || it->second.painted)
            return;
        it->second.painted = true;
        it->second.title = title(w);
        if (log("paint", w, it->second.title) == freezeSize_) {
            kill(child_, SIGSTOP);
            std::printf("frozen %d\n", int(child_));
        }
        if (until && *until == it->second.title)
            reached = true;
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_atom_t netWmName_ = 0, netWmPid_ = 0, utf8_ = 0;
    int damageEvent_ = -1;
    pid_t child_ = 0;
    Clock::time_point t0_;
    std::string freezeSize_;
    std::map<xcb_window_t, Window> windows_;
};

int usage() {
    std::fputs("usage: window_log [--until-painted TITLE] [--freeze-on-paint WxH] "
               "[--timeout SECONDS] -- PROGRAM [ARG...]\n",
               stderr);
    return 2;
}

int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> until;
    std::string freezeSize;
    double timeout = 30;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--until-painted") == 0 && i + 1 < argc)
            until = argv[++i];
        else if (std::strcmp(argv[i], "--freeze-on-paint") == 0 && i + 1 < argc)
            freezeSize = argv[++i];
        else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
            timeout = std::atof(argv[++i]);
        else
            return usage();
    }
    if (i + 1 >= argc)
        return usage();
    char** program = argv + i + 1;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("window_log: no X display\n", stderr);
        return 2;
    }
    Watcher watcher(c);
    if (!watcher.hasDamage())
        std::fputs("window_log: no DAMAGE extension; paints are not seen\n", stderr);

    const Clock::time_point t0 = Clock::now();
    pid_t child = 0;
    if (const int rc = posix_spawnp(&child, program[0], nullptr, nullptr, program, environ)) {
        std::fprintf(stderr, "window_log: cannot start %s: %s\n", program[0], std::strerror(rc));
        return 2;
    }
    watcher.start(child, t0, freezeSize);

    const Clock::time_point deadline =
        t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    int status = 0;
    bool reached = false;
    for (;;) {
        watcher.drain(until, reached);
        if (reached) {
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
            return 0;
        }
        if (waitpid(child, &status, WNOHANG) == child) {
            watcher.drain(until, reached);
            return until ? (reached ? 0 : 1) : exitStatus(status);
        }
        if (Clock::now() > deadline || xcb_connection_has_error(c)) {
            std::fputs("window_log: timed out\n", stderr);
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
            return 1;
        }
        pollfd p{watcher.fd(), POLLIN, 0};
        poll(&p, 1, 5);
    }
}
