#!/usr/bin/env bash
# What the Windows cross-build needs beyond tools/deps.sh: the mingw-w64 compiler (posix thread
# model), Wine to run the cross-built programs, Xvfb for those that open windows, and cJSON,
# zlib and libpng built for Windows, which Debian does not package for mingw. Source it and call
#   solvanta_win_deps [prefix]
# or run it: tools/windeps.sh [prefix]. The prefix (default
# ${XDG_CACHE_HOME:-~/.cache}/solvanta/win-deps, shared by every build folder) receives
# include/cjson/cJSON.h and lib/libcjson.a, include/zlib.h, include/zconf.h and lib/libz.a,
# include/png.h, include/pngconf.h, include/pnglibconf.h and lib/libpng.a; point CMake at it with
# -DSOLVANTA_WIN_DEPS=<prefix>.
#
# Each library comes from Debian's own source package, fetched with apt's signature checks (the
# signed Release file vouches for the Sources index, which vouches for the files) through a
# private source list and private index folders: the machine's apt configuration is left as it
# is. Idempotent: when the prefix holds a library built from the same Debian version it is not
# built again. Installs packages with apt-get as root, otherwise through sudo.
#
# The same cJSON source also serves the Linux fuzz and sanitizer builds, which compile cJSON with
# their own instrumentation (Debian's library has none): solvanta_cjson_source [folder] fetches it
# once into the folder (default ${XDG_CACHE_HOME:-~/.cache}/solvanta/cjson-src) and prints the
# path of the folder that holds cJSON.c and cJSON.h; point CMake at it with
# -DSOLVANTA_CJSON_SOURCE=<path>.

solvanta_win_deps_version=1.7.15-1+deb12u4
solvanta_win_deps_zlib_version=1:1.2.13.dfsg-1
solvanta_win_deps_png_version=1.6.39-2+deb12u6
solvanta_win_deps_suite=bookworm
# Raised whenever the way a library is built changes, so that older builds are redone.
solvanta_win_deps_recipe=3
solvanta_win_deps_image_recipe=1

source "$(dirname "${BASH_SOURCE[0]}")/deps.sh"

solvanta_win_deps_packages() {
    solvanta_install_packages g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 dpkg-dev \
        xvfb
}

# Fetches and unpacks a Debian source package (Debian's patches applied) into $1/src:
#   solvanta_win_deps_fetch <work> <source package> <version>
solvanta_win_deps_fetch() {
    local work=$1 package=$2 version=$3
    local apt_dirs=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
                    -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
                    -o Debug::NoLocking=1)
    # As root apt would hand the downloads to its sandbox user, who may not enter a private
    # temporary folder; the checks are the same either way.
    [ "$(id -u)" -eq 0 ] && apt_dirs+=(-o APT::Sandbox::User=root)
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
    if [ ! -f "$work/apt/sources.list" ]; then
        printf '%s\n' \
            "deb-src http://deb.debian.org/debian $solvanta_win_deps_suite main" \
            "deb-src http://deb.debian.org/debian-security $solvanta_win_deps_suite-security main" \
            > "$work/apt/sources.list"
        apt-get "${apt_dirs[@]}" -qq update
    fi
    # The exact version first, so that every machine builds the same library; the newest one of
    # the suite when the archive has moved on.
    (cd "$work/src" && { apt-get "${apt_dirs[@]}" -qq source "$package=$version" ||
                         apt-get "${apt_dirs[@]}" -qq source "$package"; })
}

# Copies a built file into the prefix under a temporary name and renames it into place, so an
# interrupted run never leaves half a file:  solvanta_win_deps_install <file> <folder>
solvanta_win_deps_install() {
    local name
    name=$(basename "$1")
    cp "$1" "$2/$name.part"
    mv -f "$2/$name.part" "$2/$name"
}

# cJSON: the library alone (cJSON.c, not cJSON_Utils.c), static, as the plug-in links it.
# CJSON_HIDE_SYMBOLS: on Windows cJSON marks its functions for export from a DLL, and the module
# must export nothing but its three entry points. ENABLE_LOCALES, as Debian builds it: numbers
# are printed and parsed with '.' whatever the host's locale, so a chunk saved under a comma
# locale stays valid JSON and reads back the same.
solvanta_win_deps_build_cjson() {
    local work=$1 prefix=$2
    solvanta_win_deps_fetch "$work" cjson "$solvanta_win_deps_version"
    local src
    src=$(find "$work/src" -maxdepth 2 -name cJSON.c -printf '%h\n' | head -n 1)
    [ -n "$src" ] || { echo "windeps: no cJSON.c in the fetched source" >&2; return 1; }
    mkdir -p "$work/build-cjson" "$prefix/include/cjson" "$prefix/lib"
    x86_64-w64-mingw32-gcc-posix -std=c89 -O2 -fno-strict-aliasing -DCJSON_HIDE_SYMBOLS \
        -DENABLE_LOCALES \
        -c "$src/cJSON.c" -o "$work/build-cjson/cJSON.o"
    x86_64-w64-mingw32-ar rcs "$work/build-cjson/libcjson.a" "$work/build-cjson/cJSON.o"
    solvanta_win_deps_install "$src/cJSON.h" "$prefix/include/cjson"
    solvanta_win_deps_install "$work/build-cjson/libcjson.a" "$prefix/lib"
}

# zlib and libpng for the kit's bitmaps: static, the library sources alone (no examples, no
# tools), libpng with its prebuilt configuration and no processor-specific filter code, as the
# kit only decodes and encodes small images.
solvanta_win_deps_build_images() {
    local work=$1 prefix=$2
    solvanta_win_deps_fetch "$work" zlib "$solvanta_win_deps_zlib_version"
    solvanta_win_deps_fetch "$work" libpng1.6 "$solvanta_win_deps_png_version"
    local zsrc psrc
    zsrc=$(find "$work/src" -maxdepth 2 -name inflate.c -printf '%h\n' | head -n 1)
    psrc=$(find "$work/src" -maxdepth 2 -name pngread.c -printf '%h\n' | head -n 1)
    [ -n "$zsrc" ] || { echo "windeps: no inflate.c in the fetched zlib source" >&2; return 1; }
    [ -n "$psrc" ] || { echo "windeps: no pngread.c in the fetched libpng source" >&2; return 1; }
    local cc=(x86_64-w64-mingw32-gcc-posix -O2 -fno-strict-aliasing)
    local zbuild=$work/build-zlib pbuild=$work/build-png
    mkdir -p "$zbuild" "$pbuild" "$prefix/include" "$prefix/lib"
    local f
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
             inftrees trees uncompr zutil; do
        "${cc[@]}" -c "$zsrc/$f.c" -o "$zbuild/$f.o"
    done
    x86_64-w64-mingw32-ar rcs "$zbuild/libz.a" "$zbuild"/*.o
    cp "$psrc/scripts/pnglibconf.h.prebuilt" "$pbuild/pnglibconf.h"
    for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
             pngtrans pngwio pngwrite pngwtran pngwutil; do
        "${cc[@]}" -DPNG_ARM_NEON_OPT=0 -DPNG_INTEL_SSE_OPT=0 -I"$pbuild" -I"$psrc" -I"$zsrc" \
            -c "$psrc/$f.c" -o "$pbuild/$f.o"
    done
    x86_64-w64-mingw32-ar rcs "$pbuild/libpng.a" "$pbuild"/*.o
    for f in "$zsrc/zlib.h" "$zsrc/zconf.h" "$psrc/png.h" "$psrc/pngconf.h" \
             "$pbuild/pnglibconf.h"; do
        solvanta_win_deps_install "$f" "$prefix/include"
    done
    solvanta_win_deps_install "$zbuild/libz.a" "$prefix/lib"
    solvanta_win_deps_install "$pbuild/libpng.a" "$prefix/lib"
}

solvanta_win_deps() {
    local prefix=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/solvanta/win-deps}
    local cjson_stamp="$prefix/.cjson-$solvanta_win_deps_version-$solvanta_win_deps_recipe"
    local image_stamp="$prefix/.images-${solvanta_win_deps_zlib_version//:/_}-$solvanta_win_deps_png_version-$solvanta_win_deps_image_recipe"
    solvanta_win_deps_packages || return 1
    local need_cjson=1 need_images=1
    [ -f "$cjson_stamp" ] && [ -f "$prefix/lib/libcjson.a" ] &&
        [ -f "$prefix/include/cjson/cJSON.h" ] && need_cjson=0
    [ -f "$image_stamp" ] && [ -f "$prefix/lib/libpng.a" ] && [ -f "$prefix/lib/libz.a" ] &&
        [ -f "$prefix/include/png.h" ] && need_images=0
    [ $need_cjson = 0 ] && [ $need_images = 0 ] && return 0
    local work
    work=$(mktemp -d "${TMPDIR:-/tmp}/solvanta-windeps.XXXXXX") || return 1
    (
        set -euo pipefail
        if [ $need_cjson = 1 ]; then
            solvanta_win_deps_build_cjson "$work" "$prefix"
            rm -f "$prefix"/.cjson-*
            touch "$cjson_stamp"
        fi
        if [ $need_images = 1 ]; then
            solvanta_win_deps_build_images "$work" "$prefix"
            rm -f "$prefix"/.images-*
            touch "$image_stamp"
        fi
    )
    local status=$?
    rm -rf "$work"
    [ $status -eq 0 ] && echo "windeps: cJSON, zlib and libpng for Windows in $prefix"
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
        solvanta_win_deps_fetch "$work" cjson "$solvanta_win_deps_version" >&2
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
