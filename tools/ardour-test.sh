#!/usr/bin/env bash
# The plug-in in a real host: Debian's Ardour 7 scans the built bundle (two inputs, two outputs,
# category "Fx|EQ"), then a headless session (dummy audio backend) puts it on a track, sets
# parameters from the host side, runs audio, saves, reloads and checks what came back.
# Installs Ardour when it is missing; skips only when it cannot be installed.
# Usage: tools/ardour-test.sh [build-dir]   (default: build-ardour; the module is built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ardour}

source "$root/tools/ardour/prepare.sh"
solvanta_ardour_prepare_or_exit "$build" "real-host test"
lua=$ardour_lua
work=$ardour_work
cache=$ardour_scan_result
start=$SECONDS
for expected in 'name="Solvanta"' 'vendor="Quembrix"' 'category="Fx|EQ"' 'n_inputs="2"' \
                'n_outputs="2"' 'uid="565345536F6C76536F6C76616E746100"'; do
    grep -qF "$expected" "$cache" ||
        { cat "$cache"; echo "FAIL: the scan result lacks $expected" >&2; exit 1; }
done
echo "PASS: scanned: two inputs, two outputs, category Fx|EQ"

session=$work/session
for phase in create check; do
    echo "-- session: $phase"
    status=0
    timeout 180 "$lua" "$root/tools/ardour/session-test.lua" "$phase" "$session" \
        >"$work/$phase.log" 2>&1 || status=$?
    grep -E '^(PASS|FAIL): ' "$work/$phase.log" || true
    if [ "$status" -ne 0 ] || ! grep -q '^PASS: ' "$work/$phase.log" ||
       grep -q '^FAIL: ' "$work/$phase.log"; then
        cat "$work/$phase.log"
        echo "FAIL: the Ardour session ($phase) ended with status $status" >&2
        exit 1
    fi
done
echo "Real-host tests passed in $((SECONDS - start)) s."
