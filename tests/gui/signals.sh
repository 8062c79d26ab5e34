#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the real program in every state a person
# can leave it in: idle, a box or two open, the open dialog open or just
# closed, the splash up, a file playing. Each ends it within a second with
# exit code 0, as 終了 does, and leaves no window behind. Every state is run
# RUNS times (default 2) with each signal.
# usage: signals.sh YRNE SOUND_TOOLS WINDOW_LOG   (run on a display of its own: scripts/on-display)
set -euo pipefail
yrne=$1
tools=$2
window_log=$3
runs=${RUNS:-2}
. "$(dirname "$0")/session.sh"
"$tools" make "$work"
printf '[MusicFile]\nPlayFile=%s\n' "$work/tone.wav" >"$XDG_CONFIG_HOME/YRNE/YRNE.ini"

# SECONDS PID: the process ends within that time.
gone_within() {
    local i
    for ((i = 0; i < $1 * 50; i++)); do
        kill -0 "$2" 2>/dev/null || return 0
        sleep 0.02
    done
    return 1
}
# TITLE: the id of the program's visible window of that title.
shown() { window "$1" "$pid" || fail "$state: no window '$1'" >&2; }
# Brings the program into STATE; sets pid, and child: the process to wait for.
enter() {
    local main box
    if [ "$1" = splash ]; then
        # Held still the moment the splash is painted; the signal waits
        # while it is stopped and arrives during the start-up.
        "$window_log" --freeze-on-paint 375x249 --timeout 30 -- "$yrne" >"$work/windows.log" 2>&1 &
        child=$!
        timeout 20 bash -c "until grep -q '^frozen ' '$work/windows.log'; do sleep 0.02; done" ||
            fail "splash: never painted"
        pid=$(awk '/^frozen/{print $2; exit}' "$work/windows.log")
        return
    fi
    "$yrne" >"$work/yrne.log" 2>&1 &
    pid=$! child=$!
    main=$(shown ゆらね)
    case $1 in
    idle) ;;
    second-copy)
        # The signal goes to a second copy showing its first notice; the
        # copy that runs stays and is ended afterwards.
        first=$pid
        "$yrne" >"$work/second.log" 2>&1 &
        pid=$! child=$!
        shown ゆらね >/dev/null
        ;;
    about) press "$main" a && shown 'Version 情報' >/dev/null ;;
    about+box)
        press "$main" a
        box=$(shown 'Version 情報')
        # A right click on the picture: "YRNE" says the system tool is missing.
        xdotool mousemove --window "$box" 24 24 click 3
        shown YRNE >/dev/null
        ;;
    message) press "$main" l && shown 'Sorry <\(_ _\)>' >/dev/null ;;
    dir-file) press "$main" d && shown 'ﾌｧｲﾙ名を入力してください' >/dev/null ;;
    open) press "$main" o && shown "$openTitle" >/dev/null && sleep 0.5 ;;
    open-closed)
        press "$main" o
        box=$(shown "$openTitle")
        sleep 1.5
        press "$box" Escape
        sleep "0.$((3 + RANDOM % 7))"
        ;;
    setup) press "$main" e && shown 'YRNEの設定' >/dev/null ;;
    strip) press "$main" m && shown 'Ico Menu' >/dev/null ;;
    playing) press "$main" s && { until_true 20 playing || fail "playing: S did not start the file"; } ;;
    esac
}

status=0
for state in ${STATES:-idle second-copy about about+box message dir-file open open-closed setup strip playing splash}; do
    for signal in TERM INT HUP; do
        for _ in $(seq "$runs"); do
            enter "$state"
            sleep 0.2
            kill -"$signal" "$pid"
            [ "$state" = splash ] && kill -CONT "$pid"
            if ! gone_within 1 "$pid"; then
                echo "FAIL: SIG$signal in state '$state': still running after a second"
                xwininfo -root -tree | grep '"' | head
                kill -9 "$pid" 2>/dev/null || true
                status=1
                continue
            fi
            rc=0
            # In the splash state the child is the window log, which passes
            # the program's code on.
            wait "$child" 2>/dev/null || rc=$?
            if [ "$rc" -ne 0 ]; then
                echo "FAIL: SIG$signal in state '$state': exit code $rc"
                status=1
            fi
            if xdotool search --all --onlyvisible --pid "$pid" --name . >/dev/null 2>&1; then
                echo "FAIL: SIG$signal in state '$state': a window is left"
                status=1
            fi
            if [ -n "${first:-}" ]; then
                kill "$first"
                wait "$first" 2>/dev/null || true
                first=
            fi
        done
        echo "SIG$signal in state '$state': $runs runs"
    done
done
[ $status -eq 0 ] && echo "PASS: every signal ends the program in every state"
exit $status
