#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs every test. Then the same
# for Windows: cross-builds the Windows module, its tests and the script host into
# <build-dir>-win with mingw-w64 and runs them under Wine (a Wine prefix of that folder's own),
# including the comparison of the Linux and the Windows module's output.
# Usage: tools/test.sh [build-dir [extra cmake arguments...]]
# The extra arguments apply to both builds. With a sanitizer (-DSOLVANTA_SANITIZE=...), which
# mingw-w64 does not offer, or with SOLVANTA_WINDOWS=0 only the Linux part runs.
# The last line sums up the tests of every part that ran: "N passed, M failed".
# SOLVANTA_JOBS sets the parallel build and test jobs (default: one per processor).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/deps.sh"
solvanta_install_deps
jobs=${SOLVANTA_JOBS:-$(nproc)}
build=${1:-$root/build}
shift || true
cmake -S "$root" -B "$build" -DSOLVANTA_TESTS=ON -DSOLVANTA_BENCH=ON "$@"
cmake --build "$build" -j"$jobs"

passed=0
failed=0
# Runs ctest with the given arguments and adds its counts to the sums. A run whose summary line
# is missing (ctest itself failed) counts as one failure.
run_tests() {
    local log status=0 line total bad
    log=$(mktemp)
    ctest "$@" 2>&1 | tee "$log" || status=$?
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    rm -f "$log"
    if [ -z "$line" ]; then
        failed=$((failed + 1))
        return 0
    fi
    bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/')
    total=$(echo "$line" | sed -E 's/.* out of ([0-9]+).*/\1/')
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    [ "$status" -eq 0 ] || [ "$bad" -gt 0 ] || failed=$((failed + 1))
}
summary() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

run_tests --test-dir "$build" --output-on-failure -j"$jobs"

windows=${SOLVANTA_WINDOWS:-1}
for arg in "$@"; do
    case $arg in -DSOLVANTA_SANITIZE=?*) windows=0 ;; esac
done
if [ "$windows" = 0 ]; then
    summary
    exit
fi

echo "== Windows (mingw-w64, tests under Wine)"
source "$root/tools/windeps.sh"
deps=${SOLVANTA_WIN_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/solvanta/win-deps}
solvanta_win_deps "$deps"
build=$(realpath -m "$build")
cmake -S "$root" -B "$build-win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DSOLVANTA_WIN_DEPS="$deps" -DSOLVANTA_LINUX_BUILD="$build" -DSOLVANTA_TESTS=ON "$@"
cmake --build "$build-win" -j"$jobs"
# A test that fails under Wine runs once more: a test program once failed to start under load
# (0.01 s, not a line of output), most likely while Wine's server, which exits 3 s after its
# last client, was going down. A persistent server would keep the tests' output pipes open and
# hang CTest. What fails twice fails the run.
run_tests --test-dir "$build-win" --output-on-failure -j"$jobs" --repeat until-pass:2
summary
