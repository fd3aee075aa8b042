# What the real-host scripts (tools/ardour-test.sh, tools/ardour-editor.sh) share, sourced by
# them: Ardour installed (skipping the caller's test when it cannot be), the module built in
# <build>, a throw-away home with the bundle installed into its ~/.vst3, and Ardour's scan of it.
#   solvanta_ardour_prepare <build dir>
# Sets: ardour_lua (the Lua session tool), ardour_libdir (the package's private libraries),
# ardour_work (the throw-away folder, removed at exit), ardour_bundle; exports HOME and the XDG
# folders into ardour_work. Returns 2 when Ardour cannot be installed (the caller skips).

solvanta_ardour_prepare() {
    local root build=$1
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)

    if ! dpkg-query -W -f='${Status}' ardour 2>/dev/null | grep -q "install ok installed"; then
        echo "Installing ardour"
        timeout 300 "${sudo[@]}" apt-get update -qq || echo "apt-get update failed; trying the install anyway"
        if ! DEBIAN_FRONTEND=noninteractive timeout 900 "${sudo[@]}" apt-get install -y -qq \
                 --no-install-recommends ardour; then
            return 2
        fi
    fi

    local scanner
    scanner=$(dpkg -L ardour | grep '/ardour-vst3-scanner$' | head -n 1)
    ardour_lua=$(dpkg -L ardour | grep '/bin/ardour[0-9]*-lua$' | head -n 1)
    if [ -z "$scanner" ] || [ -z "$ardour_lua" ]; then
        echo "FAIL: the ardour package has no VST3 scanner or no Lua session tool" >&2
        return 1
    fi
    ardour_libdir=$(dirname "$scanner")

    # The module, built like the release (the test sources are not needed for it).
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSOLVANTA_TESTS=OFF \
            -DSOLVANTA_TOOLS=OFF >/dev/null
    fi
    cmake --build "$build" --target solvanta_vst3 -j"$(nproc)"

    # A home of its own: Ardour's configuration and plug-in cache, the plug-in's preferences and
    # banks, and the ~/.vst3 the install target copies into.
    ardour_work=$(mktemp -d "${TMPDIR:-/tmp}/solvanta-ardour-XXXXXX")
    trap 'rm -rf "$ardour_work"' EXIT
    export HOME=$ardour_work/home XDG_CONFIG_HOME=$ardour_work/home/.config \
           XDG_CACHE_HOME=$ardour_work/home/.cache XDG_DATA_HOME=$ardour_work/home/.local/share
    mkdir -p "$HOME"
    cmake --build "$build" --target install-vst3 >/dev/null
    ardour_bundle=$HOME/.vst3/Solvanta.vst3
    if [ ! -f "$ardour_bundle/Contents/x86_64-linux/Solvanta.so" ]; then
        echo "FAIL: install-vst3 installed nothing" >&2
        return 1
    fi
    # The scan result keeps the time of its writing in whole seconds, and Ardour takes a module
    # newer than its scan result for a changed one and leaves it out (scan result "updated"): a
    # module installed within the same second as the scan was never offered. The installed files
    # get a time well before the scan.
    find "$ardour_bundle" -exec touch -h -d "@$(( $(date +%s) - 120 ))" {} +

    echo "-- scan"
    LD_LIBRARY_PATH=$ardour_libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
        timeout 120 "$scanner" -f -v "$ardour_bundle" >"$ardour_work/scan.log" 2>&1 || {
        cat "$ardour_work/scan.log"
        echo "FAIL: the scanner did not take the bundle" >&2
        return 1
    }
    ardour_scan_result=$(find "$XDG_CACHE_HOME" -name '*.v3i' | head -n 1)
    if [ -z "$ardour_scan_result" ]; then
        cat "$ardour_work/scan.log"
        echo "FAIL: no scan result" >&2
        return 1
    fi
}

# solvanta_ardour_prepare, leaving the calling script: with status 0 and a SKIP line when Ardour
# cannot be installed, with status 1 on a failure.
#   solvanta_ardour_prepare_or_exit <build dir> <what the caller tests>
solvanta_ardour_prepare_or_exit() {
    local status=0
    solvanta_ardour_prepare "$1" || status=$?
    if [ "$status" -eq 2 ]; then
        echo "SKIP: the ardour package cannot be installed here; no $2 ran."
        exit 0
    fi
    [ "$status" -eq 0 ] || exit 1
}
