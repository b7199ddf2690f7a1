/*
 * Bends shaper segments. mapCurve turns a stored curve value into a bend, and Segment works out
 * the exponent gain and its normalisation once, so valueAt needs one expm1 per position; process
 * is the one-shot form.
 */
#include "CurveShaper.h"

#include <cmath>

namespace
{
// Limits u to 0..1; NaN reads 0.
double unit (double u) noexcept { return u > 0.0 ? (u < 1.0 ? u : 1.0) : 0.0; }

// The exponent gain of a bend magnitude m in (0, 1]: g = 0.91 (1.2 m)^0.41, then g / (1 - g).
double exponentGain (double m) noexcept
{
    const double g = 0.91 * std::pow (1.2 * m, 0.41);
    return g / (1.0 - g);
}
} // namespace

float CurveShaper::mapCurve (float v) noexcept
{
    if (! (v == v))
        return 0.0f;
    const float a = std::fmin (std::fabs (v), maxBend);
    // Smoothstep of the magnitude: for v = 0.25, 0.0625 × 2.5 gives 0.15625.
    const float bent = a * a * (3.0f - 2.0f * a);
    return v < 0.0f ? -bent : bent;
}

float CurveShaper::process (float x, float x0, float y0, float x1, float y1, float k) noexcept
{
    return Segment (x0, y0, x1, y1, k).valueAt (x);
}

CurveShaper::Segment::Segment (float sx0, float sy0, float sx1, float sy1, float k) noexcept
    : x0 (sx0), y0 (sy0), x1 (sx1), y1 (sy1)
{
    width = std::fmax (x1 - x0, 1.0); // NaN reads 1
    rise = y1 - y0;

    if (! (std::fabs (k) >= straightBelow)) // also NaN
        return;

    const double m = std::fmin ((double) std::fabs (k), (double) maxBend) + 1.0e-20;
    direction = k > 0.0f ? 1 : -1;
    gain = exponentGain (m);
    norm = 1.0 / std::expm1 (gain);
}

float CurveShaper::Segment::valueAt (float x) const noexcept
{
    if (direction == 0)
        return (float) (y0 + unit ((x - x0) / width) * rise);

    // Normalised exponential: (e^(g t) − 1) / (e^g − 1) runs from 0 at t = 0 to 1 at t = 1, so the
    // curve meets both end points.
    if (direction > 0)
        return (float) (y0 + std::expm1 (unit ((x - x0) / width) * gain) * norm * rise);

    return (float) (y1 - std::expm1 (unit ((x1 - x) / width) * gain) * norm * rise);
}
