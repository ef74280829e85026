#!/usr/bin/env bash
# Installs what is missing, builds Orvantis and runs every test: the unit and component tests
# (under Xvfb), a smoke test of the standalone application, a short run of every benchmark, and
# the same tests again in an AddressSanitizer + UndefinedBehaviorSanitizer build tree, and the
# threaded stress tests in a ThreadSanitizer build tree.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/check-layers.sh
tools/install-deps.sh

jobs=$(nproc)
export CCACHE_BASEDIR="$(pwd)"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp"

run_tests() {
    local tree=$1
    (cd "$tree" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$jobs")
}

echo "== Release build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTIS_BUILD_BENCHMARKS=ON > /dev/null
cmake --build build -j "$jobs"
run_tests build
tools/smoke-test.sh build
tools/run-benchmarks.sh build

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTIS_SANITIZE=address,undefined > /dev/null
cmake --build build-asan -j "$jobs" --target OrvantisTests
run_tests build-asan

# ThreadSanitizer covers the lock-free hand-overs (sink list, sample FIFO, channel-mode strategy,
# reference player, display-state copy, settings-file writers, the analyser's FIFO reset) with
# their threaded stress tests only. Convention: a test that drives a class from a real second
# thread goes in a test suite whose name contains "Concurrency" (for example
# SampleFifoConcurrency), or has a name starting with "Concurrent"; CTest labels those "threaded"
# (tests/CMakeLists.txt) and this stage runs exactly that label, so keep each one to a few seconds.
echo "== ThreadSanitizer build (threaded stress tests)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTIS_SANITIZE=thread > /dev/null
cmake --build build-tsan -j "$jobs" --target OrvantisTests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -L threaded -j "$jobs")

# Fuzzing: every reader of untrusted bytes (state block, settings file, bitmap pictures, SVG
# pictures) runs for 15 s under libFuzzer with ASan and UBSan, when clang is installed.
if command -v clang++ > /dev/null; then
    echo "== Fuzzing the readers of untrusted files"
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTIS_FUZZ=ON \
        -DORVANTIS_SANITIZE=address,undefined -DORVANTIS_BUILD_TESTS=OFF > /dev/null
    cmake --build build-fuzz -j "$jobs" --target OrvantisFuzzers
    tools/fuzz.sh build-fuzz 15
fi

echo "All tests passed."
