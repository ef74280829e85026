#!/usr/bin/env bash
# Measures the standalone application's CPU share (percent of one core, from /proc) over 20 s
# under Xvfb on a dummy JACK server, silent and with a music-like source, at 1100 x 600 and
# 1920 x 1080, with each thread's wake-ups a second (voluntary and involuntary context switches
# from /proc/<pid>/task/*/status) and the cold start (launch to the first visible window).
# Usage: tools/measure-cpu.sh [build tree] [seconds]
#
# Environment: ORVANTIS_APP runs another standalone binary (an older build, for before/after
# figures from one run); ORVANTIS_THEMES lists the theme ids to measure (default 2, the still
# "Balanced"; 8 is SynthWave); ORVANTIS_SIZES and ORVANTIS_SOURCES narrow the runs.
#
# ORVANTIS_DISPLAY=xorg-dummy runs each window on an X server with the dummy video driver and a
# window manager (openbox), whose one mode refreshes at 60 Hz as a desktop monitor does (packages
# xserver-xorg-video-dummy and openbox). Xvfb, the default, reports no refresh rate, and JUCE's
# windows then refresh at its fallback of 100 Hz, which sets the floor of the silent wake-ups.
#
# The music-like source is a few JACK clients playing into the standalone's inputs (a sine and
# two metronomes of other pitches and tempi): a restored state always switches the test signal
# off, so it cannot be switched on from outside the program.
set -euo pipefail
tree=${1:-build}
seconds=${2:-20}
cd "$(dirname "$0")/.."

type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$tree/CMakeCache.txt" 2>/dev/null)
app=${ORVANTIS_APP:-"$(pwd)/$tree/Orvantis_artefacts/${type:-RelWithDebInfo}/Standalone/Orvantis"}
themes=${ORVANTIS_THEMES:-2}
sizes=${ORVANTIS_SIZES:-"1100x600 1920x1080"}
sourceKinds=${ORVANTIS_SOURCES:-"silent music"}
[ -x "$app" ] || { echo "measure-cpu: no standalone application at $app"; exit 1; }
displayKind=${ORVANTIS_DISPLAY:-xvfb}
displayTools=xvfb-run
[ "$displayKind" = xorg-dummy ] && displayTools="Xorg openbox xdpyinfo"
for tool in jackd jack_lsp jack_connect jack_simple_client jack_metro xdotool $displayTools; do
    command -v "$tool" > /dev/null || { echo "measure-cpu: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
export JACK_DEFAULT_SERVER="orvantis-cpu-$$"
pids=()
server=
cleanup()
{
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done

    # The server goes last, once its clients have gone: stopped while it is still dropping a
    # client, it exits without giving back its entry in JACK's shared registry, which holds only
    # eight servers for the whole machine.
    if [ -n "$server" ]; then
        sleep 0.5
        kill -INT "$server" 2> /dev/null || true
        wait "$server" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
server=$!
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

# The product's own settings: the theme under test (its picture animates by default).
writeProductSettings()
{
    mkdir -p "$work/home/.config/Quillmarsh/Orvantis"
    cat > "$work/home/.config/Quillmarsh/Orvantis/Orvantis.settings" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="uiTheme" val="$1"/>
</PROPERTIES>
EOF
}

ticksPerSecond=$(getconf CLK_TCK)
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One line per thread: its id, name and context switches so far (each one a wake-up: the thread
# slept or was preempted and ran again).
threadSwitches()
{
    for task in /proc/"$1"/task/*; do
        awk -v id="${task##*/}" '/^Name:/ { $1 = ""; name = substr ($0, 2) }
             /^voluntary_ctxt_switches/ { v = $2 }
             /ctxt_switches/ { n += $2 }
             END { gsub (/ /, "_", name); print id, name, n, v }' "$task/status" 2> /dev/null || true
    done
}

# Runs a command in a display of the given size of its own, as chosen by ORVANTIS_DISPLAY.
inDisplay()
{
    local width=$1 height=$2
    shift 2
    if [ "$displayKind" != xorg-dummy ]; then
        xvfb-run -a -s "-screen 0 ${width}x${height}x24" "$@"
        return
    fi

    # A modeline of the size at 60 Hz: the dot clock is the whole raster, blanking included, 60
    # times a second.
    local htotal=$((width + 160)) vtotal=$((height + 40))
    local clock
    clock=$(awk -v h=$htotal -v v=$vtotal 'BEGIN { printf "%.3f", h * v * 60 / 1e6 }')
    cat > "$work/xorg.conf" <<EOF
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 1.0 - 2000.0
    VertRefresh 1.0 - 200.0
    Modeline "measured" $clock $width $((width + 48)) $((width + 80)) $htotal $height $((height + 3)) $((height + 8)) $vtotal
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "measured"
    EndSubSection
EndSection
EOF
    local number=$((100 + $$ % 400))
    while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    Xorg ":$number" -noreset -nolisten tcp -config "$work/xorg.conf" -logfile "$work/xorg.log" > /dev/null 2>&1 &
    local server=$!
    for i in $(seq 100); do DISPLAY=":$number" xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY=":$number" openbox > /dev/null 2>&1 &
    local manager=$!
    sleep 0.5
    DISPLAY=":$number" "$@" || true
    kill "$manager" "$server" 2> /dev/null || true
    wait "$manager" "$server" 2> /dev/null || true
}

# One run: the application in a virtual display of the given size, its window at that size,
# warmed up for 5 s, then measured over the given seconds.
measure()
{
    local width=$1 height=$2 source=$3
    local sources=()

    # The window adds a frame of 4 pixels and a title bar of 30 around the editor (the analyser).
    local outerWidth=$((width + 8)) outerHeight=$((height + 34))
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        inDisplay $((outerWidth + 32)) $((outerHeight + 32)) bash -c '
            start=$(date +%s%N)
            "$1" & app=$!
            window=
            for i in $(seq 1000); do
                window=$(xdotool search --onlyvisible --pid $app 2> /dev/null | tail -n 1) && [ -n "$window" ] && break
                sleep 0.01
            done
            echo $(( ($(date +%s%N) - start) / 1000000 )) > "$4/cold.ms"
            for i in $(seq 20); do
                [ -n "$window" ] || break
                xdotool windowsize "$window" "$2" "$3" 2> /dev/null
                sleep 0.3
                size=$(xwininfo -id "$window" | awk "/Width:/ { w = \$2 } /Height:/ { h = \$2 } END { print w \"x\" h }")
                [ "$size" = "$2x$3" ] && break
            done
            echo "$size" > "$4/window.size"
            # The pointer rests outside the window: over the plot it would show the read-outs,
            # which repaint the whole view every frame.
            [ -n "$window" ] && xdotool windowmove "$window" 16 16 2> /dev/null && xdotool mousemove 0 0 2> /dev/null
            sleep 0.3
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
        for port in $(jack_lsp | grep -E '^(jack_simple_client|metroA|metroB):'); do
            for input in $(jack_lsp | grep -E '^Orvantis:.*in' | head -n 2); do
                jack_connect "$port" "$input" 2> /dev/null || true
            done
        done
    fi

    sleep 5
    local before after
    threadSwitches "$pid" > "$work/switches.before"
    before=$(cpuTicks "$pid")
    sleep "$seconds"
    after=$(cpuTicks "$pid")
    threadSwitches "$pid" > "$work/switches.after"

    for s in "${sources[@]}"; do kill "$s" 2> /dev/null || true; done
    for s in "${sources[@]}"; do wait "$s" 2> /dev/null || true; done
    kill "$pid" 2> /dev/null || true
    wait "$runner" 2> /dev/null || true

    awk -v d=$((after - before)) -v hz="$ticksPerSecond" -v s="$seconds" -v w="$width" -v h="$height" -v src="$source" \
        -v win="$(cat "$work/window.size" 2> /dev/null)" \
        -v cold="$(cat "$work/cold.ms" 2> /dev/null)" -v theme="$theme" \
        'BEGIN { printf "theme %d %-6s %4dx%-4d %5.1f %% of a core   cold start %s ms   (window with its frame %s)\n",
                        theme, src, w, h, 100.0 * d / hz / s, cold, win }'

    # Wake-ups a second of each thread that lived through the whole window, busiest first.
    # Voluntary ones are the thread's own waits; the rest are preemptions, which grow with the
    # machine's load.
    awk -v s="$seconds" 'NR == FNR { before[$1] = $3; beforeVoluntary[$1] = $4; next }
         ($1 in before) { rate = ($3 - before[$1]) / s; voluntary = ($4 - beforeVoluntary[$1]) / s
                          if (rate >= 0.5) printf "    %8.1f wake-ups/s (%7.1f voluntary)  %s\n", rate, voluntary, $2 }' \
        "$work/switches.before" "$work/switches.after" | sort -rn
}

echo "CPU share of the standalone over ${seconds} s (JACK dummy, 48 kHz, 512 frames):"
for theme in $themes; do
    writeProductSettings "$theme"
    for size in $sizes; do
        for source in $sourceKinds; do
            measure "${size%x*}" "${size#*x}" "$source"
        done
    done
done
