#!/usr/bin/env bash
# The open dialog on a real X display with a window manager, as a person
# uses it: a file chosen by typing its path (a screenshot of the main window
# after the choice, its time panel whole), the dialog in Japanese and under a
# dark desktop theme (screenshots), and no file written under the home or the
# settings folder by any of it.
# usage: open_dialog.sh YRNE_EXECUTABLE OUTPUT_DIR   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
out=$2
mkdir -p "$out"
. "$(dirname "$0")/session.sh"
export HOME=$work/home
mkdir -p "$HOME/music"
cp "$(dirname "$yrne")/MEDIA/Canyon.mid" "$HOME/music/"
unset LC_ALL LC_MESSAGES LANGUAGE
files() { (cd "$1" && find . | sort); }
# NAME PID: the id of the visible window of that process whose UTF-8 title
# is NAME, waited for. (Under a locale the machine has not generated, the
# legacy title is garbled: xdotool's --name cannot find it.)
titled() {
    timeout 20 bash -c "until for w in \$(xdotool search --onlyvisible --pid $2 2>/dev/null); do
        [ \"\$(xprop -id \$w _NET_WM_NAME 2>/dev/null)\" = '_NET_WM_NAME(UTF8_STRING) = \"$1\"' ] && echo \$w && break; done | grep .; do sleep 0.1; done"
}
before=$(files "$HOME"; files "$XDG_CONFIG_HOME")

# LANG, theme variables..., title the dialog has: runs the program, opens the
# dialog with O, keeps a screenshot of it as NAME, then runs STEPS in it.
with_dialog() {
    local name=$1 title=$2 steps=$3
    shift 3
    env "$@" "$yrne" >"$work/$name.log" 2>&1 &
    local pid=$! main dialog
    main=$(titled ゆらね "$pid") || fail "$name: the main window did not appear"
    sleep 0.5
    xdotool windowactivate --sync "$main" key o 2>/dev/null || xdotool key o
    dialog=$(titled "$title" "$pid") || fail "$name: no open dialog titled \"$title\""
    sleep 1
    import -window root "$out/open-dialog-$name.png"
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    eval "$steps"
    sleep 0.5
    if [ "$name" = choice ]; then
        import -window root "$out/main-window-after-choice.png"
    fi
    xdotool windowactivate --sync "$main" key x 2>/dev/null || xdotool key x
    timeout 10 tail --pid="$pid" -f /dev/null || fail "$name: the program did not end on X"
}

with_dialog choice Open 'xdotool type --delay 20 "$HOME/music/Canyon.mid"; xdotool key Return' LANG=C.UTF-8
with_dialog ja 開く 'xdotool key Escape' LANG=ja_JP.UTF-8
with_dialog dark Open 'xdotool key Escape' LANG=C.UTF-8 QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark

after=$(files "$HOME"; files "$XDG_CONFIG_HOME")
[ "$before" = "$after" ] || fail "files written: $(diff <(echo "$before") <(echo "$after") | grep '^>' | tr '\n' ' ')"
echo "PASS: open dialog chosen, in Japanese, under a dark theme; nothing written"
