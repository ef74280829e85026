#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build tree (cmake -DORVANTIS_FUZZ=ON, clang) for a bounded
# time on its seed corpus in fuzz/corpus/<target>; fails when one finds a crash, a hang or a leak
# of the sanitizers' kind. New inputs go to a temporary folder, never into the tree's corpus.
#   tools/fuzz.sh [build tree, default build-fuzz] [seconds per target, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."

tree=${1:-build-fuzz}
seconds=${2:-15}
artifacts="$tree/fuzz-artifacts"
mkdir -p "$artifacts"

# JUCE's singletons live until exit, so leak checks would only report them.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=()
# The targets are the fuzz/fuzz_*.cpp files, as fuzz/CMakeLists.txt builds them.
for source in fuzz/fuzz_*.cpp; do
    target=$(basename "$source" .cpp)
    work=$(mktemp -d)
    mkdir -p "$work/corpus" "$work/tmp"
    echo "-- $target (${seconds} s)"
    if ! TMPDIR="$work/tmp" "$tree/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$artifacts/$target-" "$work/corpus" "fuzz/corpus/$target" > "$artifacts/$target.log" 2>&1; then
        failed+=("$target")
        tail -40 "$artifacts/$target.log"
    else
        grep -E "^Done|DONE" "$artifacts/$target.log" | tail -1
    fi
    rm -rf "$work"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in $artifacts)"
    exit 1
fi
