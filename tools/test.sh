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
# One Wine server for the whole run. Left to itself it exits 3 s after its last client and a new
# one starts with the next: a test started in between can fail at once, without a line of output.
wineserver="$(dirname "${SOLVANTA_WINE:-/usr/lib/wine/wine64}")/wineserver"
"$root/tools/wine-run.sh" "$build-win/wineprefix" cmd /c exit >/dev/null 2>&1 || true
WINEPREFIX="$build-win/wineprefix" "$wineserver" -w
WINEPREFIX="$build-win/wineprefix" "$wineserver" -p
trap 'WINEPREFIX="$build-win/wineprefix" "$wineserver" -k 2>/dev/null || true' EXIT
ctest --test-dir "$build-win" --output-on-failure -j"$(nproc)"
