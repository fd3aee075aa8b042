#!/usr/bin/env bash
# Fuzzes the state-chunk reader for a bounded time: builds the libFuzzer target with clang,
# AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer, writes a seed corpus of
# valid chunks, runs the fuzzer and fails on any crash, leak, sanitizer report or broken
# round trip (a found input is kept in <build-dir>/fuzz-chunk/artifacts/).
# Usage: tools/fuzz.sh [seconds [build-dir]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/deps.sh"
solvanta_install_deps
seconds=${1:-60}
build=${2:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSOLVANTA_FUZZ=ON -DSOLVANTA_SANITIZE=address,undefined -DSOLVANTA_BENCH=OFF \
    -DSOLVANTA_TOOLS=OFF
cmake --build "$build" -j"$(nproc)" --target chunk_fuzzer chunk_seeds

work="$build/fuzz-chunk"
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
"$build/tests/fuzz/chunk_seeds" "$work/seeds"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/tests/fuzz/chunk_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -detect_leaks=1 -dict="$root/tests/fuzz/chunk.dict" -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 "$work/corpus" "$work/seeds"
echo "chunk fuzzer: no crash, leak or broken round trip in ${seconds} s"
