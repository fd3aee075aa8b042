#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs every test. Then the same
# for Windows: cross-builds the Windows module, its tests and the script host into
# <build-dir>-win with mingw-w64 and runs them under Wine (a Wine prefix of that folder's own),
# including the comparison of the Linux and the Windows module's output.
# Usage: tools/test.sh [build-dir [extra cmake arguments...]]
# The extra arguments apply to both builds. With a sanitizer (-DSOLVANTA_SANITIZE=...), which
# mingw-w64 does not offer, or with SOLVANTA_WINDOWS=0 only the Linux part runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/deps.sh"
solvanta_install_deps
build=${1:-$root/build}
shift || true
cmake -S "$root" -B "$build" -DSOLVANTA_TESTS=ON -DSOLVANTA_BENCH=ON "$@"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

windows=${SOLVANTA_WINDOWS:-1}
for arg in "$@"; do
    case $arg in -DSOLVANTA_SANITIZE=?*) windows=0 ;; esac
done
[ "$windows" = 0 ] && exit 0

echo "== Windows (mingw-w64, tests under Wine)"
source "$root/tools/windeps.sh"
deps=${SOLVANTA_WIN_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/solvanta/win-deps}
solvanta_win_deps "$deps"
build=$(realpath -m "$build")
cmake -S "$root" -B "$build-win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DSOLVANTA_WIN_DEPS="$deps" -DSOLVANTA_LINUX_BUILD="$build" -DSOLVANTA_TESTS=ON "$@"
cmake --build "$build-win" -j"$(nproc)"
# A test that fails under Wine runs once more: a test program once failed to start under load
# (0.01 s, not a line of output), most likely while Wine's server, which exits 3 s after its
# last client, was going down. A persistent server would keep the tests' output pipes open and
# hang CTest. What fails twice fails the run.
ctest --test-dir "$build-win" --output-on-failure -j"$(nproc)" --repeat until-pass:2
