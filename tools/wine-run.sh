#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, in a Wine prefix of the build's own:
#   tools/wine-run.sh <prefix folder> <program.exe> [arguments...]
# CMake uses it as the cross-compiling emulator, so CTest runs the .exe tests through it. The
# prefix is made on first use; programs started meanwhile wait for it. Wine's own messages are
# silenced, and Wine offers no Mono or Gecko installation (nothing here needs them).
set -euo pipefail
prefix=$(realpath -m "$1")
shift
wine=${SOLVANTA_WINE:-/usr/lib/wine/wine64}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Console programs only: no window may open on a developer's desktop.
unset DISPLAY WAYLAND_DISPLAY
if [ ! -e "$prefix/.ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -e "$prefix/.ready" ]; then
        "$wine" wineboot -i >/dev/null 2>&1 || true
        "$(dirname "$wine")/wineserver" -w
        [ -f "$prefix/system.reg" ] || { echo "wine-run.sh: no Wine prefix in $prefix" >&2; exit 1; }
        touch "$prefix/.ready"
    fi
    exec 9>&-
fi
exec "$wine" "$@"
