#!/usr/bin/env bash
# The program under low limits, as prlimit sets them. With fewer open files
# than it needs (64) or less address space than it needs (512 MiB) it says
# so in one line and ends with 1, every address space from 100 to 300 MB
# included; at each minimum it runs: it plays a MIDI file, shows the open
# dialog, and ends with 0 on SIGTERM.
# usage: limits.sh YRNE SOUND_TOOLS SOUNDFONT   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
tools=$2
export YRNE_SOUNDFONT=$3
. "$(dirname "$0")/session.sh"
"$tools" make "$work"

# LIMIT WORDS: the start is refused with one line that holds WORDS, and 1.
refused() {
    local rc=0
    timeout 20 prlimit "$1" "$yrne" "$work/chord.mid" >"$work/out" 2>"$work/err" || rc=$?
    [ $rc = 1 ] && [ ! -s "$work/out" ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q "$2" "$work/err" ||
        fail "prlimit $1: code $rc, said: $(cat "$work/out" "$work/err")"
}

# LIMIT: the program runs as it does without one.
runs() {
    prlimit "$1" "$yrne" "$work/chord.mid" >"$work/runs.log" 2>&1 &
    local pid=$! id rc=0
    id=$(window ゆらね "$pid") || fail "prlimit $1: no main window"
    until_true 20 playing || fail "prlimit $1: the file does not play"
    xdotool windowactivate --sync "$id" key o
    window "$openTitle" "$pid" >/dev/null || fail "prlimit $1: no open dialog"
    kill -TERM "$pid"
    timeout 10 tail --pid="$pid" -f /dev/null || fail "prlimit $1: SIGTERM did not end it"
    wait "$pid" || rc=$?
    [ $rc = 0 ] || fail "prlimit $1: ended with $rc: $(cat "$work/runs.log")"
}

refused --nofile=63 "open files"
runs --nofile=64
echo "open files: refused at 63, runs at 64"
for mb in $(seq 100 20 300); do
    refused --as=$((mb * 1000 * 1000)) "address space"
done
refused --as=$(((512 << 20) - 1)) "address space"
runs --as=$((512 << 20))
echo "address space: refused from 100 to 300 MB and 1 byte under 512 MiB, runs at 512 MiB"
echo "PASS: the program refuses too low limits in one line and runs at its minimums"
