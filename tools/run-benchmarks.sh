#!/usr/bin/env bash
# Runs every benchmark of a build tree briefly, to keep them working; figures are printed.
set -euo pipefail
tree=${1:-build}
shopt -s nullglob
for b in "$tree"/bench/*Bench; do
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.05
done
