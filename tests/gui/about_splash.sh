#!/usr/bin/env bash
# The splash screen and the version box on a real X display with a window
# manager: the splash is painted before the main window appears and is gone
# when it does; key A opens "Version 情報", Esc closes it; screenshots of both.
# usage: about_splash.sh YRNE_EXECUTABLE WINDOW_LOG OUTPUT_DIR   (on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
window_log=$2
out=$3
mkdir -p "$out"
on_exit() { kill -CONT $(cat "$work/pid" 2>/dev/null) 2>/dev/null; }
. "$(dirname "$0")/session.sh"
log=$work/windows.log
await() { # pattern in the window log
    timeout 20 bash -c "until grep -qE '$1' '$log'; do sleep 0.05; done" || fail "no '$1' in the window log"
}

# The splash is 5625 x 3735 twips with no frame: 375 x 249 pixels. It is held
# still the moment it is painted, so that it can be looked at.
"$window_log" --freeze-on-paint 375x249 --timeout 100 -- "$yrne" >"$log" 2>&1 &
await '^frozen '
awk '/^frozen/{print $2}' "$log" >"$work/pid"
import -window root "$out/splash.png"
kill -CONT "$(cat "$work/pid")"
await ' paint .* ゆらね$'

splash=$(awk '$2 == "paint" && $4 == "375x249" {print NR; exit}' "$log")
gone=$(awk '$2 == "unmap" && $4 == "375x249" {print NR; exit}' "$log")
main=$(awk '$2 == "map" && $NF == "ゆらね" {print NR; exit}' "$log")
[ -n "$splash" ] && [ -n "$gone" ] && [ -n "$main" ] || fail "splash painted, splash gone, main window shown: not all seen"
[ "$splash" -lt "$gone" ] && [ "$gone" -lt "$main" ] ||
    fail "expected the splash painted, then gone, then the main window shown"

id=$(xdotool search --onlyvisible --name '^ゆらね$' | head -1)
settled "$id" || fail "the main window did not settle"
xdotool windowactivate --sync "$id" key a 2>/dev/null || xdotool key a
box=$(timeout 20 bash -c "until w=\$(xdotool search --onlyvisible --name '^Version 情報\$' 2>/dev/null | head -1); [ -n \"\$w\" ]; do sleep 0.1; done; echo \$w") ||
    fail "key A did not show the version box"
# Its outer size is the client's 232 x 88 pixels (3480 x 1320 twips) in the
# classic frame: 3-pixel borders and a 19-pixel caption.
settled "$box" || fail "the version box did not settle"
read -r _ _ ow oh _ < <(outer "$box")
[ "$ow" -eq 238 ] && [ "$oh" -eq 113 ] || fail "version box outer ${ow}x${oh}, expected 238x113"
import -window root "$out/version-box.png"

xdotool windowactivate --sync "$box" key Escape 2>/dev/null || xdotool key Escape
timeout 10 bash -c "while xdotool search --onlyvisible --name '^Version 情報\$' >/dev/null 2>&1; do sleep 0.1; done" ||
    fail "Esc did not close the version box"

xdotool windowactivate --sync "$id" key x 2>/dev/null || xdotool key x
wait %2 || fail "the program did not end cleanly on X"
echo "PASS: splash before the main window, version box on A, closed by Esc"
