#!/usr/bin/env bash
# Installs what is missing, builds Solvanta in Release and installs the plug-in into ~/.vst3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/deps.sh"
solvanta_install_deps
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DSOLVANTA_TESTS=OFF
cmake --build "$root/build-release" -j"$(nproc)"
if cmake --build "$root/build-release" --target help | grep -q install-vst3; then
    cmake --build "$root/build-release" --target install-vst3
else
    echo "The VST3 module is not part of this build yet; everything else was built."
fi
