#!/usr/bin/env bash
# Checks the standalone window under a window manager: a first start is whole on the screen;
# resized to 1400 x 800 and closed, the next start comes up at 1400 x 800 where it was; the
# window manager cannot shrink it below the
# editor's minimum. Screenshots go to the folder given second (default: none).
# Usage: tools/check-standalone-window.sh [build tree] [screenshot folder]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/standalone-session.sh"
app=$(standalone_app "${1:-build}")
shots=${2:-}
[ -x "$app" ] || { echo "no standalone application at $app"; exit 1; }

start_session
home=$(mktemp -d)
trap 'stop_session; rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"

failures=0
check() { if eval "$2"; then echo "  ok    $1"; else echo "  FAIL  $1"; failures=$((failures + 1)); fi; }

# Position and size of the window's content as the X server has them.
geometry() {
    local x y w h
    eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
    echo "$X $Y $WIDTH $HEIGHT"
}

start_app() {
    "$app" >/dev/null 2>&1 &
    app_pid=$!
    window=$(wait_for_window 5)
    [ -n "$window" ] || { echo "no window"; exit 1; }
    sleep 1.5   # let the window manager place and frame it
}

close_app() {
    # Through the window manager's close, as a user closes it.
    xdotool windowclose "$window" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null
}

close_through_wm() {
    if command -v wmctrl >/dev/null; then
        wmctrl -i -c "$window"
        for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
        kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null
    else
        close_app
    fi
}

start_app
read -r x0 y0 w0 h0 <<<"$(geometry "$window")"
echo "first start: ${w0}x${h0} at $x0,$y0"
read -r sw sh <<<"$(xdotool getdisplaygeometry)"
check "the first start is whole on the screen" '[ "$x0" -ge 0 ] && [ "$y0" -ge 0 ] && [ $((x0 + w0)) -le "$sw" ] && [ $((y0 + h0)) -le "$sh" ]'
xdotool windowsize "$window" 1400 830   # editor 1400 x 800 below the 30 px input-muted banner
sleep 1
read -r x1 y1 w1 h1 <<<"$(geometry "$window")"
echo "after resize: ${w1}x${h1} at $x1,$y1"
[ -n "$shots" ] && import -window root "$shots/resized.png"
close_through_wm

start_app
read -r x2 y2 w2 h2 <<<"$(geometry "$window")"
echo "second start: ${w2}x${h2} at $x2,$y2"
[ -n "$shots" ] && import -window root "$shots/restarted.png"
check "the second start has the size it was closed at (${w2}x${h2})" '[ "$w2" = "$w1" ] && [ "$h2" = "$h1" ]'
check "the second start is where the window was ($x2,$y2 vs $x1,$y1)" '[ "$x2" = "$x1" ] && [ "$y2" = "$y1" ]'

# JUCE 7.0.5 on X11 replaces the size hints with position and size alone at every move or resize
# it makes, and writes the limits back only at the next configure event; the window writes them
# back itself, so the minimum is there after every start.
hints=$(xprop -id "$window" WM_NORMAL_HINTS 2>/dev/null | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
echo "advertised minimum: ${hints:-none}"
check "the advertised minimum holds the editor's 1100 x 600" '[ -n "$hints" ] && [ "${hints% *}" -ge 1100 ] && [ "${hints#* }" -ge 600 ]'
xdotool windowsize "$window" 850 475
sleep 1
read -r x3 y3 w3 h3 <<<"$(geometry "$window")"
echo "asked for 850x475: ${w3}x${h3}"
[ -n "$shots" ] && import -window root "$shots/shrunk.png"
check "the window manager cannot shrink it below the editor (${w3}x${h3})" '[ "$w3" -ge 1100 ] && [ "$h3" -ge 600 ]'
close_through_wm

start_app
read -r x4 y4 w4 h4 <<<"$(geometry "$window")"
echo "third start: ${w4}x${h4} at $x4,$y4"
check "the third start is where the window was ($x4,$y4 vs $x3,$y3)" '[ "$x4" = "$x3" ] && [ "$y4" = "$y3" ]'
close_through_wm

[ $failures = 0 ] && echo "window checks passed" || echo "$failures window check(s) failed"
exit $((failures > 0))
