# Sourced by the display tests, each run on a display of its own
# (scripts/on-display): a private home for the program, openbox on the
# display, and the helpers every test uses.
# A script may set SDL_AUDIODRIVER before sourcing (default dummy) and define
# on_exit for clean-up of its own.

work=$(mktemp -d)
cleanup() {
    if declare -F on_exit >/dev/null; then on_exit || true; fi
    kill $(jobs -p) 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p "$XDG_CONFIG_HOME/YRNE" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

fail() {
    echo "FAIL: $*"
    cat "$work"/*.log 2>/dev/null || true
    xwininfo -root -tree | grep \" | head
    exit 1
}

# The running player's media controls on the session bus.
mpris() { timeout 5 gdbus call --session --dest org.mpris.MediaPlayer2.yrne --object-path /org/mpris/MediaPlayer2 "$@"; }
get() { mpris --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1"; }
playing() { [ "$(get PlaybackStatus 2>/dev/null)" = "(<'Playing'>,)" ]; }
current() { [[ $(get Metadata) == *"'xesam:title': <'$1'>"* ]]; }
until_true() { # SECONDS COMMAND...: waits until the command succeeds
    local n=$(($1 * 10)); shift
    for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The open dialog's title is Qt's word for "Open" in the locale's language.
openTitle='(開く|Open)'

# NAME [PID]: the id of the visible window with exactly that title (of that
# process), waited for.
window() {
    local pid=${2:+--pid $2}
    timeout 20 bash -c "until w=\$(xdotool search --all --onlyvisible $pid --name '^$1\$' 2>/dev/null | head -1); [ -n \"\$w\" ]; do sleep 0.1; done; echo \$w"
}

# ID: the outer rectangle of a framed window, "left top width height", and
# its client's height, once the window manager has framed it (nothing, and a
# line on stderr, if it never does).
outer() {
    timeout 10 bash -c "until xprop -id '$1' _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; do sleep 0.1; done" ||
        { echo "the window manager did not frame window $1" >&2; return 1; }
    local fl fr ft fb cx cy cw ch
    read -r fl fr ft fb < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/{print "cx="$4} /Absolute upper-left Y/{print "cy="$4} /^  Width/{print "cw="$2} /^  Height/{print "ch="$2}')"
    echo $((cx - fl)) $((cy - ft)) $((cw + fl + fr)) $((ch + ft + fb)) "$ch"
}

openbox >"$work/openbox.log" 2>&1 &
# Ready once it says it can activate a window, which xdotool asks for; a
# loaded machine may take some seconds.
wm_ready() { [[ $(xprop -root _NET_SUPPORTED 2>/dev/null) == *_NET_ACTIVE_WINDOW* ]]; }
timeout 60 bash -c "$(declare -f wm_ready); until wm_ready; do sleep 0.1; done" ||
    fail "openbox did not start on the display"
