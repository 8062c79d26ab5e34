#!/usr/bin/env bash
# The program on a real X display with a window manager, as a person sees it:
# the main window's outer rectangle and place, a screenshot, a second copy
# refused, and the X key ending the program.
# usage: main_window.sh YRNE_EXECUTABLE OUTPUT_DIR   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
out=$2
mkdir -p "$out"
. "$(dirname "$0")/session.sh"

"$yrne" >"$work/first.log" 2>&1 &
first=$!
id=$(window ゆらね "$first") ||
    fail "the main window did not appear"
settled "$id" || fail "the main window did not settle"

read -r ox oy ow oh _ < <(outer "$id")
read -r sw sh < <(xwininfo -root | awk '/^  Width/{w=$2} /^  Height/{h=$2} END{print w, h}')
echo "outer ${ow}x${oh} at ${ox},${oy} on ${sw}x${sh}"
[ "$ow" -eq 346 ] && [ "$oh" -eq 177 ] || fail "outer size ${ow}x${oh}, expected 346x177 (5190 x 2660 twips)"
ex=$(((sw - 346) / 2)); ey=$(((sh - 177) / 2))
[ $((ox - ex)) -ge -1 ] && [ $((ox - ex)) -le 1 ] && [ $((oy - ey)) -ge -1 ] && [ $((oy - ey)) -le 1 ] ||
    fail "placed at ${ox},${oy}, expected centred at ${ex},${ey}"
import -window root "$out/main-window.png"

# A second copy shows its two notices, one after the other, and ends.
"$yrne" >"$work/second.log" 2>&1 &
second=$!
for notice in 1 2; do
    # (xdotool's --pid also matches the first copy's window: leave that out)
    box=$(timeout 20 bash -c "until w=\$(xdotool search --onlyvisible --name '^ゆらね\$' 2>/dev/null | grep -vx $id | head -1); [ -n \"\$w\" ]; do sleep 0.1; done; echo \$w") ||
        fail "notice $notice of the second copy did not appear"
    [ "$notice" -eq 1 ] && import -window root "$out/second-copy.png"
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
    # The next notice is looked for once this one has gone.
    timeout 10 bash -c "while xwininfo -id $box 2>/dev/null | grep -q IsViewable; do sleep 0.1; done" ||
        fail "notice $notice of the second copy did not close on Return"
done
timeout 10 tail --pid="$second" -f /dev/null || fail "the second copy did not end"
kill -0 "$first" 2>/dev/null || fail "the first copy ended with the second"

# The window manager's close (Alt+F4 in openbox) is refused: the window has
# no Close item.
xdotool windowactivate --sync "$id" key alt+F4 2>/dev/null || xdotool key alt+F4
sleep 1
kill -0 "$first" 2>/dev/null && xdotool search --onlyvisible --name '^ゆらね$' | grep -qx "$id" ||
    fail "the window manager's close request closed the main window"

# X ends the program.
xdotool windowactivate --sync "$id" key x 2>/dev/null || xdotool key x
timeout 10 tail --pid="$first" -f /dev/null || fail "the program did not end on X"
echo "PASS: main window, second copy, close refused, exit"
