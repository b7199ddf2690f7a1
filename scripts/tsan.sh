#!/usr/bin/env bash
# ThreadSanitizer run of the engine's concurrency stress test: audio on one thread while the
# message thread edits lane orders, unit settings and routings and replays state loads; also
# the poll clock (polls started and stopped from other threads), the analyser's thread
# (woken by the audio thread from its rest), and the processor loading and saving states on a
# host's thread beside its polls and audio (and controls moved from another thread at rest).
# Builds only the unit tests, in build-tsan. Any report from our code fails the run;
# framework-internal reports listed in tests/tsan.supp are suppressed.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${VO_TSAN_JOBS:-$(nproc)}"
launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVO_TSAN=ON "${launcher[@]}"
cmake --build build-tsan --target unit_tests -j "$jobs"

export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1 history_size=4"
mkdir -p build-tsan/home
HOME="$PWD/build-tsan/home" ./build-tsan/tests/unit_tests --gtest_filter='EngineStress*:SpscQueue*:PollClock*:Analyser.ItsThread*:HostThreadState*:Handover*'
