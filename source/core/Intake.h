#pragma once

#include <cmath>
#include <climits>

// Conversions of values that arrive from trees, presets and host automation. Such values
// are outside input: they may be NaN, infinite or far out of range.
namespace vo
{
// Truncates towards zero; NaN reads 0 and out-of-range values saturate.
inline int truncToInt (float v) noexcept
{
    if (! (v == v))
        return 0;
    if (v >= 2147483520.0f)
        return INT_MAX;
    if (v <= -2147483520.0f)
        return INT_MIN;
    return (int) v;
}

// Switches arrive as floats and are on above 0.5 (NaN is off).
inline bool isOn (float v) noexcept { return v > 0.5f; }

inline int clampInt (int v, int lo, int hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }

// Truncates and clamps to lo..hi (a mode or index beyond its table selects the nearest entry).
inline int truncToRange (float v, int lo, int hi) noexcept { return clampInt (truncToInt (v), lo, hi); }

// NaN reads `fallback`; everything else is clamped to lo..hi.
inline float clampFinite (float v, float lo, float hi, float fallback) noexcept
{
    if (! (v == v))
        return fallback;
    return v < lo ? lo : (v > hi ? hi : v);
}

inline float clamp01 (float v) noexcept { return clampFinite (v, 0.0f, 1.0f, 0.0f); }

// NaN and infinities read 0.
inline float finiteOr0 (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

// Steps of a linear ramp of `seconds` at `sampleRate`: floor(seconds x rate), never negative
// (NaN reads 0). Every smoother and fade takes its length from here.
inline int rampSteps (double seconds, double sampleRate) noexcept
{
    const auto s = std::floor (seconds * sampleRate);
    return s > 0.0 ? (s < 2147483520.0 ? (int) s : INT_MAX) : 0;
}
} // namespace vo
