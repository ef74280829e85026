#!/usr/bin/env bash
# Runs the processor's audio callback at a sound card's pace for a while with every core kept
# busy, and prints what the callback cost: the processor's block-time histogram, the worst wall
# and CPU time of a block, context switches, allocations and page faults on the audio thread.
#
#   tools/soak-audio.sh [build tree] [seconds] [busy processes]
#
# Defaults: build, 300 s, two busy processes per core. A worst CPU time far below the worst wall
# time means the callback waited for a core, not for anything of ours.
set -euo pipefail
tree=${1:-build}
seconds=${2:-300}
busy=${3:-$(( 2 * $(nproc) ))}
bench="$tree/bench/AudioSoakBench"
[[ -x "$bench" ]] || { echo "no $bench: configure with -DORVANTIS_BUILD_BENCHMARKS=ON and build it" >&2; exit 1; }

pids=()
stop_load() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_load EXIT
for _ in $(seq "$busy"); do
    ( while :; do :; done ) &
    pids+=("$!")
done

echo "== $busy busy processes, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" --benchmark_min_time="$seconds" --benchmark_counters_tabular=true
echo "== load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
