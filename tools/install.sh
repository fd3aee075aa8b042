#!/usr/bin/env bash
# Installs what is missing, builds Solvanta in Release and installs the plug-in into ~/.vst3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/deps.sh"
solvanta_install_build_deps
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DSOLVANTA_TESTS=OFF \
    -DSOLVANTA_BENCH=OFF -DSOLVANTA_TOOLS=OFF
cmake --build "$root/build-release" -j"$(nproc)"
cmake --build "$root/build-release" --target install-vst3
echo "Installed: ~/.vst3/Solvanta.vst3"
