#!/usr/bin/env bash
# The setup dialog on a real X display with a window manager: key E puts it
# in place of the main window, its right and bottom edges on the main
# window's; a screenshot of every tab; Esc and the window manager's close do
# nothing; ｷｬﾝｾﾙ brings the main window back.
# usage: setup_dialog.sh YRNE_EXECUTABLE OUTPUT_DIR   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
out=$2
mkdir -p "$out"
. "$(dirname "$0")/session.sh"

visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
key() { xdotool windowactivate --sync "$1" key "$2" 2>/dev/null || xdotool key "$2"; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

"$yrne" >"$work/yrne.log" 2>&1 &
yrne_pid=$!
main=$(window 'ゆらね') || fail "the main window did not appear"
settled "$main" || fail "the main window did not settle"
read -r mx my mw mh _ < <(outer "$main")

key "$main" e
setup=$(window 'YRNEの設定') || fail "key E did not show the setup dialog"
settled "$setup" || fail "the setup dialog did not settle"
visible 'ゆらね' && fail "the main window is still shown beside the setup dialog"
read -r sx sy sw sh _ < <(outer "$setup")
echo "main ${mw}x${mh} at ${mx},${my}; setup ${sw}x${sh} at ${sx},${sy}"
[ "$sw" -eq 349 ] && [ "$sh" -eq 205 ] || fail "setup outer size ${sw}x${sh}, expected 349x205 (5235 x 3075 twips)"
dr=$((sx + sw - mx - mw)); db=$((sy + sh - my - mh))
[ "${dr#-}" -le 1 ] && [ "${db#-}" -le 1 ] ||
    fail "setup's right and bottom edges are ${dr},${db} px from the main window's"

# Every tab, from the first shown (ﾌｧｲﾙ); the strip runs along the bottom
# of the tab control (4,4 px in the client area, 334 x 139 px).
import -window root "$out/setup-tab1.png"
for tab in 0 2 3 4; do
    click "$setup" $((4 + 334 * (2 * tab + 1) / 10)) 134
    sleep 0.3
    import -window root "$out/setup-tab$tab.png"
done

# Esc and the window manager's close (Alt+F4 in openbox) do nothing.
key "$setup" Escape
key "$setup" alt+F4
sleep 1
visible 'YRNEの設定' || fail "Esc or the window manager's close closed the setup dialog"

# OK and 更新 do nothing either; ｷｬﾝｾﾙ is the way back.
click "$setup" 60 164
click "$setup" 284 164
sleep 0.5
visible 'YRNEの設定' || fail "OK or 更新 closed the setup dialog"
click "$setup" 172 164
timeout 10 bash -c "while xdotool search --onlyvisible --name '^YRNEの設定\$' >/dev/null 2>&1; do sleep 0.1; done" ||
    fail "ｷｬﾝｾﾙ did not close the setup dialog"
main=$(window 'ゆらね') || fail "ｷｬﾝｾﾙ did not bring the main window back"

key "$main" x
timeout 10 tail --pid="$yrne_pid" -f /dev/null || fail "the program did not end on X"
echo "PASS: setup dialog in place of the main window, its tabs, the one way back"
