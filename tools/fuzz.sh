#!/usr/bin/env bash
# Fuzzes the state-chunk reader, the adapter's state, the layout parser and the view builder for
# a bounded time each: builds the libFuzzer targets with clang, AddressSanitizer (leak detection
# on) and UndefinedBehaviorSanitizer, with cJSON built from Debian's source with the same
# instrumentation (tools/windeps.sh fetches it), writes a seed corpus, runs each fuzzer and fails
# on any crash, leak, sanitizer report or broken check (a found input is kept in
# <build-dir>/fuzz-<target>/artifacts/). Prints each run's executions and coverage (edges).
#   chunk: the chunk reader of the plug-in base, against a stand-in plug-in, both chunk forms;
#   editor_chunk: the product's plug-in object with its editor attached and open (headless),
#          both chunk forms: the editor's "settings" reader, the page and size it sets, and the
#          fixed point of the chunk written after a load;
#   state: the real adapter's setState/getState through a host's memory stream (stream
#          reading, the chunk check, the bank apply of the product's plug-in object), inputs up
#          to the adapter's state limit. Two banks at that limit run first, once: kept in the
#          corpus, their mutations (16 MB each) would take nearly every execution.
#   xml: the layout parser (gui/xml), from the seeds of tests/fuzz/xml-seeds;
#   xml_builder: the parser and the editor's view builder together, building into one headless
#          frame, from tests/fuzz/builder-seeds and the parser's seeds.
# Usage: tools/fuzz.sh [seconds per target [build-dir [targets...]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/deps.sh"
source "$root/tools/windeps.sh"
solvanta_install_deps
seconds=${1:-60}
build=${2:-$root/build-fuzz}
shift 2 2>/dev/null || shift $#
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(chunk editor_chunk state xml xml_builder)
cjson=$(solvanta_cjson_source)

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLVANTA_FUZZ=ON -DSOLVANTA_SANITIZE=address,undefined \
    -DSOLVANTA_CJSON_SOURCE="$cjson" -DSOLVANTA_BENCH=OFF -DSOLVANTA_TOOLS=OFF
cmake --build "$build" -j"$(nproc)" --target chunk_seeds "${targets[@]/%/_fuzzer}"

# The largest state the adapter takes (VST3Wrap::kMaxStateBytes).
state_limit=$((16 * 1024 * 1024))
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in "${targets[@]}"; do
    work="$build/fuzz-$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    case $target in
        chunk | editor_chunk | state)
            limits=(-timeout=30 -rss_limit_mb=4096)
            dict=chunk.dict
            seeds=("$work/seeds")
            mkdir -p "$work/seeds"
            "$build/tests/fuzz/chunk_seeds" "$work/seeds"
            ;;&
        chunk | editor_chunk) ;;
        state)
            limits+=(-max_len=$state_limit)
            mkdir -p "$work/limit"
            "$build/tests/fuzz/chunk_seeds" --limit "$work/limit"
            "$build/tests/fuzz/state_fuzzer" -runs=0 -timeout=120 -rss_limit_mb=4096 \
                -max_len=$state_limit -artifact_prefix="$work/artifacts/" "$work/limit" \
                > "$work/limit.log" 2>&1 ||
                { cat "$work/limit.log"; echo "state fuzzer: a bank at the limit fails" >&2; exit 1; }
            ;;
        xml)
            limits=(-timeout=10 -rss_limit_mb=2048 -max_len=16384)
            dict=xml.dict
            seeds=("$root/tests/fuzz/xml-seeds")
            ;;
        # Bad inputs print the builder's one-line layout message on standard error, which the
        # log keeps (the sanitizers report there too).
        xml_builder)
            limits=(-timeout=10 -rss_limit_mb=2048)
            dict=xml.dict
            seeds=("$root/tests/fuzz/builder-seeds" "$root/tests/fuzz/xml-seeds")
            ;;
        *) echo "fuzz.sh: no target $target" >&2; exit 2 ;;
    esac
    status=0
    "$build/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" "${limits[@]}" \
        -detect_leaks=1 -dict="$root/tests/fuzz/$dict" \
        -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus" "${seeds[@]}" \
        > "$work/log" 2>&1 || status=$?
    # The log without its progress lines.
    grep -v '^#[0-9]*[[:space:]]*\(NEW\|REDUCE\|pulse\)' "$work/log" || true
    [ "$status" -eq 0 ] || { echo "$target fuzzer: failed (status $status), see $work/log" >&2; exit 1; }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
    edges=$(grep -o 'cov: [0-9]*' "$work/log" | tail -n 1 | cut -d' ' -f2)
    echo "$target fuzzer: no crash, leak or broken check in ${seconds} s: $runs executions, $edges edges covered"
done
