#!/usr/bin/env bash
# Installs the Debian packages Solvanta needs; sourced by the other scripts. Runs apt-get as root
# directly, otherwise through sudo.

# What building and installing the plug-in needs (tools/install.sh).
solvanta_install_build_deps() {
    solvanta_install_packages cmake g++ make pkg-config libcjson-dev libpng-dev zlib1g-dev \
        libx11-dev libxext-dev libxfixes-dev
}

# That and what the tests (GoogleTest, a de_DE locale, clang for the sanitizer and fuzzer
# builds), the benchmarks (Google Benchmark, FFTW as the reference), the plots, the real file
# dialog test (zenity) and the editor in Ardour's GUI (xwd, xwininfo, xdotool) need.
solvanta_install_deps() {
    solvanta_install_build_deps
    solvanta_install_packages libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev gnuplot-nox \
        libxtst-dev xvfb zenity x11-apps x11-utils xdotool \
        libfreetype-dev fonts-liberation2 \
        clang libclang-rt-14-dev locales
}

# Installs those of the given Debian packages that are not installed yet.
solvanta_install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
