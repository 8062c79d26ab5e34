#!/usr/bin/env bash
# The program as a user gets it: installed into a fresh prefix (one with a
# blank and Japanese in its path), its files where the desktop looks for
# them and passing the desktop's validators, then the INSTALLED program run
# on a real display: it finds its data folder and its help file, publishes
# its media controls, and the media keys' play/pause plays the sample tune
# (captured with SDL's disk driver, checked with sox that it is not silence);
# a right click on the version box's picture starts the tool that the
# install's own machine-wide store names (XDG_CONFIG_DIRS unset); without a
# session bus it runs as before. "Open with": the desktop entry names the
# file types, gio launch with a file plays it, and the install leaves the
# default handler as it was.
# usage: installed_program.sh BUILD_DIR SCREENSHOT_DIR
#        (run on a display of its own, on a private session bus)
set -euo pipefail
build=$1
shots=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
prefix="$work/ゆらね prefix/usr"
# The desktop's name for the program.
appid=io.github.yrne.yrne

fail() {
    echo "FAIL: $*"
    cat "$work"/*.log 2>/dev/null || true
    exit 1
}

# A path as a file:// URL writes it: every byte but the unreserved ones and
# "/" as %XX.
percent_encoded() {
    local LC_ALL=C s=$1 out='' c i
    for ((i = 0; i < ${#s}; i++)); do
        c=${s:i:1}
        case $c in
        [A-Za-z0-9/._~-]) out+=$c ;;
        *) printf -v c '%%%02X' "'$c" && out+=$c ;;
        esac
    done
    echo "$out"
}

# The desktop's default handler for MIDI, as a user set it, before the install.
mkdir -p "$work/config" "$work/data/applications"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other %%f\nMimeType=audio/midi;\n' \
    >"$work/data/applications/other-player.desktop"
printf '[Default Applications]\naudio/midi=other-player.desktop\n' >"$work/config/mimeapps.list"
default_midi() {
    XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_DATA_DIRS="$prefix/share:/usr/share" \
        xdg-mime query default audio/midi
}
before=$(default_midi)

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install"

# The layout: the program's folder, the link to it, the data folder.
[ "$(readlink "$prefix/bin/yrne")" = ../lib/yrne/yrne ] || fail "bin/yrne is not a relative link to ../lib/yrne/yrne"
[ -x "$prefix/lib/yrne/yrne" ] || fail "no program in lib/yrne"
[ -f "$prefix/lib/yrne/yrne-sound.so" ] || fail "no sound module beside the program"
[ -f "$prefix/share/yrne/MEDIA/Canyon.mid" ] || fail "no sample tune in share/yrne/MEDIA"
# The help file and its viewer stand beside the program.
[ -f "$prefix/lib/yrne/YRNE.HLP" ] || fail "no YRNE.HLP beside the installed program"
[ -x "$prefix/lib/yrne/yrne-help" ] || fail "no help viewer beside the installed program"
# The machine-wide store, inside the prefix like everything else.
[ -f "$prefix/etc/xdg/YRNE/HKEY_LOCAL_MACHINE.ini" ] || fail "no machine-wide store in <prefix>/etc/xdg/YRNE"
for size in 16 22 24 32 48 64 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$appid.png" ] || fail "no ${size}px icon"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$appid.svg" ] || fail "no scalable icon"

# The desktop's validators, with their own rules.
desktop-file-validate "$prefix/share/applications/$appid.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$appid.metainfo.xml" || fail "appstreamcli validate"
for page in man1/yrne.1.gz ja/man1/yrne.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w,mac -E UTF-8 -l "$prefix/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page $page: $warnings"
done
# It offers itself for the files it plays, and takes no default for them.
grep -qx 'MimeType=audio/midi;audio/x-wav;application/x-riff;' "$prefix/share/applications/$appid.desktop" ||
    fail "the desktop entry lists no MIME types"
[ "$(default_midi)" = "$before" ] || fail "the install changed the default for audio/midi: $before -> $(default_midi)"
[ -z "$(find "$prefix" -name mimeapps.list -o -name defaults.list -o -name mimeinfo.cache)" ] ||
    fail "the install wrote a default handler"
echo "installed files in place and valid"

# The installed program on a display with a window manager, no settings.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/sound.raw
mkdir -p "$XDG_CONFIG_HOME" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM YRNE_SOUNDFONT XDG_CONFIG_DIRS
# The system information tool the shipped store names, a stand-in that says
# it was started.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho started >"%s"\n' "$work/hardinfo.ran" >"$work/bin/hardinfo"
chmod +x "$work/bin/hardinfo"
export PATH="$work/bin:$PATH"
openbox >/dev/null 2>&1 &
for _ in $(seq 100); do
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id #"* ]] && break
    sleep 0.1
done

(cd / && exec "$prefix/bin/yrne") >"$work/yrne.log" 2>&1 &
pid=$!
id=$(timeout 20 bash -c "until w=\$(xdotool search --onlyvisible --pid $pid --name '^ゆらね\$' 2>/dev/null | head -1); [ -n \"\$w\" ]; do sleep 0.1; done; echo \$w") ||
    fail "the installed program's window did not appear"
# Its folder, where it looks for YRNE.HLP, is the real one behind the link.
[ "$(readlink "/proc/$pid/exe")" = "$prefix/lib/yrne/yrne" ] || fail "the program runs from $(readlink "/proc/$pid/exe")"

mpris() { timeout 5 gdbus call --session --dest org.mpris.MediaPlayer2.yrne --object-path /org/mpris/MediaPlayer2 "$@"; }
get() { mpris --method org.freedesktop.DBus.Properties.Get "$1" "$2"; }
for _ in $(seq 50); do
    get org.mpris.MediaPlayer2 Identity >/dev/null 2>&1 && break
    sleep 0.1
done
[ "$(get org.mpris.MediaPlayer2 Identity)" = "(<'ゆらね'>,)" ] || fail "no media player ゆらね on the session bus"
[ "$(get org.mpris.MediaPlayer2 DesktopEntry)" = "(<'$appid'>,)" ] || fail "DesktopEntry is not $appid"
# The sample tune of the data folder, found relative to the program.
url=file://$(percent_encoded "$prefix/share/yrne/MEDIA/Canyon.mid")
metadata=$(get org.mpris.MediaPlayer2.Player Metadata)
[[ $metadata == *"'xesam:url': <'$url'>"* ]] || fail "the current file is not the installed sample: $metadata"
[[ $metadata == *"'xesam:title': <'Canyon.mid'>"* ]] || fail "the title is not Canyon.mid: $metadata"
[ "$(get org.mpris.MediaPlayer2.Player PlaybackStatus)" = "(<'Stopped'>,)" ] || fail "not stopped at start"

sleep 1 # let the window manager frame it
mkdir -p "$shots"
import -window "$id" -frame "$shots/main.png" 2>/dev/null || import -window root "$shots/main.png"

# The media keys' play/pause.
mpris --method org.mpris.MediaPlayer2.Player.PlayPause >/dev/null || fail "PlayPause was not answered at once"
for _ in $(seq 50); do
    [ "$(get org.mpris.MediaPlayer2.Player PlaybackStatus)" = "(<'Playing'>,)" ] && break
    sleep 0.1
done
[ "$(get org.mpris.MediaPlayer2.Player PlaybackStatus)" = "(<'Playing'>,)" ] || fail "PlayPause did not start playing"
# Four and a half seconds of it captured, however long a slow machine takes
# to load the SoundFont.
for _ in $(seq 600); do
    [ "$(stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0)" -ge $((48000 * 8 * 9 / 2)) ] && break
    sleep 0.1
done
mpris --method org.mpris.MediaPlayer2.Player.PlayPause >/dev/null || fail "PlayPause was not answered while playing"
for _ in $(seq 50); do
    [ "$(get org.mpris.MediaPlayer2.Player PlaybackStatus)" = "(<'Stopped'>,)" ] && break
    sleep 0.1
done
[ "$(get org.mpris.MediaPlayer2.Player PlaybackStatus)" = "(<'Stopped'>,)" ] || fail "PlayPause did not stop"

# The version box's picture, right-clicked: the tool of the install's store.
xdotool windowactivate --sync "$id" key a 2>/dev/null || xdotool key a
box=$(timeout 20 bash -c "until w=\$(xdotool search --onlyvisible --name '^Version 情報\$' 2>/dev/null | head -1); [ -n \"\$w\" ]; do sleep 0.1; done; echo \$w") ||
    fail "key A did not show the version box"
sleep 0.3
xdotool mousemove --window "$box" 32 32 click 3
timeout 10 bash -c "until [ -f '$work/hardinfo.ran' ]; do sleep 0.1; done" ||
    fail "a right click on the version box's picture did not start hardinfo"
xdotool windowactivate --sync "$box" key Escape 2>/dev/null || xdotool key Escape
timeout 10 bash -c "while xdotool search --onlyvisible --name '^Version 情報\$' >/dev/null 2>&1; do sleep 0.1; done" ||
    fail "Esc did not close the version box"

# Help: the installed viewer opens on the installed help file.
xdotool windowactivate --sync "$id" key c 2>/dev/null || xdotool key c
help=$(timeout 20 bash -c "until w=\$(xdotool search --onlyvisible --name '^ゆらねヘルプ\$' 2>/dev/null | head -1); [ -n \"\$w\" ]; do sleep 0.1; done; echo \$w") ||
    fail "key C opened no help viewer"
viewer=$(xdotool getwindowpid "$help")
[ "$(readlink "/proc/$viewer/exe")" = "$prefix/lib/yrne/yrne-help" ] || fail "the help viewer is $(readlink "/proc/$viewer/exe")"
tr '\0' '\n' <"/proc/$viewer/cmdline" | grep -qxF "$prefix/lib/yrne/YRNE.HLP" ||
    fail "the help viewer was not given $prefix/lib/yrne/YRNE.HLP: $(tr '\0' ' ' <"/proc/$viewer/cmdline")"
kill "$viewer"

xdotool windowactivate --sync "$id" key x 2>/dev/null || xdotool key x
timeout 10 tail --pid="$pid" -f /dev/null || fail "the program did not end on X"

# "Open with": the desktop entry, launched with a file, plays it.
cp "$prefix/share/yrne/MEDIA/Canyon.mid" "$work/夜の 曲.mid"
(cd / && PATH="$prefix/bin:$PATH" SDL_AUDIODRIVER=dummy exec gio launch "$prefix/share/applications/$appid.desktop" \
    "$work/夜の 曲.mid") >"$work/launch.log" 2>&1 || fail "gio launch"
for _ in $(seq 100); do
    [ "$(get org.mpris.MediaPlayer2.Player PlaybackStatus 2>/dev/null)" = "(<'Playing'>,)" ] && break
    sleep 0.1
done
[ "$(get org.mpris.MediaPlayer2.Player PlaybackStatus)" = "(<'Playing'>,)" ] || fail "the launched file does not play"
[[ $(get org.mpris.MediaPlayer2.Player Metadata) == *"'xesam:title': <'夜の 曲.mid'>"* ]] ||
    fail "the launched file is not current: $(get org.mpris.MediaPlayer2.Player Metadata)"
launched=$(xdotool search --onlyvisible --name '^ゆらね$' | head -1)
sleep 3
xdotool windowactivate --sync "$launched" key x 2>/dev/null || xdotool key x
timeout 10 bash -c "while xdotool search --onlyvisible --name '^ゆらね\$' >/dev/null 2>&1; do sleep 0.1; done" ||
    fail "the launched program did not end on X"
echo "gio launch of the desktop entry with a file plays it"

# Without a session bus it runs as before, and says nothing about it.
(cd / && DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus SDL_AUDIODRIVER=dummy \
    exec "$prefix/bin/yrne") >"$work/nobus.log" 2>&1 &
nobus=$!
id=$(timeout 20 bash -c "until w=\$(xdotool search --onlyvisible --pid $nobus --name '^ゆらね\$' 2>/dev/null | head -1); [ -n \"\$w\" ]; do sleep 0.1; done; echo \$w") ||
    fail "without a session bus the program's window did not appear"
sleep 0.5
xdotool windowactivate --sync "$id" key x 2>/dev/null || xdotool key x
timeout 10 tail --pid="$nobus" -f /dev/null || fail "without a session bus the program did not end on X"
grep -iq 'dbus\|d-bus' "$work/nobus.log" && fail "without a session bus the program complained: $(cat "$work/nobus.log")"

# What was heard: the tune, not silence.
stat=$(sox -t raw -r 48000 -e float -b 32 -c 2 "$SDL_DISKAUDIOFILE" -n stat 2>&1) || fail "sox: $stat"
seconds=$(awk '/^Length \(seconds\)/ {print $3}' <<<"$stat")
rms=$(awk '/^RMS +amplitude/ {print $3}' <<<"$stat")
echo "captured ${seconds}s, RMS amplitude $rms"
awk -v s="$seconds" -v r="$rms" 'BEGIN { exit !(s >= 4 && r > 0.005) }' ||
    fail "the sample tune was not heard (${seconds}s, RMS $rms)"
echo "PASS: installed program: files, validators, data folder, media controls, system information, sound"
