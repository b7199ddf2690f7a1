#!/usr/bin/env bash
# Command 2: set up the machine if needed, build everything and run all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
# The state fuzzer: its own instrumented clang build (build-fuzz) and a bounded run.
bash scripts/fuzz.sh 60
# The engine's concurrency stress test under ThreadSanitizer (its own build, build-tsan).
bash scripts/tsan.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
