# Sourced: xvfb_start starts a private Xvfb on a free display and exports
# DISPLAY; xvfb_stop ends it. Every wait is bounded.
XVFB_PID=
xvfb_start() {
    local dir
    dir=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" 3>"$dir/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.05
    done
    if [ ! -s "$dir/display" ]; then
        echo "Xvfb did not start" >&2
        rm -rf "$dir"
        return 1
    fi
    export DISPLAY=":$(cat "$dir/display")"
    rm -rf "$dir"
}
xvfb_stop() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
    return 0
}
# xvfb_wait_window NAME PID: prints the id of PID's mapped window named NAME, within 10 s.
xvfb_wait_window() {
    local i id
    for i in $(seq 200); do
        id=$(xdotool search --all --onlyvisible --pid "$2" --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$2" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
