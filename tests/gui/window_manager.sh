#!/usr/bin/env bash
# The windows under a real window manager (openbox): each window's title-bar
# boxes and commands reach it as the window's design has them; a modal
# window belongs to the window the user was in; a command the window has no
# box for (minimising a dialog) is undone at once, so the program still
# takes input; the main window comes back normal from the setup dialog after
# a restore from the task bar; the placement's error box is seen above the
# splash. Screenshots of every window's icon in the task switcher's place:
# the title bars, the help viewer's too.
# usage: window_manager.sh YRNE WM_REQUEST OUTPUT_DIR   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
request=$2
out=$3
mkdir -p "$out"
. "$(dirname "$0")/session.sh"

"$yrne" >"$work/yrne.log" 2>&1 &
pid=$!
main=$(window ゆらね "$pid") || fail "no main window"
settled "$main" || fail "window main did not settle"
hints "$main" main 0xc 0x3a no
# The main window has no close box: a close request from the task bar does
# nothing.
"$request" close "$main"
sleep 0.5
becomesNormal "$main" 1 || fail "a close request closed the main window"

# The help viewer, a program of its own, gives the same icon.
press "$main" c
help=$(window 'ゆらねヘルプ') || fail "C opened no help viewer"
settled "$help" || fail "window help did not settle"
[ -n "$(xprop -id "$help" _NET_WM_ICON | head -c 40)" ] || fail "help viewer: no icon for the task list"
read -r x y w _ < <(outer "$help")
import -window root -crop "${w}x24+${x}+${y}" "$out/icon-help-viewer.png"
kill "$(xdotool getwindowpid "$help")"

press "$main" a
about=$(window 'Version 情報' "$pid") || fail "A did not open the version box"
settled "$about" || fail "window about did not settle"
hints "$about" version-box 0x4 0x1a no
ownedBy "$about" "$main" "the version box"
centred "$about" "the version box"
press "$about" Escape
waitGone 'Version 情報' || fail "Esc did not close the version box"

press "$main" d
dialog=$(window 'ﾌｧｲﾙ名を入力してください' "$pid") || fail "D did not open the folder-and-file dialog"
settled "$dialog" || fail "window dialog did not settle"
hints "$dialog" dir-file 0x4 0xa no
ownedBy "$dialog" "$main" "the folder-and-file dialog"
centred "$dialog" "the folder-and-file dialog"
# Minimised by the window manager (openbox offers it on every window), it
# comes straight back, and the program still takes its keys.
xdotool windowminimize "$dialog"
becomesNormal "$dialog" 1 || fail "the minimised folder-and-file dialog was not restored ($(state "$dialog"))"
press "$dialog" Escape
waitGone 'ﾌｧｲﾙ名を入力してください' || fail "Esc did not close the restored dialog"
becomesNormal "$main" 2 || fail "the main window is $(state "$main") after the dialog"

press "$main" e
setup=$(window 'YRNEの設定' "$pid") || fail "E did not open the setup dialog"
settled "$setup" || fail "window setup did not settle"
hints "$setup" setup 0x4 0x1a no
# ｷｬﾝｾﾙ stays the only way out: minimise and close requests do nothing.
xdotool windowminimize "$setup"
becomesNormal "$setup" 1 || fail "the minimised setup dialog was not restored ($(state "$setup"))"
"$request" close "$setup"
sleep 0.5
becomesNormal "$setup" 1 || fail "a close request closed the setup dialog"
# ｷｬﾝｾﾙ: the second button of the row, 2280 twips down.
xdotool mousemove --window "$setup" 172 164 click 1
waitGone 'YRNEの設定' || fail "ｷｬﾝｾﾙ did not close the setup dialog"
main=$(window ゆらね "$pid") || fail "ｷｬﾝｾﾙ did not bring the main window back"

# M, then a restore from the task bar, then E and ｷｬﾝｾﾙ: the main window
# comes back mapped and normal.
press "$main" m
strip=$(window 'Ico Menu' "$pid") || fail "M did not open the strip"
settled "$strip" || fail "window strip did not settle"
hints "$strip" ico-menu 0x4 0x1a no
press "$strip" f
path=$(window '現在再生中のファイル' "$pid") || fail "the strip's F did not show the path window"
settled "$path" || fail "window path did not settle"
hints "$path" now-playing 0x6 0x1e yes
# Resizable but with no maximise box: a maximise request is undone.
"$request" maximize "$path"
sleep 0.5
timeout 2 bash -c "while xprop -id $path _NET_WM_STATE | grep -q MAXIMIZED; do sleep 0.05; done" ||
    fail "the now-playing window stayed maximised"
# The strip's O: the open dialog belongs to the strip; restoring the main
# window from the task bar closes the strip, and the dialog passes to the
# main window.
press "$strip" o
open=$(window "$openTitle" "$pid") || fail "the strip's O opened no open dialog"
settled "$open" || fail "window open did not settle"
ownedBy "$open" "$strip" "the open dialog"
xdotool windowactivate "$main"
becomesNormal "$main" 2 || fail "the task bar's restore left the main window $(state "$main")"
waitGone 'Ico Menu' || fail "the strip stayed after the restore"
sleep 0.3
ownedBy "$open" "$main" "the open dialog, once the strip is gone,"
press "$open" Escape
waitGone "$openTitle" || fail "Esc did not close the open dialog"
press "$main" e
setup=$(window 'YRNEの設定' "$pid") || fail "E did not open the setup dialog after the restore"
settled "$setup" || fail "window setup did not settle"
xdotool mousemove --window "$setup" 172 164 click 1
waitGone 'YRNEの設定' || fail "ｷｬﾝｾﾙ did not close the setup dialog after the restore"
becomesNormal "$main" 2 || fail "after M, a restore, E and ｷｬﾝｾﾙ the main window is $(state "$main")"
import -window root "$out/main-window.png"
press "$main" x
timeout 10 tail --pid="$pid" -f /dev/null || fail "the program did not end on X"

# A place that is no number for this screen: the error box comes while the
# splash is up, and is seen above it.
printf '[Position]\nMainLeft=1E+39\n' >"$XDG_CONFIG_HOME/YRNE/YRNE.ini"
"$yrne" >"$work/yrne.log" 2>&1 &
pid=$!
box=$(window エラー "$pid") || fail "no error box for MainLeft=1E+39"
settled "$box" || fail "window box did not settle"
# The root's children, top first: the box's frame lies above the splash.
root=$(xwininfo -root | awk '/Window id/{print $4}')
frame=$box
while parent=$(xwininfo -id "$frame" -tree | awk '/Parent window id/{print $4}') &&
    [ "$((parent))" -ne "$((root))" ]; do
    frame=$parent
done
stack=$(xwininfo -root -children | awk '/^     0x/{print $1}')
splash=$(xwininfo -root -children | awk '/ 375x249\+/{print $1; exit}')
[ -n "$splash" ] || fail "the splash is not up beside the error box"
below=$(grep -n "^$splash\$" <<<"$stack" | cut -d: -f1)
above=$(grep -n "^$(printf '0x%x' "$((frame))")\$" <<<"$stack" | cut -d: -f1)
[ -n "$above" ] && [ "$above" -lt "$below" ] || fail "the error box lies under the splash"
import -window root "$out/error-box-over-splash.png"
press "$box" Return
waitGone エラー || fail "Enter did not close the error box"
main=$(window ゆらね "$pid") || fail "no main window after the error box"
press "$main" x
timeout 10 tail --pid="$pid" -f /dev/null || fail "the program did not end on X"
echo "PASS: hints, owners, a minimised dialog restored, normal after a restore, the error box above the splash"
