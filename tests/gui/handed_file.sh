#!/usr/bin/env bash
# Files handed to the program, on a real display: the options that answer
# without a window, X11 chosen on a Wayland desktop, a file given at start (a relative path with a blank and
# Japanese in it) that becomes current and plays, the media controls' Position
# (advancing, back to 0 with a Seeked signal every round), LoopStatus and
# Volume (heard: the captured level halves at 0.5), a second start that hands
# its file to the running copy (which plays it; the second start ends with 0
# and shows nothing), the same while a modal box is open there (played once it
# closes), and a second start without a file or with a folder, which shows the
# two notices as before.
# usage: handed_file.sh YRNE SOUND_TOOLS SOUNDFONT   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
tools=$2
export YRNE_SOUNDFONT=$3
SDL_AUDIODRIVER=disk
. "$(dirname "$0")/session.sh"
"$tools" make "$work"
folder="$work/曲 の フォルダ"
mkdir -p "$folder" && cp "$work/tone.wav" "$folder/夜の 曲.wav"
export SDL_DISKAUDIOFILE=$work/sound.raw

set_property() { mpris --method org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player "$1" "$2" >/dev/null; }
# A start that must end at once: its code, stdout and stderr.
quick() {
    local rc=0
    timeout 10 "$yrne" "$@" >"$work/quick.out" 2>"$work/quick.err" || rc=$?
    echo $rc
}

# The options and a start without any display.
[ "$(quick --version)" = 0 ] && [ "$(cat "$work/quick.out")" = "ゆらね 0.50 (build 1018)" ] ||
    fail "--version: $(cat "$work/quick.out" "$work/quick.err")"
[ "$(quick --help)" = 0 ] && grep -q '^usage: yrne .*\[FILE\]$' "$work/quick.out" && [ ! -s "$work/quick.err" ] ||
    fail "--help: $(cat "$work/quick.out" "$work/quick.err")"
[ "$(quick --no-such-option)" = 2 ] && grep -q '^usage: yrne' "$work/quick.err" && [ ! -s "$work/quick.out" ] ||
    fail "an unknown option: $(cat "$work/quick.out" "$work/quick.err")"
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$yrne" >"$work/quick.out" 2>"$work/quick.err" || rc=$?
grep -v '^QStandardPaths' "$work/quick.err" >"$work/nodisplay.err" || true
[ $rc = 1 ] && [ "$(wc -l <"$work/nodisplay.err")" = 1 ] && grep -q 'no display' "$work/nodisplay.err" ||
    fail "without a display: code $rc, $(cat "$work/quick.err")"
for short in -V -h; do
    [ "$(quick $short)" = 0 ] && [ -s "$work/quick.out" ] && [ ! -s "$work/quick.err" ] ||
        fail "$short: $(cat "$work/quick.out" "$work/quick.err")"
done
[ "$(LC_ALL= LC_MESSAGES= LANG=ja_JP.UTF-8 quick --help)" = 0 ] && grep -q '^使い方：yrne .*\[ファイル\]$' "$work/quick.out" ||
    fail "--help under a Japanese locale: $(cat "$work/quick.out" "$work/quick.err")"
for option in --help --version; do
    rc=0
    timeout 10 "$yrne" $option >/dev/full 2>/dev/null || rc=$?
    [ $rc = 1 ] || fail "$option on a full disk ends with $rc"
done
echo "options: --version, --help, -V, -h, Japanese help, a full disk, an unknown option, no display: as they should"

# No sound device at all, through ALSA: the program's one line, none of
# libasound's own.
printf 'pcm.!default "nosuchpcm"\nctl.!default "nosuchctl"\n' >"$work/asound.conf"
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$work/asound.conf "$yrne" "$work/tone.wav" >"$work/alsa.log" 2>&1 &
silent=$!
until_true 20 grep -q 'playing silently' "$work/alsa.log" || fail "no line for the missing device: $(cat "$work/alsa.log")"
kill -TERM $silent
wait $silent || true
grep -q 'ALSA lib' "$work/alsa.log" && fail "libasound's messages on stderr: $(cat "$work/alsa.log")"
echo "no sound device through ALSA: one line, $(grep -c . "$work/alsa.log") in all"

# A file given at start: current and playing once the main window is up. As
# on a Wayland desktop with XWayland: it still runs on X11.
(cd "$folder" && XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-yrne-test exec "$yrne" "夜の 曲.wav") \
    >"$work/first.log" 2>&1 &
first=$!
id=$(window ゆらね "$first") || fail "no main window"
until_true 10 playing || fail "the file given at start does not play"
current "夜の 曲.wav" || fail "the file given at start is not current: $(get Metadata)"
[ "$(get LoopStatus)" = "(<'Track'>,)" ] || fail "LoopStatus: $(get LoopStatus)"
set_property LoopStatus "<'None'>" || fail "LoopStatus cannot be set"
[ "$(get LoopStatus)" = "(<'Track'>,)" ] || fail "LoopStatus changed to $(get LoopStatus)"

# Position within the 0.8 s rounds, and a Seeked(0) at each: the monitor
# is listening once it has found the program's name.
gdbus monitor --session --dest org.mpris.MediaPlayer2.yrne >"$work/monitor.log" 2>&1 &
monitor=$!
until_true 20 grep -q 'is owned by' "$work/monitor.log" || fail "the bus monitor did not start: $(cat "$work/monitor.log")"
positions=()
for _ in $(seq 40); do
    positions+=("$(get Position | sed 's/.*int64 \([0-9]*\).*/\1/')")
    sleep 0.1
done
# The last round's Seeked(0) comes by the program's next round.
seeked() { [ "$(grep -c 'Player.Seeked (int64 0,)' "$work/monitor.log")" -ge 3 ]; }
until_true 5 seeked || true
kill "$monitor"
rises=0 drops=0 highest=0
for ((i = 1; i < ${#positions[@]}; i++)); do
    ((positions[i] > positions[i - 1])) && rises=$((rises + 1))
    ((positions[i] < positions[i - 1])) && drops=$((drops + 1))
    ((positions[i] > highest)) && highest=${positions[i]}
done
seeks=$(grep -c 'Player.Seeked (int64 0,)' "$work/monitor.log" || true)
echo "Position over 4 s: ${positions[*]} — $rises rises, $drops rounds, highest $highest µs, $seeks Seeked(0)"
((rises >= 20 && drops >= 3 && highest < 810000 && highest > 400000)) ||
    fail "Position does not follow the rounds of a 0.8 s file"
((seeks >= 3)) || fail "no Seeked(0) at each round: $(cat "$work/monitor.log")"

# Volume: read back, and heard.
[ "$(get Volume)" = "(<1.0>,)" ] || fail "Volume does not start at 1.0: $(get Volume)"
sleep 1
at=$(($(stat -c %s "$SDL_DISKAUDIOFILE") / 8))
set_property Volume "<0.5>" || fail "Volume cannot be set"
[ "$(get Volume)" = "(<0.5>,)" ] || fail "Volume reads back $(get Volume)"
# The sound of 1.1 s after the change is captured, however slowly it is written.
captured() { [ "$(stat -c %s "$SDL_DISKAUDIOFILE")" -ge "$1" ]; }
until_true 60 captured $(((at + 48000 * 11 / 10 + 4800) * 8)) ||
    fail "the sound after the Volume change was not captured"
set_property Volume "<7.0>"
[ "$(get Volume)" = "(<1.0>,)" ] || fail "a Volume above 1 reads back $(get Volume)"
set_property Volume "<0.5>"
t=$(awk -v f="$at" 'BEGIN { print f / 48000 }')
before=$("$tools" rms "$SDL_DISKAUDIOFILE" "$(awk -v t="$t" 'BEGIN { print t - 1.0 }')" "$(awk -v t="$t" 'BEGIN { print t - 0.2 }')")
after=$("$tools" rms "$SDL_DISKAUDIOFILE" "$(awk -v t="$t" 'BEGIN { print t + 0.3 }')" "$(awk -v t="$t" 'BEGIN { print t + 1.1 }')")
echo "captured level before Volume 0.5: $before, after: $after"
awk -v b="$before" -v a="$after" 'BEGIN { exit !(b > 0.05 && a / b > 0.48 && a / b < 0.52) }' ||
    fail "the level did not halve at Volume 0.5"

# A second start with a file, as a launcher makes it (with a startup ID),
# hands it over: it ends with 0 and shows nothing, and the running copy ends
# the launcher's startup notice for it.
xev -root -event property >"$work/root.events" 2>&1 &
xev=$!
# Listening once it sees a change of our own.
until_true 20 eval 'xprop -root -f _YRNE_TEST 8s -set _YRNE_TEST ready; grep -q _YRNE_TEST "$work/root.events"' ||
    fail "xev did not start"
start=$(date +%s%N)
[ "$(cd / && DESKTOP_STARTUP_ID="handed \"test\"_TIME0" quick "$work/chord.mid")" = 0 ] ||
    fail "the second start with a file did not end with 0: $(cat "$work/quick.err")"
echo "the second start handed its file over in $((($(date +%s%N) - start) / 1000000)) ms"
[ ! -s "$work/quick.out" ] && [ ! -s "$work/quick.err" ] || fail "the second start said: $(cat "$work/quick.out" "$work/quick.err")"
until_true 5 grep -q _NET_STARTUP_INFO_BEGIN "$work/root.events" || fail "no startup notice was ended"
kill "$xev"
until_true 5 current chord.mid || fail "the running copy did not take the file: $(get Metadata)"
until_true 5 playing || fail "the handed file does not play"
[ "$(get Volume)" = "(<0.5>,)" ] || fail "the Volume did not last across the open"

# With the version box open there, the file waits for it to close.
xdotool windowactivate --sync "$id" key a
box=$(window 'Version 情報' "$first") || fail "key A opened no version box"
[ "$(quick "$folder/夜の 曲.wav")" = 0 ] || fail "the second start during a modal box did not end with 0"
sleep 1
current chord.mid || fail "the file was opened while the version box was open"
xdotool windowactivate --sync "$box" key Escape
until_true 5 current "夜の 曲.wav" || fail "the file did not open once the box closed: $(get Metadata)"
until_true 5 playing || fail "the file handed during the box does not play"

# Without a file, and with a folder, the second start shows the two notices.
for arg in "" "$folder"; do
    log=$work/second${arg:+-folder}.log
    "$yrne" ${arg:+"$arg"} >"$log" 2>&1 &
    second=$!
    notice=$(window ゆらね "$second") || fail "a second start ${arg:+with a folder }showed no notice"
    # Both notices answered as a person would, each once it is the one shown.
    for _ in 1 2; do
        notice=$(window ゆらね "$second") || break
        xdotool windowactivate --sync "$notice" key Return 2>/dev/null || true
        timeout 10 bash -c "while xwininfo -id $notice 2>/dev/null | grep -q IsViewable; do sleep 0.1; done" || true
    done
    timeout 10 tail --pid="$second" -f /dev/null || fail "the second start did not end after its notices"
    [ -z "$arg" ] || grep -q 'a folder, not a file' "$log" || fail "no line for the folder: $(cat "$log")"
done

xdotool windowactivate --sync "$id" key x
timeout 10 tail --pid="$first" -f /dev/null || fail "the program did not end on X"
echo "PASS: files given at start and handed over play; Position, LoopStatus and Volume as they should"
