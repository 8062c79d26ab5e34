# Sourced by the display tests, each run on a display of its own
# (scripts/on-display): a private home for the program, a window manager on
# the display (YRNE_WM: openbox, the default, xfwm4 or mutter; none for a
# test that brings a display server of its own), and the helpers every test
# uses.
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
# A machine-wide store of its own, empty: the program's search stops there,
# before any store the machine has (an installed package's in /etc/xdg).
export XDG_CONFIG_DIRS=$work/xdg
mkdir -p "$XDG_CONFIG_DIRS/YRNE" && : >"$XDG_CONFIG_DIRS/YRNE/HKEY_LOCAL_MACHINE.ini"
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

# KEY to the window ID, activated first.
press() { xdotool windowactivate --sync "$1" key "$2" 2>/dev/null || xdotool key "$2"; }
# TITLE: the program's ($pid) window of that title is gone within 10 s.
waitGone() {
    timeout 10 bash -c "while xdotool search --all --onlyvisible --pid $pid --name '^$1\$' >/dev/null 2>&1; do sleep 0.1; done"
}
state() { xprop -id "$1" WM_STATE | awk '/window state/{print $3}'; }
# ID SECONDS: the window is mapped and normal within that time.
becomesNormal() {
    timeout "$2" bash -c "until [ \"\$(xprop -id $1 WM_STATE 2>/dev/null | awk '/window state/{print \$3}')\" = Normal ] &&
        xwininfo -id $1 | grep -q IsViewable; do sleep 0.05; done"
}
# ID NAME FUNCTIONS DECORATIONS RESIZABLE: the hints we write and what the
# window manager makes of them; keeps a picture of the title bar. openbox
# keeps close and minimise on every window and maximise on a resizable one
# whatever the hints say: the tests try those requests, which do nothing.
hints() {
    local motif actions x y w ft
    motif=$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //')
    [ "$motif" = "0x3, $3, $4, 0x0, 0x0" ] || fail "$2: Motif hints '$motif', expected functions $3, decorations $4"
    actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
    if [ "$5" = yes ]; then
        [[ $actions == *_NET_WM_ACTION_RESIZE* ]] || fail "$2: not resizable ($actions)"
    else
        [[ $actions != *_NET_WM_ACTION_RESIZE* ]] || fail "$2: resizable ($actions)"
        [[ $actions != *MAXIMIZE* ]] || fail "$2: the window manager offers maximise ($actions)"
    fi
    [ -n "$(xprop -id "$1" _NET_WM_ICON | head -c 40)" ] || fail "$2: no icon for the task list"
    read -r x y w _ < <(outer "$1")
    read -r _ _ ft _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    [ "$ft" -gt 0 ] && import -window root -crop "${w}x${ft}+${x}+${y}" "$out/icon-$2.png"
    echo "$2: hints as designed; $wm allows ${actions#*= }"
}
# ID NAME: the window's outer rectangle is centred on the 1024 x 768 screen.
centred() {
    local x y w h
    read -r x y w h _ < <(outer "$1")
    [ $((2 * x + w - 1024)) -ge -1 ] && [ $((2 * x + w - 1024)) -le 1 ] &&
        [ $((2 * y + h - 768)) -ge -1 ] && [ $((2 * y + h - 768)) -le 1 ] ||
        fail "$2 is not centred on the screen: ${w}x${h}+${x}+${y}"
}
# ID OWNER NAME: the window is transient for its owner.
ownedBy() {
    local owner
    owner=$(xprop -id "$1" WM_TRANSIENT_FOR | awk '{print $NF}')
    [ "$((owner))" -eq "$2" ] || fail "$3 is transient for '$owner', not for window $2"
}

# An accessibility bus of the test's own, as a desktop session starts it;
# Qt speaks to it whether or not a screen reader has said it is running.
accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 &
    timeout 20 bash -c 'until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; do sleep 0.05; done' ||
        fail "the accessibility bus did not start"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
# The level of SDL's disk capture ($SDL_DISKAUDIOFILE, 48 kHz float stereo)
# over its last 0.3 s, read with the sound tools ($tools).
tail_rms() {
    local frames
    frames=$(($(stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0) / 8))
    "$tools" rms "$SDL_DISKAUDIOFILE" "$(awk -v f="$frames" 'BEGIN { print f / 48000 - 0.3 }')" \
        "$(awk -v f="$frames" 'BEGIN { print f / 48000 }')" 2>/dev/null || echo 0
}
# sounding | silent: the capture's last 0.3 s become so within 20 s.
capture() {
    local test='r > 0.01'
    [ "$1" = silent ] && test='r < 0.0001'
    timeout 20 bash -c "$(declare -f tail_rms); tools='$tools' SDL_DISKAUDIOFILE='$SDL_DISKAUDIOFILE'
        until awk -v r=\"\$(tail_rms)\" 'BEGIN { exit !($test) }'; do sleep 0.1; done"
}

# ID: waits until the window manager has framed the window and it stays put
# (its outer rectangle the same in two looks 0.2 s apart, the program's own
# fitting done), so that what follows sees where it ends up; fails if it
# never settles.
settled() {
    local before now
    before=$(outer "$1") || return 1
    for _ in $(seq 100); do
        sleep 0.2
        now=$(outer "$1") || return 1
        [ "$now" = "$before" ] && return 0
        before=$now
    done
    echo "window $1 did not settle" >&2
    return 1
}

# FILE SECONDS: waits until SDL's disk driver has written that much more
# sound (48 kHz stereo floats) to the file than it holds now.
captures() {
    local want=$(($(stat -c %s "$1" 2>/dev/null || echo 0) + $2 * 48000 * 8)) _
    for _ in $(seq 600); do
        [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -ge "$want" ] && return 0
        sleep 0.1
    done
    return 1
}

# The window manager with its own package's settings.
wm=${YRNE_WM:-openbox}
case $wm in
openbox) XDG_CONFIG_DIRS=/etc/xdg openbox >"$work/wm.log" 2>&1 & ;;
# Xfce's, without its compositor and session manager (none runs here).
xfwm4) XDG_CONFIG_DIRS=/etc/xdg xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 & ;;
# GNOME's, on X11.
mutter) XDG_CONFIG_DIRS=/etc/xdg mutter --x11 --replace --sm-disable >"$work/wm.log" 2>&1 & ;;
none) ;;
*) fail "no window manager '$wm' for the tests" ;;
esac
# Ready once it says it can activate a window, which xdotool asks for, and
# has named itself on its check window, which it does once it manages
# windows; a loaded machine may take some seconds.
wm_ready() {
    local check
    [[ $(xprop -root _NET_SUPPORTED 2>/dev/null) == *_NET_ACTIVE_WINDOW* ]] &&
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}') &&
        [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q ' = '
}
[ "$wm" = none ] || timeout 60 bash -c "$(declare -f wm_ready); until wm_ready; do sleep 0.1; done" ||
    fail "$wm did not start on the display"

# ID NAME WIDTH HEIGHT [FRAME_HEIGHT]: the window's client area becomes the
# one its outer size WIDTH x HEIGHT leaves inside openbox's frame (1, 1, 20,
# 1; FRAME_HEIGHT 25 for a sizeable window, with its handle below) whatever
# frame this window manager draws: a thicker frame grows the outer rectangle
# instead. WIDTH "-": only the height is checked.
designed() {
    local fl fr ft fb ew eh client ref=${5:-21}
    outer "$1" >/dev/null || fail "$2 was never framed"
    read -r fl fr ft fb < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    ew=$(($3 - (fl + fr < 2 ? fl + fr : 2))) eh=$(($4 - (ft + fb < ref ? ft + fb : ref)))
    [ "$3" = - ] && ew='[0-9]*'
    client() { xwininfo -id "$1" | awk '/^  Width/{w=$2} /^  Height/{h=$2} END{print w"x"h}'; }
    timeout 10 bash -c "$(declare -f client); until [[ \$(client $1) == $ew'x'$eh ]]; do sleep 0.05; done" ||
        fail "$2 under $wm: client area $(client "$1"), expected ${ew}x${eh} (outer ${3}x${4} in openbox's frame)"
    echo "$2 under $wm: frame $fl,$fr,$ft,$fb, client $(client "$1"), outer $(outer "$1" | cut -d' ' -f3,4)"
}
