#pragma once

#include "VoLookupTable.h"

#include <juce_core/juce_core.h>

#include <array>

// The parameter curves shared by every unit and modulation source: forty 128-point lookup
// tables from a normalised control to its working value, plus the MIDI note names.
// Built completely in the constructor; read-only (and so readable from any thread) after.
class SharedTable
{
public:
    enum Curve : int
    {
        rate20Hz = 0,         // 0.01..20 Hz: LFO, random and 2-D LFO rates
        rate10Hz,             // 0.01..10 Hz: shaper rate
        rate64Hz,             // 0.01..64 Hz: step and gate sequencer rates
        envRise,              // 0.0001..0.5 s
        envAttack,            // 0.0001..1 s
        envFall,              // 0.005..1 s
        envRelease,           // 0.01..1 s
        stepDown,             // 1 - x
        stepDownCurve,        // falls fast, then flattens
        stepDownCurve2,       // falls slowly, then fast
        stepUp,               // x
        stepUpCurve,          // rises slowly, then fast
        stepUpCurve2,         // rises fast, then flattens
        bipolarSquareToUnit,  // (1 + x|x|) / 2 on [-1, 1]
        squareRoot,           // sqrt x
        vShape,               // 1.3333 at both ends, 0.67 in the centre
        power18,              // x^1.8 (delay mix)
        smoothStep,           // 3x^2 - 2x^3
        exp300,               // (300^x - 1) / 299
        logLin20,             // (20^x - 1) / 19, fast exponential
        smoothTime,           // 0.005..0.38 s
        bipolarPower095,      // sign(x) |x|^0.95 on [-1, 1]
        bipolarPower23,       // sign(x) |x|^2.3 on [-1, 1] (delay time)
        power21,              // x^2.1 (reverb mix)
        range01to5,           // 0.1..5
        hz20to1000,           // logarithmic frequency ranges, lo * (hi / lo)^x
        hz20to1200,
        hz20to800,
        hz20to1500,
        hz20to1300,
        hz20to5000,
        hz500to21000,
        hz500to20000,
        hz800to20000,
        hz1000to20000,
        hz100to21000,
        hz300to20000,
        hz50to20000,
        hz50to12000,
        hz50to500,
        numCurves
    };

    SharedTable();

    // Table `index` (clamped to 0..39).
    const VoLookupTable<float>& table (int index) const noexcept;

    // Table `index` at x: x is clamped to the table's input range, NaN reads 0.
    float processSample (int index, float x) const noexcept { return table (index).processSample (x); }

    // Name of MIDI note `note` ("-C2" for 0, "C3" for 60, "G8" for 127); clamped to 0..127.
    const juce::String& noteName (int note) const noexcept;

    std::array<VoLookupTable<float>, numCurves> tables;
    std::array<juce::String, 128> noteNames;

    JUCE_DECLARE_NON_COPYABLE (SharedTable)
};
