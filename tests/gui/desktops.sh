#!/usr/bin/env bash
# Every window under one window manager (YRNE_WM), as a new user of that
# desktop sees it: its title, a client area never cut by the frame (the one
# openbox's thin frame leaves, whatever this manager draws), its place
# (centred, or beside the main window), the title-bar boxes the design has
# and no maximise where it has none, minimise and restore, and SIGTERM with
# a box open. Screenshots of every window go to OUTPUT_DIR/WM.
# usage: desktops.sh YRNE OUTPUT_DIR   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
. "$(dirname "$0")/session.sh"
out=$2/$wm
mkdir -p "$out"

# ID NAME: a screenshot of the window with its frame, taken from the frame
# window itself: a compositing manager (mutter) leaves the root window's
# picture stale.
shot() {
    local frame=$1 parent root
    root=$(xwininfo -root | awk '/Window id/{print $4}')
    while parent=$(xwininfo -id "$frame" -tree | awk '/Parent window id/{print $4}') &&
        [ "$((parent))" -ne "$((root))" ]; do
        frame=$parent
    done
    import -window "$frame" "$out/$2.png"
}
"$yrne" >"$work/yrne.log" 2>&1 &
pid=$!
main=$(window ゆらね "$pid") || fail "no main window"
# 5190 x 2660 twips: 346 x 177 in openbox's frame.
designed "$main" main 346 177
centred "$main" "the main window"
hints "$main" main 0xc 0x3a no
shot "$main" main-window

press "$main" a
about=$(window 'Version 情報' "$pid") || fail "A did not open the version box"
designed "$about" version-box 238 113
centred "$about" "the version box"
ownedBy "$about" "$main" "the version box"
hints "$about" version-box 0x4 0x1a no
shot "$about" version-box
press "$about" Escape
waitGone 'Version 情報' || fail "Esc did not close the version box"

press "$main" d
dialog=$(window 'ﾌｧｲﾙ名を入力してください' "$pid") || fail "D did not open the folder-and-file dialog"
designed "$dialog" dir-file 392 107
centred "$dialog" "the folder-and-file dialog"
hints "$dialog" dir-file 0x4 0xa no
shot "$dialog" dir-file
# Minimised by the window manager, it comes straight back and takes keys.
xdotool windowminimize "$dialog"
becomesNormal "$dialog" 2 || fail "the minimised folder-and-file dialog was not restored ($(state "$dialog"))"
press "$dialog" Escape
waitGone 'ﾌｧｲﾙ名を入力してください' || fail "Esc did not close the restored dialog"
becomesNormal "$main" 2 || fail "the main window is $(state "$main") after the dialog"

# The setup dialog: its right and bottom edges on the main window's.
read -r mx my mw mh _ < <(outer "$main")
press "$main" e
setup=$(window 'YRNEの設定' "$pid") || fail "E did not open the setup dialog"
designed "$setup" setup 349 205
read -r sx sy sw sh _ < <(outer "$setup")
# (within a pixel: each place is rounded from twips on its own)
[ $((sx + sw - mx - mw)) -ge -1 ] && [ $((sx + sw - mx - mw)) -le 1 ] &&
    [ $((sy + sh - my - mh)) -ge -1 ] && [ $((sy + sh - my - mh)) -le 1 ] ||
    fail "the setup dialog ${sw}x${sh}+${sx}+${sy} does not end where the main window ${mw}x${mh}+${mx}+${my} does"
hints "$setup" setup 0x4 0x1a no
shot "$setup" setup
xdotool windowminimize "$setup"
becomesNormal "$setup" 2 || fail "the minimised setup dialog was not restored ($(state "$setup"))"
# ｷｬﾝｾﾙ, once the restored dialog is active again: the second button of
# the row, 2280 twips down.
xdotool windowactivate --sync "$setup" 2>/dev/null || true
xdotool mousemove --window "$setup" 172 164 click 1
waitGone 'YRNEの設定' || fail "ｷｬﾝｾﾙ did not close the setup dialog"
main=$(window ゆらね "$pid") || fail "ｷｬﾝｾﾙ did not bring the main window back"
becomesNormal "$main" 2 || fail "the main window is $(state "$main") after ｷｬﾝｾﾙ"

press "$main" m
strip=$(window 'Ico Menu' "$pid") || fail "M did not open the strip"
designed "$strip" strip 148 48
hints "$strip" ico-menu 0x4 0x1a no
shot "$strip" ico-menu
press "$strip" f
path=$(window '現在再生中のファイル' "$pid") || fail "the strip's F did not show the now-playing window"
# 780 twips high: 52 in openbox's frame; its width follows the path.
designed "$path" now-playing - 52 25
hints "$path" now-playing 0x6 0x1e yes
shot "$path" now-playing
# The task bar's restore of the main window closes the strip.
xdotool windowactivate "$main"
becomesNormal "$main" 2 || fail "the task bar's restore left the main window $(state "$main")"
waitGone 'Ico Menu' || fail "the strip stayed after the restore"

# A message box: a second copy's first notice, its text whole inside it.
"$yrne" >"$work/second.log" 2>&1 &
second=$!
# (xdotool's --pid also matches the first copy's window: leave that out)
box=$(timeout 20 bash -c "until w=\$(xdotool search --onlyvisible --name '^ゆらね\$' 2>/dev/null | grep -vx $main | head -1); [ -n \"\$w\" ]; do sleep 0.1; done; echo \$w") ||
    fail "the second copy's notice did not appear"
outer "$box" >/dev/null || fail "the notice was never framed"
shot "$box" message-box
kill -TERM "$second"
timeout 10 tail --pid="$second" -f /dev/null || fail "the second copy did not end on SIGTERM"

# SIGTERM with the version box open ends the program at once, cleanly.
press "$main" a
window 'Version 情報' "$pid" >/dev/null || fail "A did not open the version box"
kill -TERM "$pid"
timeout 10 tail --pid="$pid" -f /dev/null || fail "the program did not end on SIGTERM with the version box open"
wait "$pid" || fail "the program ended with code $? on SIGTERM"
echo "PASS: under $wm every window whole, placed, with its boxes; minimise, restore and SIGTERM"
