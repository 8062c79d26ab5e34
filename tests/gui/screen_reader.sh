#!/usr/bin/env bash
# The program as a screen reader reads it, through AT-SPI on an
# accessibility bus of the test's own: every control of every window has a
# role and a name (a rule none), the buttons keep their access keys out of
# their names; 再生 and 停止 pressed through the accessible action start and
# stop the sound (SDL's disk driver), and do nothing beneath a modal box; the
# clock's text is read and changes.
# usage: screen_reader.sh YRNE SOUND_TOOLS SOUNDFONT   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
tools=$2
export YRNE_SOUNDFONT=$3
SDL_AUDIODRIVER=disk
. "$(dirname "$0")/session.sh"
reader=$(dirname "$0")/accessible.py
"$tools" make "$work"
printf '[MusicFile]\nPlayFile=%s\n' "$work/tone.wav" >"$XDG_CONFIG_HOME/YRNE/YRNE.ini"
export SDL_DISKAUDIOFILE=$work/sound.raw

accessibility_bus

"$yrne" >"$work/yrne.log" 2>&1 &
pid=$!
main=$(window ゆらね "$pid") || fail "no main window"
"$reader" tree ゆらね >"$work/tree.txt" || { cat "$work/tree.txt"; fail "the main window's tree"; }
cat "$work/tree.txt"
grep -q "Label1" "$work/tree.txt" && fail "the hidden label tmpL is in the tree"
grep -q "^separator " "$work/tree.txt" || fail "the main window's rule is not a separator"
grep -q "^push button  *'再生' .*'ファイルの再生／停止' Alt+S$" "$work/tree.txt" ||
    fail "再生 is not named 再生, described by its tooltip, with Alt+S as its shortcut"
grep -q "^label  *'00:00:00' .*'このファイルの総再生時間'" "$work/tree.txt" || fail "the time panel is not read as text"

"$reader" press ゆらね 再生 || fail "再生 could not be pressed"
capture sounding ||
    fail "no sound after 再生 was pressed through its accessible action"
echo "sound after 再生: $(tail_rms)"
"$reader" press ゆらね 停止 || fail "停止 could not be pressed"
capture silent ||
    fail "the sound went on after 停止 was pressed through its accessible action"
echo "sound after 停止: $(tail_rms)"

"$reader" changes ゆらね 現在の時刻 || fail "the clock's text did not change"

# The other windows, each read whole. While the version box is up the main
# window takes no input, from a screen reader neither: 再生 pressed through
# it plays nothing.
press "$main" a
window 'Version 情報' "$pid" >/dev/null || fail "A did not open the version box"
"$reader" tree 'Version 情報' || fail "the version box's tree"
"$reader" press ゆらね 再生 || fail "再生 could not be found beneath the version box"
press "$(window 'Version 情報' "$pid")" Escape
waitGone 'Version 情報' || fail "Esc did not close the version box"
"$reader" shows ファイルの再生／停止 再生 || fail "再生 pressed beneath the version box started playing"
[ "$(tail_rms)" = 0.000000 ] || fail "再生 pressed beneath the version box played ($(tail_rms))"
press "$main" e
window 'YRNEの設定' "$pid" >/dev/null || fail "E did not open the setup dialog"
"$reader" tree 'YRNEの設定' || fail "the setup dialog's tree"
"$reader" press 'YRNEの設定' ｷｬﾝｾﾙ || fail "ｷｬﾝｾﾙ could not be pressed"
waitGone 'YRNEの設定' || fail "ｷｬﾝｾﾙ did not close the setup dialog"
main=$(window ゆらね "$pid") || fail "no main window after the setup dialog"
press "$main" m
window 'Ico Menu' "$pid" >/dev/null || fail "M did not open the strip"
"$reader" tree 'Ico Menu' || fail "the strip's tree"
"$reader" press 'Ico Menu' 終了 || fail "the strip's 終了 could not be pressed"
timeout 10 tail --pid="$pid" -f /dev/null || fail "the program did not end on the strip's 終了"
echo "PASS: every window read whole; 再生 and 停止 pressed through AT-SPI; the clock heard"
