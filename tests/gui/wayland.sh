#!/usr/bin/env bash
# The program in a Wayland session, on a compositor of its own (weston,
# headless, 1024 x 768). With XWayland it runs through it as on X11: the
# main window where its stored place says, its design whole. Without
# XWayland it runs natively: the compositor places the windows; each
# window's client area is still its design, and the program is read through
# AT-SPI, plays, and ends on SIGTERM.
# usage: wayland.sh YRNE SOUND_TOOLS SOUNDFONT   (with YRNE_WM=none)
set -euo pipefail
yrne=$1
tools=$2
export YRNE_SOUNDFONT=$3
on_exit() { [ -n "${compositor:-}" ] && kill "$compositor" 2>/dev/null; }
. "$(dirname "$0")/session.sh"
reader=$(dirname "$0")/accessible.py
"$tools" make "$work"
unset DISPLAY WAYLAND_DISPLAY

# [weston option...]: starts the compositor on a socket of its own.
compose() {
    weston --backend=headless-backend.so --width=1024 --height=768 --idle-time=0 \
        --socket=yrne-test "$@" >"$work/weston.log" 2>&1 &
    compositor=$!
    timeout 20 bash -c "until [ -S '$XDG_RUNTIME_DIR/yrne-test' ]; do sleep 0.05; done" ||
        fail "weston did not start"
}
stop() {
    kill -TERM "$pid"
    timeout 10 tail --pid="$pid" -f /dev/null || fail "$1: the program did not end on SIGTERM"
    wait "$pid" || fail "$1: the program ended with code $? on SIGTERM"
    kill "$compositor" && wait "$compositor" 2>/dev/null || true
    compositor=
}

# Through XWayland: the stored place (100, 100) is where the frame starts.
compose --xwayland
display=$(timeout 20 bash -c "until grep -o 'xserver listening on display :[0-9]*' '$work/weston.log'; do sleep 0.05; done" | grep -o ':[0-9]*$') ||
    fail "weston started no XWayland"
printf '[Position]\nMainLeft=1500\nMainTop=1500\n' >"$XDG_CONFIG_HOME/YRNE/YRNE.ini"
DISPLAY=$display WAYLAND_DISPLAY=yrne-test "$yrne" >"$work/xwayland.log" 2>&1 &
pid=$!
main=$(DISPLAY=$display window ゆらね "$pid") || fail "no main window through XWayland"
client() {
    DISPLAY=$display xwininfo -id "$main" |
        awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /^  Width/{w=$2} /^  Height/{h=$2} END{print x, y, w, h}'
}
# Its frame starts at 100, 100 once weston has placed it: the client lies
# within the border and the title bar from there.
placed() { read -r x y _ _ < <(client) && [ "$x" -ge 100 ] && [ "$x" -le 110 ] && [ "$y" -ge 100 ] && [ "$y" -le 140 ]; }
for _ in $(seq 100); do placed && break; sleep 0.1; done
read -r x y w h < <(client)
echo "through XWayland: the main window's client ${w}x${h} at $x,$y"
# weston's frame says nothing of its size (no _NET_FRAME_EXTENTS): the
# client takes the whole outer size, the design and more.
[ "$w" -eq 346 ] && [ "$h" -eq 177 ] || fail "through XWayland the client is ${w}x${h}, not 346x177"
placed ||
    fail "through XWayland the main window is at $x,$y, not framed from 100,100"
stop XWayland

# Natively, read through AT-SPI on an accessibility bus of its own.
rm "$XDG_CONFIG_HOME/YRNE/YRNE.ini"
compose
accessibility_bus
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/sound.raw
printf '[MusicFile]\nPlayFile=%s\n' "$work/tone.wav" >"$XDG_CONFIG_HOME/YRNE/YRNE.ini"
WAYLAND_DISPLAY=yrne-test "$yrne" >"$work/native.log" 2>&1 &
pid=$!
size=$("$reader" size ゆらね) || fail "no main window natively"
echo "natively: the main window's client $size"
[ "$size" = 344x156 ] || fail "natively the main window's client is $size, not 344x156"
"$reader" press ゆらね 再生 || fail "再生 could not be pressed natively"
timeout 20 bash -c "until [ \$(stat -c %s '$SDL_DISKAUDIOFILE' 2>/dev/null || echo 0) -gt 96000 ]; do sleep 0.1; done" ||
    fail "natively 再生 played nothing"
"$tools" rms "$SDL_DISKAUDIOFILE" 0 1 | awk '{ exit !($1 > 0.01) }' || fail "natively the first second is silent"
"$reader" press ゆらね ﾊﾞｰｼﾞｮﾝ || fail "ﾊﾞｰｼﾞｮﾝ could not be pressed natively"
size=$("$reader" size 'Version 情報') || fail "no version box natively"
echo "natively: the version box's client $size"
[ "$size" = 236x92 ] || fail "natively the version box's client is $size, not 236x92"
stop natively
echo "PASS: through XWayland placed as on X11; natively every design whole, read, played and ended"
