#!/usr/bin/env bash
# What the Windows cross-build needs beyond tools/deps.sh: the mingw-w64 compiler (posix thread
# model), Wine to run the cross-built programs, and cJSON built for Windows, which Debian does not
# package. Source it and call
#   solvanta_win_deps [prefix]
# or run it: tools/windeps.sh [prefix]. The prefix (default
# ${XDG_CACHE_HOME:-~/.cache}/solvanta/win-deps, shared by every build folder) receives
# include/cjson/cJSON.h and lib/libcjson.a; point CMake at it with -DSOLVANTA_WIN_DEPS=<prefix>.
#
# cJSON comes from Debian's own source package, fetched with apt's signature checks (the signed
# Release file vouches for the Sources index, which vouches for the files) through a private
# source list and private index folders: the machine's apt configuration is left as it is.
# Idempotent: when the prefix holds the library built from the same Debian version it returns at
# once. Installs packages with apt-get as root, otherwise through sudo.
#
# The same source also serves the Linux fuzz and sanitizer builds, which compile cJSON with their
# own instrumentation (Debian's library has none): solvanta_cjson_source [folder] fetches it
# once into the folder (default ${XDG_CACHE_HOME:-~/.cache}/solvanta/cjson-src) and prints the
# path of the folder that holds cJSON.c and cJSON.h; point CMake at it with
# -DSOLVANTA_CJSON_SOURCE=<path>.

solvanta_win_deps_version=1.7.15-1+deb12u4
solvanta_win_deps_suite=bookworm
# Raised whenever the way the library is built changes, so that older builds are redone.
solvanta_win_deps_recipe=3

source "$(dirname "${BASH_SOURCE[0]}")/deps.sh"

solvanta_win_deps_packages() {
    solvanta_install_packages g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 dpkg-dev
}

# Fetches and unpacks Debian's cjson source (Debian's patches applied) into $1/src.
solvanta_win_deps_fetch_cjson() {
    local work=$1
    local apt_dirs=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
                    -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
                    -o Debug::NoLocking=1)
    # As root apt would hand the downloads to its sandbox user, who may not enter a private
    # temporary folder; the checks are the same either way.
    [ "$(id -u)" -eq 0 ] && apt_dirs+=(-o APT::Sandbox::User=root)
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
    printf '%s\n' \
        "deb-src http://deb.debian.org/debian $solvanta_win_deps_suite main" \
        "deb-src http://deb.debian.org/debian-security $solvanta_win_deps_suite-security main" \
        > "$work/apt/sources.list"
    apt-get "${apt_dirs[@]}" -qq update
    # The exact version first, so that every machine builds the same library; the newest one of
    # the suite when the archive has moved on.
    (cd "$work/src" && { apt-get "${apt_dirs[@]}" -qq source "cjson=$solvanta_win_deps_version" ||
                         apt-get "${apt_dirs[@]}" -qq source cjson; })
}

solvanta_win_deps() {
    local prefix=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/solvanta/win-deps}
    local stamp="$prefix/.cjson-$solvanta_win_deps_version-$solvanta_win_deps_recipe"
    solvanta_win_deps_packages || return 1
    if [ -f "$stamp" ] && [ -f "$prefix/lib/libcjson.a" ] && [ -f "$prefix/include/cjson/cJSON.h" ]; then
        return 0
    fi
    local work
    work=$(mktemp -d "${TMPDIR:-/tmp}/solvanta-windeps.XXXXXX") || return 1
    (
        set -euo pipefail
        solvanta_win_deps_fetch_cjson "$work"
        local src
        src=$(find "$work/src" -maxdepth 2 -name cJSON.c -printf '%h\n' | head -n 1)
        [ -n "$src" ] || { echo "windeps: no cJSON.c in the fetched source" >&2; exit 1; }
        mkdir -p "$work/build" "$prefix/include/cjson" "$prefix/lib"
        # The library alone (cJSON.c, not cJSON_Utils.c), static, as the plug-in links it.
        # CJSON_HIDE_SYMBOLS: on Windows cJSON marks its functions for export from a DLL, and
        # the module must export nothing but its three entry points. ENABLE_LOCALES, as Debian
        # builds it: numbers are printed and parsed with '.' whatever the host's locale, so a
        # chunk saved under a comma locale stays valid JSON and reads back the same.
        x86_64-w64-mingw32-gcc-posix -std=c89 -O2 -fno-strict-aliasing -DCJSON_HIDE_SYMBOLS \
            -DENABLE_LOCALES \
            -c "$src/cJSON.c" -o "$work/build/cJSON.o"
        rm -f "$work/build/libcjson.a"
        x86_64-w64-mingw32-ar rcs "$work/build/libcjson.a" "$work/build/cJSON.o"
        # Each file renamed into place, so an interrupted run never leaves half a library.
        cp "$src/cJSON.h" "$prefix/include/cjson/cJSON.h.part"
        mv -f "$prefix/include/cjson/cJSON.h.part" "$prefix/include/cjson/cJSON.h"
        cp "$work/build/libcjson.a" "$prefix/lib/libcjson.a.part"
        mv -f "$prefix/lib/libcjson.a.part" "$prefix/lib/libcjson.a"
        rm -f "$prefix"/.cjson-*
        touch "$stamp"
    )
    local status=$?
    rm -rf "$work"
    [ $status -eq 0 ] && echo "windeps: cJSON for Windows in $prefix"
    return $status
}

solvanta_cjson_source() {
    local cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/solvanta/cjson-src}
    local dest="$cache/$solvanta_win_deps_version"
    if [ -f "$dest/.complete" ] && [ -f "$dest/cJSON.c" ] && [ -f "$dest/cJSON.h" ]; then
        echo "$dest"
        return 0
    fi
    solvanta_install_packages dpkg-dev >&2 || return 1
    local work
    work=$(mktemp -d "${TMPDIR:-/tmp}/solvanta-cjson.XXXXXX") || return 1
    (
        set -euo pipefail
        solvanta_win_deps_fetch_cjson "$work" >&2
        local src
        src=$(find "$work/src" -maxdepth 2 -name cJSON.c -printf '%h\n' | head -n 1)
        [ -n "$src" ] || { echo "cjson source: no cJSON.c in the fetched source" >&2; exit 1; }
        # Copied in whole and renamed into place, so an interrupted run leaves no half folder.
        mkdir -p "$cache"
        rm -rf "$dest.part"
        mkdir "$dest.part"
        cp "$src/cJSON.c" "$src/cJSON.h" "$dest.part/"
        [ -f "$src/LICENSE" ] && cp "$src/LICENSE" "$dest.part/"
        touch "$dest.part/.complete"
        rm -rf "$dest"
        mv "$dest.part" "$dest"
    )
    local status=$?
    rm -rf "$work"
    [ $status -eq 0 ] && echo "$dest"
    return $status
}

# Run directly: do the work; sourced: only define the function.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    solvanta_win_deps "$@"
fi
