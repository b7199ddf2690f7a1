#pragma once

#include "VoLookupTable.h"

#include <juce_core/juce_core.h>

#include <array>

// Shared S-shaped and power curves on [0, 1], 128-point tables built in the constructor
// and read-only afterwards.
class Scurve
{
public:
    enum Curve : int
    {
        smooth23 = 0,   // 3x^2.3 - 2x^3.3
        cube,           // x^3
        fourth,         // x^4
        smooth16,       // 3x^1.6 - 2x^2.4
        smooth32,       // 3x^3.2 - 2x^4.8 (ladder resonance)
        exp256,         // (256^x - 1) / 255
        numCurves
    };

    Scurve();

    // Curve `index` (clamped to 0..5).
    const VoLookupTable<float>& table (int index) const noexcept;
    float processSample (int index, float x) const noexcept { return table (index).processSample (x); }

    std::array<VoLookupTable<float>, numCurves> tables;
    VoLookupTable<double> smooth23Double; // 3x^2.3 - 2x^3.3 in double precision

    JUCE_DECLARE_NON_COPYABLE (Scurve)
};
