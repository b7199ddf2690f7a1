#!/usr/bin/env bash
# Command 1: set up the machine, build the plug-in and install VO-ZORVE3.vst3 into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target install_vst3
echo "Installed: $HOME/.vst3/VO-ZORVE3.vst3"
