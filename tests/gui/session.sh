# Sourced by the display tests (run inside xvfb-run): a private home for the
# program, openbox on the display, and the helpers every test uses.
# A script may set SDL_AUDIODRIVER before sourcing (default dummy) and define
# on_exit for clean-up of its own.

work=$(mktemp -d)
cleanup() {
    if declare -F on_exit >/dev/null; then on_exit || true; fi
    kill $(jobs -p) 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p "$XDG_CONFIG_HOME/YRNE" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

fail() {
    echo "FAIL: $*"
    cat "$work"/*.log 2>/dev/null || true
    xwininfo -root -tree | grep \" | head
    exit 1
}

# NAME [PID]: the id of the visible window with exactly that title (of that
# process), waited for.
window() {
    local pid=${2:+--pid $2}
    timeout 20 bash -c "until w=\$(xdotool search --all --onlyvisible $pid --name '^$1\$' 2>/dev/null | head -1); [ -n \"\$w\" ]; do sleep 0.1; done; echo \$w"
}

openbox >/dev/null 2>&1 &
for _ in $(seq 100); do
    # Ready once it says it can activate a window, which xdotool asks for.
    [[ $(xprop -root _NET_SUPPORTED 2>/dev/null) == *_NET_ACTIVE_WINDOW* ]] && break
    sleep 0.1
done
