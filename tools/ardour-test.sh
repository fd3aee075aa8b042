#!/usr/bin/env bash
# The plug-in in a real host: Debian's Ardour 7 scans the built bundle (two inputs, two outputs,
# category "Fx|EQ"), then a headless session (dummy audio backend) puts it on a track, sets
# parameters from the host side, runs audio, saves, reloads and checks what came back.
# Installs Ardour when it is missing; skips only when it cannot be installed.
# Usage: tools/ardour-test.sh [build-dir]   (default: build-ardour; the module is built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ardour}

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

if ! dpkg-query -W -f='${Status}' ardour 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing ardour"
    timeout 300 "${sudo[@]}" apt-get update -qq || echo "apt-get update failed; trying the install anyway"
    if ! DEBIAN_FRONTEND=noninteractive timeout 900 "${sudo[@]}" apt-get install -y -qq \
             --no-install-recommends ardour; then
        echo "SKIP: the ardour package cannot be installed here; no real-host test ran."
        exit 0
    fi
fi

scanner=$(dpkg -L ardour | grep '/ardour-vst3-scanner$' | head -n 1)
lua=$(dpkg -L ardour | grep '/bin/ardour[0-9]*-lua$' | head -n 1)
if [ -z "$scanner" ] || [ -z "$lua" ]; then
    echo "FAIL: the ardour package has no VST3 scanner or no Lua session tool" >&2
    exit 1
fi
libdir=$(dirname "$scanner") # the package's private library folder

# The module, built like the release (the test sources are not needed for it).
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSOLVANTA_TESTS=OFF \
        -DSOLVANTA_TOOLS=OFF >/dev/null
fi
cmake --build "$build" --target solvanta_vst3 -j"$(nproc)"

# A home of its own: Ardour's configuration and plug-in cache, the plug-in's preferences and
# banks, and the ~/.vst3 the install target copies into.
work=$(mktemp -d "${TMPDIR:-/tmp}/solvanta-ardour-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
       XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
cmake --build "$build" --target install-vst3 >/dev/null
bundle=$HOME/.vst3/Solvanta.vst3
[ -f "$bundle/Contents/x86_64-linux/Solvanta.so" ] || { echo "FAIL: install-vst3 installed nothing" >&2; exit 1; }

start=$SECONDS
echo "-- scan"
LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    timeout 120 "$scanner" -f -v "$bundle" >"$work/scan.log" 2>&1 ||
    { cat "$work/scan.log"; echo "FAIL: the scanner did not take the bundle" >&2; exit 1; }
cache=$(find "$XDG_CACHE_HOME" -name '*.v3i' | head -n 1)
[ -n "$cache" ] || { cat "$work/scan.log"; echo "FAIL: no scan result" >&2; exit 1; }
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
