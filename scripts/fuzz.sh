#!/usr/bin/env bash
# Builds the state fuzzer with clang-14 (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz and runs it for a bounded time over a seed corpus of saved states.
# Fails on any crash or sanitizer report.
#   scripts/fuzz.sh [seconds]     (default 60; VO_FUZZ_SEED sets the random seed, default 1)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
jobs="${VO_FUZZ_BUILD_JOBS:-$(nproc)}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build-fuzz -G Ninja -DVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target state_fuzz -j "$jobs"

work="build-fuzz/state-fuzz"
rm -rf "$work/corpus" "$work/artifacts"
mkdir -p "$work/corpus" "$work/artifacts"

export HOME="$PWD/$work/home"
mkdir -p "$HOME"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

VO_FUZZ_SEED_DIR="$work/corpus" ./build-fuzz/tools/fuzz/state_fuzz "$work/corpus" \
    -max_total_time="$seconds" -seed="${VO_FUZZ_SEED:-1}" -timeout=20 -rss_limit_mb=4096 -max_len=16384 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1

if compgen -G "$work/artifacts/*" >/dev/null; then
    echo "fuzz: findings in $work/artifacts" >&2
    exit 1
fi
echo "fuzz: no findings in ${seconds}s"
