/*
 * Builds the LFO wave tables. For each shape number 1..40, the constructor samples shapeValue over
 * the phase 0..1 into a 128-point lookup table and clamps every value into 0..1. shape() limits
 * the number to 1..40 and returns that table. Some numbers share one formula: 10 and 35, 11 and
 * 34, 13 and 40, and 26 to 29. Any other number gives a flat 0.
 */
#include "WaveTables.h"

#include "core/Intake.h"

#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;

// Narrow bump: 0 at both ends, 1 at t = 0.5 (single precision).
float narrowBump (float t) noexcept
{
    // Check of the ends: at t = 0, 0.46 - 0.5 + 0.04 = 0, and at t = 0.5, 0.46 + 0.5 + 0.04 = 1.
    // clamp01 removes rounding that falls just outside 0..1.
    return vo::clamp01 (0.46f - 0.5f * std::cos (2.0f * pi * t) + 0.04f * std::cos (4.0f * pi * t));
}

// Wide bump: 0 at both ends, 1 at t = 0.5 (double precision).
float wideBump (float t) noexcept
{
    const double p = (double) pi;
    // At t = 0, 0.41 - 0.5 + 0.09 = 0, and at t = 0.5 the sum is 1. There is no clamp here; the
    // constructor's clamp01 bounds the result.
    return (float) (0.41 - 0.5 * std::cos (2.0 * p * t) + 0.09 * std::cos (4.0 * p * t));
}

// Triangle over t = 0..2: rises to 1 at t = 1, back to 0 at 2.
float triangle (float t) noexcept { return t <= 1.0f ? t : 2.0f - t; }

// sin of a single-precision argument, evaluated in double precision.
double sinOf (float arg) noexcept { return std::sin ((double) arg); }

// The even power keeps the value non-negative. At arg = pi/2 it reaches 1.
float pulse (float arg) noexcept { return (float) std::pow (sinOf (arg), 6.0); }

// Position inside the current half cycle.
float half (float x) noexcept { return x < 0.5f ? x : x - 0.5f; }

// Scales the first (or second) half of the cycle to half height.
float firstHalfLow (float x, float v) noexcept { return x < 0.5f ? 0.5f * v : v; }
float secondHalfLow (float x, float v) noexcept { return x < 0.5f ? v : 0.5f * v; }

constexpr float third = 0.333333f;
constexpr float twoThirds = 0.666666f;

// The three pieces join: at 0.35 both sides give 0.65, at 0.65 both give 0.35, and x = 1 gives 1.
float zigzag (float x) noexcept
{
    if (x < 0.35f)
        return 1.85714f * x;
    if (x < 0.65f)
        return 1.0f - x;
    return 1.85714f * x - 0.85714f;
}

// Equals 1 - zigzag(x). The outer pieces are computed in double precision.
float zigzagDown (float x) noexcept
{
    if (x < 0.35f)
        return (float) (1.0 - 1.85714 * x);
    if (x < 0.65f)
        return x;
    return (float) (1.0 - (1.85714 * x - 0.85714));
}

float threeSteps (float x) noexcept { return x < third ? 0.0f : (x < twoThirds ? 0.5f : 1.0f); }

float fourSteps (float x) noexcept
{
    return x < 0.25f ? 0.0f : (x < 0.5f ? third : (x < 0.75f ? twoThirds : 1.0f));
}

// Example: x = 0.5 gives (0.5 - 0.333333) / 0.333333 = 0.5.
float delayedRise (float x) noexcept
{
    return x < third ? 0.0f : (x < twoThirds ? (x - third) / third : 1.0f);
}

// sin(pi cos(x)^k), x taken in radians.
float cosBump (float x, int k) noexcept
{
    // The phase goes straight into cos as radians. For even k, cos^k lies in 0..1, so the sine is
    // non-negative.
    return (float) std::sin ((double) pi * std::pow (std::cos ((double) x), k));
}

float cosBumpSingle (float x, int k) noexcept
{
    return std::sin (pi * std::pow (std::cos (x), (float) k));
}

float shapeValue (int n, float x) noexcept
{
    const float h = half (x);
    switch (n)
    {
        case 1: return narrowBump (x);
        case 2: return narrowBump (2.0f * h);
        case 3: return firstHalfLow (x, narrowBump (2.0f * h));
        case 4: return secondHalfLow (x, narrowBump (2.0f * h));
        case 5: return triangle (2.0f * x);
        case 6: return triangle (4.0f * h);
        case 7: return firstHalfLow (x, triangle (4.0f * h));
        case 8: return secondHalfLow (x, triangle (4.0f * h));
        case 9: return pulse (pi * x);
        case 10: case 35: return pulse (2.0f * pi * h);
        case 11: case 34: return firstHalfLow (x, pulse (2.0f * pi * h));
        case 12: return secondHalfLow (x, pulse (2.0f * pi * h));
        case 13: case 40: return x;
        case 14: return 1.0f - x;
        case 15: return zigzag (x);
        case 16: return zigzagDown (x);
        case 17: return x < 0.5f ? 0.0f : 1.0f;
        case 18: return x < 0.5f ? 1.0f : 0.0f;
        case 19: return threeSteps (x);
        case 20: return 1.0f - threeSteps (x);
        case 21: return fourSteps (x);
        case 22: return x < 0.25f ? 1.0f : (x < 0.5f ? twoThirds : (x < 0.75f ? third : 0.0f));
        case 23: return delayedRise (x);
        case 24: return 1.0f - delayedRise (x);
        // Both halves have arguments in 0..pi, so neither goes negative. The first half is scaled
        // to half height.
        case 25: return x < 0.5f ? (float) (0.5 * sinOf (2.0f * pi * x)) : (float) sinOf (2.0f * pi * (x - 0.5f));
        // With h in 0..0.5 the argument runs over 0..pi, which gives one positive arch per half
        // cycle.
        case 26: case 27: case 28: case 29: return (float) sinOf (2.0f * pi * h);
        case 30: return 0.5f * wideBump (2.0f * h);
        case 31: return firstHalfLow (x, wideBump (2.0f * h));
        case 32: return wideBump (2.0f * h);
        case 33: return 0.5f * pulse (2.0f * pi * h);
        case 36: return cosBump (x, 2);
        case 37: return cosBump (x, 4);
        case 38: return cosBump (x, 8);
        case 39: return cosBumpSingle (x, 16);
        default: return 0.0f;
    }
}
} // namespace

WaveTables::WaveTables()
{
    // Shape n is stored at index n - 1. The lambda captures n by value, so each table samples its
    // own shape.
    for (int n = 1; n <= numShapes; ++n)
        shapes[(size_t) n - 1].initialise ([n] (float x) { return vo::clamp01 (shapeValue (n, x)); }, 0.0f, 1.0f);
}

const VoLookupTable<float>& WaveTables::shape (int n) const noexcept
{
    // Example: n = 0 reads index 0 (shape 1), and n = 41 reads index 39 (shape 40).
    return shapes[(size_t) vo::clampInt (n, 1, numShapes) - 1];
}
