#!/usr/bin/env bash
# Installs what is missing, builds Orvantis and starts the standalone application.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
export CCACHE_BASEDIR="$(pwd)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target Orvantis_Standalone
exec build/Orvantis_artefacts/RelWithDebInfo/Standalone/Orvantis
