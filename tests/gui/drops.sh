#!/usr/bin/env bash
# Files dropped on the program from another program through a real XDND
# drag, as from a file manager: onto the main window, and onto the "Ico
# Menu" strip. Each drop makes the file current and plays it; the strip
# stays up throughout the drag and after it. A source that frees its data
# as soon as it has sent the drop still has its file taken.
# usage: drops.sh YRNE DRAG_SOURCE SOUND_TOOLS SOUNDFONT   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
source_program=$2
tools=$3
export YRNE_SOUNDFONT=$4
SDL_AUDIODRIVER=disk
on_exit() { [ -n "${watch:-}" ] && kill "$watch" 2>/dev/null; }
. "$(dirname "$0")/session.sh"
reader=$(dirname "$0")/accessible.py
"$tools" make "$work"
printf '[MusicFile]\nPlayFile=%s\n' "$work/tone.wav" >"$XDG_CONFIG_HOME/YRNE/YRNE.ini"
export SDL_DISKAUDIOFILE=$work/sound.raw
# The file shown is read through AT-SPI.
accessibility_bus

# FILE ID [SOURCE_OPTION]: drags the file from the source program onto the window's middle,
# in steps as a hand does, and drops it there; the source says it was taken.
drag() {
    local x y w h
    "$source_program" ${3:-} "$1" >"$work/source.log" 2>&1 &
    local src=$!
    local sw
    sw=$(window 'drag source' "$src") || fail "the drag source did not appear"
    read -r x y w h _ < <(outer "$2")
    xdotool mousemove --window "$sw" 60 40 mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((60 + (x + w / 2 - 60) * step / 8)) $((40 + (y + h / 2 - 40) * step / 8))
        sleep 0.05 # a hand's pace: each step is one XDND position message
    done
    xdotool mouseup 1
    timeout 10 bash -c "until grep -q '^dropped ' '$work/source.log'; do sleep 0.05; done" ||
        fail "the drag never ended"
    grep -q '^dropped copy' "$work/source.log" || fail "the drop of $1 was refused ($(cat "$work/source.log"))"
    kill "$src"
}

"$yrne" >"$work/yrne.log" 2>&1 &
pid=$!
main=$(window ゆらね "$pid") || fail "no main window"
"$reader" shows ﾌｧｲﾙ名 tone.wav || fail "tone.wav is not the current file at the start"

drag "$work/chord.mid" "$main"
"$reader" shows ﾌｧｲﾙ名 chord.mid || fail "the drop on the main window did not make chord.mid current"
capture sounding || fail "chord.mid dropped on the main window does not play"
echo "dropped on the main window: chord.mid current and playing ($(tail_rms))"

drag "$work/tone.wav" "$main" --frees-early
"$reader" shows ﾌｧｲﾙ名 tone.wav || fail "a drop from a source that frees its data early did not make tone.wav current"
capture sounding || fail "tone.wav dropped from a source that frees its data early does not play"
echo "dropped from a source that frees its data early: tone.wav current and playing"
drag "$work/chord.mid" "$main"
"$reader" shows ﾌｧｲﾙ名 chord.mid || fail "the second drop on the main window did not make chord.mid current"

press "$main" m
strip=$(window 'Ico Menu' "$pid") || fail "M did not open the strip"
# The strip's map state through the drag, every 20 ms.
while sleep 0.02; do xwininfo -id "$strip" 2>&1 | awk '/Map State/{print $3} /BadWindow/{print "gone"}'; done >"$work/strip-states" &
watch=$!
drag "$work/tone.wav" "$strip"
"$reader" shows ﾌｧｲﾙ名 tone.wav || fail "the drop on the strip did not make tone.wav current"
capture sounding || fail "tone.wav dropped on the strip does not play"
kill "$watch" && watch=
[ "$(sort -u "$work/strip-states")" = IsViewable ] ||
    fail "the strip did not stay up through the drag: $(tr '\n' ' ' <"$work/strip-states")"
xdotool search --onlyvisible --pid "$pid" --name '^Ico Menu$' | grep -qx "$strip" || fail "the strip is gone after the drop"
echo "dropped on the strip: tone.wav current and playing ($(tail_rms)), the strip up throughout"

press "$strip" x
timeout 10 tail --pid="$pid" -f /dev/null || fail "the program did not end on X"
echo "PASS: real XDND drops on the main window and on the strip"
