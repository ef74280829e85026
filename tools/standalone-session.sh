# Shared by the standalone checks: a private X display with a window manager and a dummy JACK
# server, and the built application's path. Source it; call start_session, then stop_session.

standalone_app() {
    local tree=$1 type
    type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$tree/CMakeCache.txt" 2>/dev/null)
    echo "$tree/Orvantis_artefacts/${type:-RelWithDebInfo}/Standalone/Orvantis"
}

start_session() {
    for tool in Xvfb openbox xdotool; do
        command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb openbox xdotool)"; exit 1; }
    done
    local n=$((200 + $$ % 500))
    while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    export DISPLAY=":$n"
    Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    session_pids=$!
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    session_pids="$session_pids $!"
    export JACK_DEFAULT_SERVER="orvantis-check-$$"
    if command -v jackd >/dev/null; then
        jackd --no-realtime -d dummy -r 48000 -p 512 >/dev/null 2>&1 &
        session_jack_pid=$!
    fi
    sleep 1
}

stop_session() {
    local pid
    # JACK goes last and is given a moment to drop its clients: stopped in the middle of that,
    # it keeps its entry in the machine's registry of eight servers.
    if [ -n "${session_jack_pid:-}" ]; then
        sleep 0.5
        kill -INT "$session_jack_pid" 2>/dev/null || true
        wait "$session_jack_pid" 2>/dev/null || true
        session_jack_pid=
    fi
    for pid in $session_pids; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}

# The id of the application's visible top-level window, waiting at most $1 seconds; empty when
# none appeared.
wait_for_window() {
    local limit=$1 start id
    start=$(date +%s.%N)
    while :; do
        id=$(xdotool search --onlyvisible --name '^Orvantis$' 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return; }
        awk -v s="$start" -v e="$(date +%s.%N)" -v l="$limit" 'BEGIN { exit !(e - s > l) }' && return
        sleep 0.05
    done
}
