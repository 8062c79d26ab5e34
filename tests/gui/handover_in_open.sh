#!/usr/bin/env bash
# Commands that come while a large MIDI file opens wait for the open: the
# desktop's OpenUri opens a file of 3.9 million events, and while that open
# reads it (the program held still at that moment) an OpenUri of a Wave file
# and a second start that hands over a MIDI file arrive. Once the open is
# done both run in their order: the handed file is current and plays, the
# second start ends with 0, and SIGTERM then ends the program within 2 s
# with 0.
# usage: handover_in_open.sh YRNE SOUND_TOOLS SOUNDFONT   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
tools=$2
export YRNE_SOUNDFONT=$3
. "$(dirname "$0")/session.sh"
"$tools" make "$work"
"$tools" crowd "$work/crowd.mid"
cp "$work/chord.mid" "$work/handed.mid"
on_exit() { [ -z "${pid:-}" ] || kill -CONT "$pid" 2>/dev/null; }

# The bus has carried an OpenUri of the file named.
carried() { grep -q "string \"file://$work/$1\"" "$work/calls.log"; }

"$yrne" "$work/chord.mid" >"$work/first.log" 2>&1 &
pid=$!
window ゆらね "$pid" >/dev/null || fail "no main window"
until_true 20 playing || fail "the first file does not play"
dbus-monitor --session "type='method_call',interface='org.mpris.MediaPlayer2.Player',member='OpenUri'" \
    >"$work/calls.log" 2>&1 &
until_true 10 grep -q NameAcquired "$work/calls.log" || fail "the bus monitor did not start"

# Held still while the worker of the open runs.
"$tools" freeze-in-open "$pid" >"$work/freeze.log" &
freezer=$!
until_true 10 grep -q watching "$work/freeze.log" || fail "the freezer did not start"
mpris --method org.mpris.MediaPlayer2.Player.OpenUri "file://$work/crowd.mid" >/dev/null
wait "$freezer" || fail "the open of the large file was not seen: $(cat "$work/freeze.log")"

# Queued for the still program, in this order (dbus-send, which asks the
# program nothing first).
dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.yrne /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Player.OpenUri "string:file://$work/tone.wav"
until_true 10 carried tone.wav || fail "the OpenUri of tone.wav was not sent"
(cd / && exec "$yrne" "$work/handed.mid") >"$work/second.log" 2>&1 &
second=$!
until_true 10 carried handed.mid || fail "the second start did not hand its file over"
kill -CONT "$pid"

rc=0
wait "$second" || rc=$?
[ $rc = 0 ] || fail "the second start ended with $rc: $(cat "$work/second.log")"
until_true 20 current handed.mid || fail "the handed file is not current: $(get Metadata)"
until_true 20 playing || fail "the handed file does not play"
kill -TERM "$pid"
timeout 2 tail --pid="$pid" -f /dev/null || fail "SIGTERM did not end the program within 2 s"
rc=0
wait "$pid" || rc=$?
pid=
[ $rc = 0 ] || fail "the program ended with $rc"
echo "PASS: the OpenUri and the hand-over during the open ran after it, in order; SIGTERM ended the program"
