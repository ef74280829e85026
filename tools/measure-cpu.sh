#!/usr/bin/env bash
# Measures the standalone application's CPU share (percent of one core, from /proc) over 20 s
# under Xvfb on a dummy JACK server, silent and with a music-like source, at 1100 x 600 and
# 1920 x 1080. Usage: tools/measure-cpu.sh [build tree] [seconds]
#
# The music-like source is a few JACK clients playing into the standalone's inputs (a sine and
# two metronomes of other pitches and tempi): a restored state always switches the test signal
# off, so it cannot be switched on from outside the program.
set -euo pipefail
tree=${1:-build}
seconds=${2:-20}
cd "$(dirname "$0")/.."

type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$tree/CMakeCache.txt" 2>/dev/null)
app="$(pwd)/$tree/Orvantis_artefacts/${type:-RelWithDebInfo}/Standalone/Orvantis"
[ -x "$app" ] || { echo "measure-cpu: no standalone application at $app"; exit 1; }
for tool in jackd jack_lsp jack_connect jack_simple_client jack_metro xvfb-run xdotool; do
    command -v "$tool" > /dev/null || { echo "measure-cpu: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
export JACK_DEFAULT_SERVER="orvantis-cpu-$$"
pids=()
cleanup()
{
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
pids+=($!)
sleep 2

# The standalone's own settings: the JACK device, the input not muted.
mkdir -p "$work/home/.config"
cat > "$work/home/.config/Orvantis.settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
EOF

ticksPerSecond=$(getconf CLK_TCK)
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One run: the application in a virtual display of the given size, its window at that size,
# warmed up for 5 s, then measured over the given seconds.
measure()
{
    local width=$1 height=$2 source=$3
    local sources=()

    # The window adds a frame of 4 pixels and a title bar of 30 around the editor (the analyser).
    local outerWidth=$((width + 8)) outerHeight=$((height + 34))
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        xvfb-run -a -s "-screen 0 $((outerWidth + 32))x$((outerHeight + 32))x24" bash -c '
            "$1" & app=$!
            window=
            for i in $(seq 50); do
                window=$(xdotool search --onlyvisible --pid $app 2> /dev/null | tail -n 1) && [ -n "$window" ] && break
                sleep 0.2
            done
            for i in $(seq 20); do
                [ -n "$window" ] || break
                xdotool windowsize "$window" "$2" "$3" 2> /dev/null
                sleep 0.3
                size=$(xwininfo -id "$window" | awk "/Width:/ { w = \$2 } /Height:/ { h = \$2 } END { print w \"x\" h }")
                [ "$size" = "$2x$3" ] && break
            done
            echo "$size" > "$4/window.size"
            echo $app > "$4/app.pid"
            wait $app' _ "$app" "$outerWidth" "$outerHeight" "$work" > "$work/app.log" 2>&1 &
    local runner=$!
    pids+=($runner)

    for i in $(seq 50); do [ -s "$work/app.pid" ] && break; sleep 0.2; done
    local pid
    pid=$(cat "$work/app.pid")
    rm -f "$work/app.pid"

    if [ "$source" = music ]; then
        jack_simple_client > /dev/null 2>&1 & sources+=($!)
        jack_metro -b 132 -f 880 -D 40 -n metroA > /dev/null 2>&1 & sources+=($!)
        jack_metro -b 66 -f 110 -D 120 -n metroB > /dev/null 2>&1 & sources+=($!)
        sleep 1
        for port in $(jack_lsp | grep -E '^(simple|metroA|metroB):'); do
            for input in $(jack_lsp | grep -E '^Orvantis:.*in' | head -n 2); do
                jack_connect "$port" "$input" 2> /dev/null || true
            done
        done
    fi

    sleep 5
    local before after
    before=$(cpuTicks "$pid")
    sleep "$seconds"
    after=$(cpuTicks "$pid")

    for s in "${sources[@]}"; do kill "$s" 2> /dev/null || true; done
    kill "$pid" 2> /dev/null || true
    wait "$runner" 2> /dev/null || true

    awk -v d=$((after - before)) -v hz="$ticksPerSecond" -v s="$seconds" -v w="$width" -v h="$height" -v src="$source" \
        -v win="$(cat "$work/window.size" 2> /dev/null)" \
        'BEGIN { printf "%-6s %4dx%-4d %5.1f %% of a core   (window with its frame %s)\n", src, w, h, 100.0 * d / hz / s, win }'
}

echo "CPU share of the standalone over ${seconds} s (JACK dummy, 48 kHz, 512 frames):"
for size in "1100 600" "1920 1080"; do
    for source in silent music; do
        measure $size $source
    done
done
