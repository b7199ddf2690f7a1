/*
 * Implements the stateless logarithmic maps. Each clamps its argument first, then either
 * interpolates between the logs of two frequency bounds or forms (20^x - 1) / 19 through a
 * rational approximation of exp.
 */
#include "SharedFuncs.h"

#include "core/Intake.h"

#include <algorithm>
#include <cmath>

namespace
{
double positiveOr1 (float v) noexcept
{
    // NaN, infinite, zero or negative bounds become 1, so std::log stays finite.
    return (std::isfinite (v) && v > 0.0f) ? (double) v : 1.0;
}

// exp(a) by the Pade approximant (1680 + 840a + 180a^2 + 20a^3 + a^4) / (1680 - 840a + ...).
double padeExp (double a) noexcept
{
    const double num = 1680.0 + a * (840.0 + a * (180.0 + a * (20.0 + a)));
    const double den = 1680.0 + a * (-840.0 + a * (180.0 + a * (-20.0 + a)));
    return num / den;
}

double logScaledLin (double x) noexcept
{
    // At x = 0 the approximant is 1680 / 1680 = 1, so the curve starts at exactly 0.
    return (padeExp (x * SharedFuncs::ln20) - 1.0) / 19.0;
}
} // namespace

float SharedFuncs::getLogScaledFilterCutoff (float x, float lowHz, float highHz) noexcept
{
    const double lo = positiveOr1 (lowHz);
    const double hi = positiveOr1 (highHz);
    const double v = (double) vo::clamp01 (x);
    // Interpolating the logs: x = 0.5 between 20 and 2000 Hz gives 200 Hz.
    return (float) std::exp (std::log (lo) + v * (std::log (hi) - std::log (lo)));
}

float SharedFuncs::getLogScaledLin (float x) noexcept
{
    return (float) logScaledLin ((double) vo::clamp01 (x));
}

float SharedFuncs::getLogScaledLinWide (float x) noexcept
{
    return (float) logScaledLin ((double) vo::clampFinite (x, 0.0f, 1.001f, 0.0f));
}

double SharedFuncs::getLogScaledLinDouble (double x) noexcept
{
    return logScaledLin (std::isfinite (x) ? std::clamp (x, 0.0, 1.0) : 0.0);
}
