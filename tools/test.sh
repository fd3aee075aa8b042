#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs every test.
# Usage: tools/test.sh [build-dir [extra cmake arguments...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/deps.sh"
solvanta_install_deps
build=${1:-$root/build}
shift || true
cmake -S "$root" -B "$build" -DSOLVANTA_TESTS=ON -DSOLVANTA_BENCH=ON "$@"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
