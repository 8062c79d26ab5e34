#!/usr/bin/env bash
# Settings a person may get wrong, on a real X display with openbox: each
# start shows a usable main window of the right size on the screen, with
# no message, and a long Japanese path shows whole in the labels (96 DPI,
# and 144 DPI unscaled). Leaves a screenshot of each case.
# usage: settings_cases.sh YRNE_EXECUTABLE OUTPUT_DIR   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
out=$2
mkdir -p "$out"
. "$(dirname "$0")/session.sh"
ini=$XDG_CONFIG_HOME/YRNE/YRNE.ini
read -r sw sh < <(xwininfo -root | awk '/^  Width/{w=$2} /^  Height/{h=$2} END{print w, h}')
path='/home/ユーザー/音楽/夜の曲/夜の曲.mid'

status=0
# name, settings, pixels per inch, expected outer size, where: centre or inside
check() {
    local name=$1 settings=$2 dpi=$3 ew=$4 eh=$5 where=$6
    rm -f "$ini"
    case $settings in
    fifo) mkfifo "$ini" ;;
    zero) ln -s /dev/zero "$ini" ;;
    *) printf '%b' "$settings" >"$ini" ;;
    esac
    local env=()
    [ "$dpi" -ne 96 ] && env=(QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI="$dpi")
    env "${env[@]}" "$yrne" >"$work/$name.log" 2>&1 &
    local pid=$!
    local id
    id=$(window ゆらね "$pid") ||
        { echo "FAIL: $name: no main window"; cat "$work/$name.log"; kill $pid; status=1; return; }
    settled "$id" || { echo "FAIL: $name: the main window did not settle"; status=1; }
    local ox oy ow oh
    read -r ox oy ow oh _ < <(outer "$id")
    local windows
    windows=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | wc -l)
    import -window root "$out/settings-$name.png"
    echo "$name: outer ${ow}x${oh} at ${ox},${oy}; $(grep -c . "$work/$name.log" || true) line(s) on stderr"
    [ "$ow" -eq "$ew" ] && [ "$oh" -eq "$eh" ] || { echo "FAIL: $name: expected ${ew}x${eh}"; status=1; }
    [ "$windows" -eq 1 ] || { echo "FAIL: $name: $windows windows (a message?)"; status=1; }
    if [ "$where" = centre ]; then
        local ex=$(((sw - ew) / 2)) ey=$(((sh - eh) / 2))
        [ $((ox - ex)) -ge -1 ] && [ $((ox - ex)) -le 1 ] && [ $((oy - ey)) -ge -1 ] && [ $((oy - ey)) -le 1 ] ||
            { echo "FAIL: $name: expected centred at $ex,$ey"; status=1; }
    else
        [ "$ox" -ge 0 ] && [ "$oy" -ge 0 ] && [ $((ox + ow)) -le "$sw" ] && [ $((oy + oh)) -le "$sh" ] ||
            { echo "FAIL: $name: not wholly on the ${sw}x${sh} screen"; status=1; }
    fi
    xdotool windowactivate --sync "$id" key x 2>/dev/null || xdotool key x
    timeout 10 tail --pid="$pid" -f /dev/null || { echo "FAIL: $name: did not end on X"; kill $pid; status=1; }
}

check long-path-96dpi "[MusicFile]\nPlayFile=$path\n" 96 346 177 centre
check long-path-144dpi "[MusicFile]\nPlayFile=$path\n" 144 519 266 centre
check huge-size '[Position]\nMainWith=1e9\nMainHeight=1e9\n' 96 346 177 centre
check tiny-size '[Position]\nMainWith=1e-30\nMainHeight=1e-30\n' 96 346 177 centre
check far-place '[Position]\nMainLeft=1e30\nMainTop=1e30\n' 96 346 177 inside
check words-for-places '[Position]\nMainLeft=nan\nMainTop=inf\n' 96 346 177 centre
check fifo-settings fifo 96 346 177 centre
check dev-zero-settings zero 96 346 177 centre
[ "$status" -eq 0 ] && echo "PASS: settings cases"
exit "$status"
