#!/usr/bin/env bash
# The small windows on a real X display with a window manager, as a person
# sees them: M minimises to the "Ico Menu" strip, one row of six picture
# buttons; the strip's F shows the path window; its M brings the main window
# back; D and F open the folder-and-file dialog, Esc closes it.
# usage: small_windows.sh YRNE_EXECUTABLE OUTPUT_DIR   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
out=$2
mkdir -p "$out"
. "$(dirname "$0")/session.sh"


"$yrne" >"$work/yrne.log" 2>&1 &
pid=$!
main=$(window 'ゆらね' "$pid") || fail "the main window did not appear"
settled "$main" || fail "the main window did not settle"

press "$main" m
strip=$(window 'Ico Menu' "$pid") || fail "M did not open the Ico Menu strip"
settled "$strip" || fail "the Ico Menu strip did not settle"
read -r _ _ w h client < <(outer "$strip")
echo "Ico Menu outer ${w}x${h}, client height $client"
[ "$w" -eq 148 ] && [ "$h" -eq 48 ] || fail "Ico Menu is ${w}x${h}, expected 148x48 (2220 x 720 twips)"
# The row is 22 px high; the hidden button stands 40 px down (600 twips).
[ "$client" -lt 40 ] || fail "the client area is $client px high: the hidden button shows"
import -window root "$out/ico-menu.png"
import -window "$strip" "$work/strip.png"
colours=$(convert "$work/strip.png" -unique-colors txt:- | tr 'a-f' 'A-F')
for c in '#0000FF' '#FFFF00' '#008000'; do
    grep -q "$c" <<<"$colours" || fail "the strip does not show its pictures (no $c)"
done
xprop -id "$main" WM_STATE | grep -q Iconic || fail "the main window is not minimised beside the strip"

press "$strip" f
path=$(window '現在再生中のファイル' "$pid") || fail "the strip's F did not show the path window"
settled "$path" || fail "the path window did not settle"
import -window root "$out/now-playing.png"

press "$strip" m
waitGone 'Ico Menu' || fail "the strip's M did not close it"
waitGone '現在再生中のファイル' || fail "the strip's M did not close the path window"
main=$(window 'ゆらね' "$pid") || fail "the strip's M did not bring the main window back"
settled "$main" || fail "the main window did not settle"

for key in d f; do
    press "$main" "$key"
    dialog=$(window 'ﾌｧｲﾙ名を入力してください' "$pid") || fail "$key did not open the folder-and-file dialog"
    settled "$dialog" || fail "the folder-and-file dialog did not settle"
    import -window root "$out/dir-file-$key.png"
    press "$dialog" Escape
    waitGone 'ﾌｧｲﾙ名を入力してください' || fail "Esc did not close the folder-and-file dialog"
done

press "$main" x
timeout 10 tail --pid="$pid" -f /dev/null || fail "the program did not end on X"
echo "PASS: Ico Menu strip, path window, folder-and-file dialog"
