#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the real program cleanly once sound has
# started (the audio library must not take the signals over): after a play
# and a stop, and during a play. Exit code 0, as for 終了.
# usage: signals.sh YRNE SOUND_TOOLS   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
tools=$2
. "$(dirname "$0")/session.sh"
"$tools" make "$work"
printf '[MusicFile]\nPlayFile=%s\n' "$work/tone.wav" >"$XDG_CONFIG_HOME/YRNE/YRNE.ini"

status=0
# signal, then the keys pressed before it
for run in "TERM s s" "INT s" "HUP s"; do
    read -r signal keys <<<"$run"
    "$yrne" >"$work/log" 2>&1 &
    pid=$!
    id=$(window ゆらね "$pid") ||
        { echo "FAIL: no main window"; cat "$work/log"; exit 1; }
    for key in $keys; do
        xdotool windowactivate --sync "$id" key "$key"
        sleep 1
    done
    kill -"$signal" "$pid"
    rc=0
    timeout 10 tail --pid="$pid" -f /dev/null || { echo "FAIL: SIG$signal after '$keys': still running"; exit 1; }
    wait "$pid" || rc=$?
    if [ "$rc" -ne 0 ]; then
        echo "FAIL: SIG$signal after '$keys': exit code $rc"
        status=1
    else
        echo "SIG$signal after '$keys': ended, exit code 0"
    fi
done
[ $status -eq 0 ] && echo "PASS: the signals end the program after sound has started"
exit $status
