#!/usr/bin/env bash
# The windows at QT_SCALE_FACTOR=2 under openbox, whose frame does not scale:
# each window's outer rectangle is twice its size at scale 1 (the width
# exactly; the height too wherever the client left inside it is a whole
# number of logical pixels, else one device pixel short), and all that lies
# beyond the design's client area is the plain face colour, as at scale 1:
# no hidden control shows. Leaves screenshots of the main window and the
# strip at 2x.
# usage: scale.sh YRNE OUTPUT_DIR   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
out=$2
mkdir -p "$out"
. "$(dirname "$0")/session.sh"

face='#C0C0C0'
declare -A size
# SCALE NAME ID: records the window's outer size, its frame and its client
# area's picture, and at 2x keeps a screenshot of it.
measure() {
    local x y w h ch fl fr ft fb
    read -r x y w h ch < <(outer "$3") || fail "$2 at scale $1 was never framed"
    read -r fl fr ft fb < <(xprop -id "$3" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    size[$1,$2]="$w $h $((fl + fr)) $((ft + fb))"
    echo "scale $1, $2: outer ${w}x${h}, frame $fl,$fr,$ft,$fb"
    import -window "$3" "$work/$1-$2.png"
    [ "$1" = 2 ] && import -window root -crop "${w}x${h}+${x}+${y}" "$out/scale-2-$2.png"
    return 0
}
# SCALE NAME DESIGN_WIDTH DESIGN_HEIGHT: the client area right of and below
# the design's shows the face colour alone.
plainBeyond() {
    local cw ch band colours
    read -r cw ch <<<"$(identify -format "%w %h" "$work/$1-$2.png")"
    for band in "$((cw - $3))x${ch}+$3+0" "${cw}x$((ch - $4))+0+$4"; do
        [[ $band == 0x* || $band == *x0+* ]] && continue
        colours=$(convert "$work/$1-$2.png" -crop "$band" +repage -unique-colors txt:- | tail -n +2 |
            grep -o '#[0-9A-Fa-f]\{6\}' | tr 'a-f' 'A-F' | sort -u | tr '\n' ' ')
        [ "$colours" = "$face " ] ||
            fail "$2 at scale $1: beyond the design's client area (${band}) shows $colours, not only the face colour"
    done
}

for scale in 1 2; do
    QT_SCALE_FACTOR=$scale "$yrne" >"$work/yrne.log" 2>&1 &
    pid=$!
    main=$(window ゆらね "$pid") || fail "no main window at scale $scale"
    settled "$main" || fail "window main did not settle at scale $scale"
    measure "$scale" main "$main"
    press "$main" a
    about=$(window 'Version 情報' "$pid") || fail "A did not open the version box"
    settled "$about" || fail "window about did not settle at scale $scale"
    measure "$scale" version-box "$about"
    press "$about" Escape
    waitGone 'Version 情報' || fail "Esc did not close the version box"
    press "$main" d
    dialog=$(window 'ﾌｧｲﾙ名を入力してください' "$pid") || fail "D did not open the folder-and-file dialog"
    settled "$dialog" || fail "window dialog did not settle at scale $scale"
    measure "$scale" dir-file "$dialog"
    press "$dialog" Escape
    waitGone 'ﾌｧｲﾙ名を入力してください' || fail "Esc did not close the folder-and-file dialog"
    press "$main" m
    strip=$(window 'Ico Menu' "$pid") || fail "M did not open the strip"
    settled "$strip" || fail "window strip did not settle at scale $scale"
    measure "$scale" strip "$strip"
    press "$strip" f
    path=$(window '現在再生中のファイル' "$pid") || fail "the strip's F did not show the path window"
    settled "$path" || fail "window path did not settle at scale $scale"
    measure "$scale" now-playing "$path"
    press "$strip" m
    waitGone 'Ico Menu' || fail "the strip's M did not close it"
    main=$(window ゆらね "$pid") || fail "the strip's M did not bring the main window back"
    press "$main" e
    setup=$(window 'YRNEの設定' "$pid") || fail "E did not open the setup dialog"
    settled "$setup" || fail "window setup did not settle at scale $scale"
    measure "$scale" setup "$setup"
    kill -TERM "$pid"
    timeout 10 tail --pid="$pid" -f /dev/null || fail "the program did not end on SIGTERM"
done

for name in main version-box dir-file strip now-playing setup; do
    read -r w1 h1 _ _ <<<"${size[1,$name]}"
    read -r w2 h2 fw fh <<<"${size[2,$name]}"
    # Qt sizes the client in whole logical pixels, two device pixels each.
    ew=$((2 * w1 - (2 * w1 - fw) % 2)) eh=$((2 * h1 - (2 * h1 - fh) % 2))
    [ "$w2" -eq "$ew" ] && [ "$h2" -eq "$eh" ] ||
        fail "$name at 2x is ${w2}x${h2}, expected ${ew}x${eh} (${w1}x${h1} at scale 1)"
    # The design measures its client area inside a 3-pixel border and a
    # 19-pixel caption; openbox's frame is thinner.
    for scale in 1 2; do
        plainBeyond "$scale" "$name" $((scale * (w1 - 6))) $((scale * (h1 - 25)))
    done
    echo "$name: ${w1}x${h1} at scale 1, ${w2}x${h2} at 2x, the face colour beyond the design"
done
echo "PASS: every outer rectangle twice its scale-1 size, only the face colour beyond the design"
