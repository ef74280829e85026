#!/usr/bin/env bash
# Starts the built standalone application under Xvfb, checks that it is still running after a
# few seconds, and stops it.
set -euo pipefail
tree=${1:-build}
# The standalone's fixed artefact path for the build type the tree was configured with.
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$tree/CMakeCache.txt" 2>/dev/null)
app="$tree/Orvantis_artefacts/${type:-RelWithDebInfo}/Standalone/Orvantis"
[ -x "$app" ] || { echo "smoke test: no standalone application at $app"; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -s "-screen 0 1920x1080x24" \
    bash -c '"$0" & pid=$!; sleep 5; if kill -0 $pid 2>/dev/null; then kill $pid; wait $pid 2>/dev/null; exit 0; else wait $pid; echo "smoke test: the application exited early ($?)"; exit 1; fi' "$app"
echo "smoke test: the standalone application ran for 5 s"
