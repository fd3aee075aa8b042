#!/usr/bin/env bash
# Runs a Windows program that opens windows under Wine, on an X server:
#   wine-xvfb-run.sh <prefix folder> <program.exe> [arguments...]
# With DISPLAY unset, an Xvfb of its own (a free display, 1280 x 1024 x 24, no TCP) serves the
# run and is stopped at the end. The prefix must be one that only this launcher uses: Wine's
# desktop process keeps the display of the program that started it, so the run ends with its
# Wine processes, before its X server goes. One run at a time per prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
prefix=$(realpath -m "$1")
shift
wine=${SOLVANTA_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
mkdir -p "$(dirname "$prefix")"
exec 8>"$prefix.run-lock"
flock 8
# The prefix is made as every test prefix is, by the common launcher.
[ -e "$prefix/.ready" ] || "$root/tools/wine-run.sh" "$prefix" cmd /c exit >/dev/null 2>&1 || true
[ -e "$prefix/.ready" ] || { echo "wine-xvfb-run.sh: no Wine prefix in $prefix" >&2; exit 1; }

xvfb_pid=
work=$(mktemp -d "${TMPDIR:-/tmp}/solvanta-xvfb.XXXXXX")
stop() {
    WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1 || true
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT
if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "wine-xvfb-run.sh: Xvfb is not installed (xvfb)" >&2; exit 1; }
    # Xvfb picks a free display itself and writes its number once it accepts connections.
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$work/display" ] || { echo "wine-xvfb-run.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=:$(head -n 1 "$work/display")
fi
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
status=0
"$wine" "$@" || status=$?
exit $status
