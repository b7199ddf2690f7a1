#pragma once

#include "VoLookupTable.h"

#include <juce_core/juce_core.h>

#include <array>

// The forty unipolar LFO wave shapes: one cycle each over the phase 0..1, values in 0..1,
// as 128-point tables. Built in the constructor, read-only afterwards.
class WaveTables
{
public:
    static constexpr int numShapes = 40;

    WaveTables();

    // Shape number n = 1..40 (below 1 reads shape 1, above 40 reads shape 40).
    const VoLookupTable<float>& shape (int n) const noexcept;

    // Shape n at `phase` (clamped to 0..1, NaN reads 0).
    float processSample (int n, float phase) const noexcept { return shape (n).processSample (phase); }

    // Index = shape number - 1.
    std::array<VoLookupTable<float>, numShapes> shapes;

    JUCE_DECLARE_NON_COPYABLE (WaveTables)
};
