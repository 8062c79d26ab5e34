#!/usr/bin/env bash
# ﾍﾙﾌﾟ on a real X display with a window manager: key C opens the help
# viewer on the contents of YRNE.HLP beside the main window (below it, in
# the top-left corner, where the room is), a second C brings the same viewer
# to the front instead of a second one, and the program goes on meanwhile.
# usage: help.sh YRNE_EXECUTABLE OUTPUT_DIR   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
out=$2
mkdir -p "$out"
on_exit() { [ -n "${viewer:-}" ] && kill "$viewer" 2>/dev/null; }
. "$(dirname "$0")/session.sh"

printf '[Position]\nMainLeft=0\nMainTop=0\n' >"$XDG_CONFIG_HOME/YRNE/YRNE.ini"
"$yrne" >"$work/yrne.log" 2>&1 &
main=$(window ゆらね) || fail "the main window did not appear"
settled "$main" || fail "window main did not settle"
read -r mx my mw mh _ < <(outer "$main")

xdotool windowactivate --sync "$main" key c 2>/dev/null || xdotool key c
help=$(window 'ゆらねヘルプ') || fail "key C opened no help viewer"
viewer=$(xdotool getwindowpid "$help")
read -r hx hy _ _ _ < <(outer "$help")
[ "$hx" -eq "$mx" ] && [ "$hy" -eq $((my + mh)) ] ||
    fail "the viewer opened at $hx,$hy, not below the main window at $mx,$((my + mh))"
sleep 1
import -window root "$out/help-viewer.png"

# Back to the main window, C again: the one viewer comes to the front.
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
xdotool windowactivate --sync "$main" key c 2>/dev/null || xdotool key c
sleep 1.5
[ "$(xdotool search --onlyvisible --name '^ゆらねヘルプ$' | wc -l)" -eq 1 ] ||
    fail "a second C opened a second viewer"
[ "$(xdotool getactivewindow)" = "$help" ] || fail "a second C did not bring the viewer to the front"
import -window root "$out/help-again.png"

# The program goes on; X ends it, and the viewer stays with the user.
xdotool windowactivate --sync "$main" key x 2>/dev/null || xdotool key x
timeout 10 bash -c "while xdotool search --onlyvisible --name '^ゆらね\$' >/dev/null 2>&1; do sleep 0.1; done" ||
    fail "the program did not end on X"
kill -0 "$viewer" || fail "the viewer ended with the program"
echo "PASS: help viewer opened on C, brought to the front on a second C"
