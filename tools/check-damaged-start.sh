#!/usr/bin/env bash
# Starts the standalone application with each kind of damaged file in place of a file it reads at
# start-up (its settings store, JUCE's standalone settings, the background picture) and checks
# that its window is visible within 2 s every time, and that a damaged file is kept, not lost.
# Usage: tools/check-damaged-start.sh [build tree]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/standalone-session.sh"
app=$(standalone_app "${1:-build}")
[ -x "$app" ] || { echo "no standalone application at $app"; exit 1; }

start_session
trap stop_session EXIT

store_rel=".config/Quillmarsh/Orvantis/Orvantis.settings"
wrapper_rel=".config/Orvantis.settings"
whole='<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES><VALUE name="uiTheme" val="4"/><VALUE name="shouldMuteInput" val="0"/><VALUE name="windowX" val="100"/><VALUE name="windowY" val="100"/></PROPERTIES>'

# Puts the damage $2 in place of the file $1 (relative to the home $3).
damage() {
    local file="$3/$1" kind=$2
    mkdir -p "$(dirname "$file")"
    case $kind in
        fifo)       mkfifo "$file" ;;
        cut)        printf '%s' "${whole:0:60}" > "$file" ;;
        empty)      : > "$file" ;;
        junk)       head -c 3000 /dev/urandom > "$file" ;;
        pi-text)    printf '<PROPERTIES><?x?>a</PROPERTIES>' > "$file" ;;
        unreadable) printf '%s' "$whole" > "$file"; chmod 000 "$file" ;;
    esac
}

failures=0
run_case() {
    local what=$1 home=$2 pid id start elapsed
    # As root, file modes do not stop a read: the program runs without the capabilities that
    # pass them, as any other user would.
    local runner=()
    [ "$(id -u)" = 0 ] && runner=(setpriv --bounding-set=-dac_override,-dac_read_search --inh-caps=-dac_override,-dac_read_search)
    start=$(date +%s.%N)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "${runner[@]}" "$app" >/dev/null 2>&1 &
    pid=$!
    id=$(wait_for_window 2)
    elapsed=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
    if [ -n "$id" ]; then
        printf '  ok    %-40s window after %s s\n' "$what" "$elapsed"
    else
        printf '  FAIL  %-40s no window within 2 s\n' "$what"
        failures=$((failures + 1))
    fi
    kill "$pid" 2>/dev/null; sleep 0.3; kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
}

for target in store wrapper; do
    rel=$store_rel; [ $target = wrapper ] && rel=$wrapper_rel
    for kind in fifo cut empty junk pi-text unreadable; do
        home=$(mktemp -d)
        damage "$rel" $kind "$home"
        run_case "$target settings: $kind" "$home"
        case $kind in
            fifo|unreadable) [ -e "$home/$rel" ] || { echo "        the $kind file went missing"; failures=$((failures + 1)); } ;;
            *) [ -e "$home/$rel.damaged" ] || { echo "        the damaged file was not kept"; failures=$((failures + 1)); } ;;
        esac
        chmod -R u+rwX "$home"; rm -rf "$home"
    done
done

home=$(mktemp -d)
mkdir -p "$home/$(dirname "$store_rel")"
mkfifo "$home/picture.png"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><VALUE name="skinBgMode" val="2"/><VALUE name="skinBgPath" val="%s"/></PROPERTIES>' \
    "$home/picture.png" > "$home/$store_rel"
run_case "background picture: fifo" "$home"
rm -rf "$home"

[ $failures = 0 ] && echo "every start showed its window within 2 s" || echo "$failures check(s) failed"
exit $((failures > 0))
