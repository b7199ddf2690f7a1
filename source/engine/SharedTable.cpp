/*
 * Fills one table for each curve at construction, sampling a closed-form map over a unit input
 * 0..1 or a bipolar input -1..1, and builds the 128 MIDI note names. The frequency ranges and
 * logLin20 call SharedFuncs, so these tables agree with direct calls. table() and noteName() clamp
 * their indices.
 */
#include "SharedTable.h"

#include "SharedFuncs.h"

#include "core/Intake.h"

#include <cmath>

namespace
{
// (b^x - 1) / (b - 1), evaluated in double precision.
float expCurve (float x, double base) noexcept
{
    // Normalised so that x = 0 gives 0 and x = 1 gives 1. rate20Hz therefore runs from 0.01 to
    // 19.99 + 0.01 = 20 Hz.
    return (float) ((std::exp ((double) x * std::log (base)) - 1.0) / (base - 1.0));
}

// 2^(k x) with k x formed in single precision and the power in double.
double pow2 (float k, float x) noexcept
{
    // The product is rounded to float before it is widened, so the values follow the
    // single-precision k x.
    return std::pow (2.0, (double) (k * x));
}

// 2^-5.3 - 1 and 2^5.3 - 1, with 5.3 in single precision.
constexpr double downDivisor = -0.9746171159696713;
constexpr double upDivisor = 38.396626435559874;

float signedPow (float x, float p) noexcept
{
    // The power acts on the magnitude and the sign is put back, which gives an odd curve: -0.5
    // with p = 2.3 reads -(0.5^2.3).
    const float m = std::pow (std::abs (x), p);
    return x < 0.0f ? -m : m;
}
} // namespace

SharedTable::SharedTable()
{
    auto unit = [this] (int i, auto fn) { tables[(size_t) i].initialise (fn, 0.0f, 1.0f); };
    // Bipolar tables sample the input range -1..1 instead of 0..1.
    auto bipolar = [this] (int i, auto fn) { tables[(size_t) i].initialise (fn, -1.0f, 1.0f); };

    unit (rate20Hz, [] (float x) { return expCurve (x, 300.0) * 19.99f + 0.01f; });
    unit (rate10Hz, [] (float x) { return expCurve (x, 300.0) * 9.99f + 0.01f; });
    unit (rate64Hz, [] (float x) { return expCurve (x, 300.0) * 63.99f + 0.01f; });
    unit (envRise, [] (float x) { return expCurve (x, 600.0) * 0.4999f + 0.0001f; });
    unit (envAttack, [] (float x) { return expCurve (x, 40.0) * 0.9999f + 0.0001f; });
    unit (envFall, [] (float x) { return expCurve (x, 600.0) * 0.995f + 0.005f; });
    unit (envRelease, [] (float x) { return expCurve (x, 10.0) * 0.99f + 0.01f; });
    unit (stepDown, [] (float x) { return 1.0f - x; });
    // The divisor makes the curve reach its end: at x = 0 it reads 1 - 0 = 1, and at x = 1 the
    // numerator equals downDivisor, so it reads 0.
    unit (stepDownCurve, [] (float x) { return (float) (1.0 - (pow2 (-5.3f, x) - 1.0) / downDivisor); });
    unit (stepDownCurve2, [] (float x) { return (float) (1.0 - (pow2 (5.3f, x) - 1.0) / upDivisor); });
    unit (stepUp, [] (float x) { return x; });
    unit (stepUpCurve, [] (float x) { return (float) ((pow2 (5.3f, x) - 1.0) / upDivisor); });
    unit (stepUpCurve2, [] (float x) { return (float) ((pow2 (-5.3f, x) - 1.0) / downDivisor); });
    // Maps -1 to 0, 0 to 0.5 and 1 to 1.
    bipolar (bipolarSquareToUnit, [] (float x) { return (1.0f + x * std::abs (x)) * 0.5f; });
    unit (squareRoot, [] (float x) { return std::sqrt (x); });
    unit (vShape, [] (float x)
    {
        if (x == 0.5f)
            return 1.3333334f;
        // Below the centre c falls from 1 toward 0, and above it c rises from 0 to 1. Both ends
        // therefore read 0.66333336 + 0.67 = 1.3333334.
        const float c = x > 0.5f ? std::pow (2.0f * x - 1.0f, 3.0f) : 1.0f - std::pow (2.0f * x, 3.0f);
        return c * 0.66333336f + 0.67f;
    });
    unit (power18, [] (float x) { return std::pow (x, 1.8f); });
    unit (smoothStep, [] (float x) { return 3.0f * x * x - 2.0f * x * x * x; });
    unit (exp300, [] (float x) { return expCurve (x, 300.0); });
    unit (logLin20, [] (float x) { return SharedFuncs::getLogScaledLin (x); });
    unit (smoothTime, [] (float x) { return expCurve (x, 6.0) * 0.375f + 0.005f; });
    bipolar (bipolarPower095, [] (float x) { return signedPow (x, 0.95f); });
    bipolar (bipolarPower23, [] (float x) { return signedPow (x, 2.3f); });
    unit (power21, [] (float x) { return std::pow (x, 2.1f); });
    unit (range01to5, [] (float x) { return expCurve (x, 64.0) * 4.9f + 0.1f; });

    struct Range { int index; float lo, hi; };
    const Range ranges[] = {
        { hz20to1000, 20, 1000 },     { hz20to1200, 20, 1200 },     { hz20to800, 20, 800 },
        { hz20to1500, 20, 1500 },     { hz20to1300, 20, 1300 },     { hz20to5000, 20, 5000 },
        { hz500to21000, 500, 21000 }, { hz500to20000, 500, 20000 }, { hz800to20000, 800, 20000 },
        { hz1000to20000, 1000, 20000 }, { hz100to21000, 100, 21000 }, { hz300to20000, 300, 20000 },
        { hz50to20000, 50, 20000 },   { hz50to12000, 50, 12000 },   { hz50to500, 50, 500 },
    };
    for (const auto& r : ranges)
        unit (r.index, [r] (float x) { return SharedFuncs::getLogScaledFilterCutoff (x, r.lo, r.hi); });

    static const char* const letters[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    for (int i = 0; i < 128; ++i)
    {
        // Integer division puts note 11 in octave -2 and note 12 in octave -1. A negative octave
        // puts the minus sign before the letter, as in "-C#1" for note 13.
        const int octave = i / 12 - 2;
        noteNames[(size_t) i] = octave < 0 ? juce::String ("-") + letters[i % 12] + juce::String (-octave)
                                           : juce::String (letters[i % 12]) + juce::String (octave);
    }
}

const VoLookupTable<float>& SharedTable::table (int index) const noexcept
{
    // Out-of-range indices read the nearest end table: -1 gives rate20Hz and 99 gives hz50to500.
    return tables[(size_t) vo::clampInt (index, 0, numCurves - 1)];
}

const juce::String& SharedTable::noteName (int note) const noexcept
{
    return noteNames[(size_t) vo::clampInt (note, 0, 127)];
}
