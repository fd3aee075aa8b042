#!/usr/bin/env bash
# Heap of one Plug instance at the default FIR length (8k) and at 131072 taps, in a FIR mode
# ("Linear Phase") and in "Digital", under heaptrack: peak, in-use heap right after the audio and
# once the design worker has idled ("settled", about 1.5 s later), against the bytes the
# setting's buffers need. Then the editor (tools/editor_memory): one open editor, the bitmaps all
# editors share, and what 100 open/close cycles leave behind, with heaptrack's peak and the
# bytes never freed. Installs heaptrack when it is missing. Usage: tools/memory.sh <build dir>
set -eu
build=${1:?usage: memory.sh <build dir>}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/deps.sh"
solvanta_install_packages heaptrack
tool="$build/tools/instance_memory"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
mkdir -p "$HOME"
for setting in "4 1" "0 1" "4 3" "0 3" "2 3"; do
    set -- $setting
    heaptrack -o "$home/trace" "$tool" "$1" "$2" 3 2>&1 | grep '^mode' || true
    trace=$(ls "$home"/trace* | head -n 1)
    heaptrack_print -f "$trace" 2>/dev/null | grep -E '^peak heap memory consumption|^peak RSS' || true
    rm -f "$home"/trace*
done
echo "editor"
heaptrack -o "$home/trace" "$build/tools/editor_memory" 100 2>&1 |
    grep -E '^(one open|shared by|the first|after)' || true
trace=$(ls "$home"/trace* | head -n 1)
heaptrack_print -f "$trace" 2>/dev/null |
    grep -E '^peak heap memory consumption|^total memory leaked' || true
rm -f "$home"/trace*
