#!/usr/bin/env bash
# Pressing S in the main window plays the current file and repeats it without
# end until S is pressed again: a Wave tone and a MIDI chord, each shorter
# than the time it plays, captured with SDL's disk driver.
# usage: play_repeat.sh YRNE SOUND_TOOLS SOUNDFONT   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
tools=$2
export YRNE_SOUNDFONT=$3
SDL_AUDIODRIVER=disk
. "$(dirname "$0")/session.sh"
"$tools" make "$work"

status=0
for file in tone.wav chord.mid; do
    printf '[MusicFile]\nPlayFile=%s\n' "$work/$file" >"$XDG_CONFIG_HOME/YRNE/YRNE.ini"
    export SDL_DISKAUDIOFILE=$work/$file.raw
    "$yrne" >"$work/$file.log" 2>&1 &
    pid=$!
    id=$(window ゆらね "$pid") ||
        { echo "FAIL: no main window for $file"; cat "$work/$file.log"; exit 1; }
    xdotool windowactivate --sync "$id" key s
    # Four seconds of it captured, however long the SoundFont takes to load.
    until_true 20 playing || { echo "FAIL: $file: S did not start it"; exit 1; }
    captures "$SDL_DISKAUDIOFILE" 4 || { echo "FAIL: $file: its sound was not captured"; exit 1; }
    xdotool windowactivate --sync "$id" key s
    sleep 1
    xdotool windowactivate --sync "$id" key x
    timeout 10 tail --pid="$pid" -f /dev/null || { echo "FAIL: $file: the program did not end"; exit 1; }
    echo -n "$file: "
    # More than two rounds of either file, with no gap between them.
    "$tools" check "$work/$file.raw" 3.1 || { echo "FAIL: $file did not repeat as it should"; status=1; }
done
[ $status -eq 0 ] && echo "PASS: both files repeat until stopped"
exit $status
