#!/usr/bin/env bash
# Remakes the golden states under tests/golden/states (and the golden presets under
# tests/golden/presets) from the cases in tests/support/GoldenCases.h and
# tests/unit/GoldenPresetTests.cpp. Run it only when a change of the sound is deliberate, and
# say why in the commit that carries the new set. First the letters and forms each unit type's
# panel writes are taken from the product into tests/golden/unit-forms.txt: the cases give
# their units only those, and the maker refuses a case that holds anything else.
#   scripts/make-golden.sh            all cases
#   scripts/make-golden.sh 'unit_3*'  the cases whose names match
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build --target host_tests unit_tests gui_tests
mkdir -p build/golden-home
export HOME="$PWD/build/golden-home"
VO_GOLDEN_MAKE=1 ./build/tests/gui_tests --gtest_filter='GoldenMake.*'
VO_GOLDEN_MAKE=1 VO_GOLDEN_ONLY="${1:-}" ./build/tests/host_tests --gtest_filter='GoldenMake.*'
VO_GOLDEN_MAKE=1 VO_GOLDEN_ONLY="${1:-}" ./build/tests/unit_tests --gtest_filter='GoldenPresetMake.*'
git status --short tests/golden
