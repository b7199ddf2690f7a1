/*
 * Builds each curve table once, sampling its closed-form function over input 0..1, plus a
 * double-precision copy of the first S-curve. After that the tables are only read, and table()
 * clamps the index so any integer selects an existing curve.
 */
#include "Scurve.h"

#include "core/Intake.h"

#include <cmath>

Scurve::Scurve()
{
    auto unit = [this] (int i, auto fn) { tables[(size_t) i].initialise (fn, 0.0f, 1.0f); };

    // Each 3x^a - 2x^b curve reads 0 at x = 0 and 3 - 2 = 1 at x = 1.
    unit (smooth23, [] (float x) { return 3.0f * std::pow (x, 2.3f) - 2.0f * std::pow (x, 3.3f); });
    unit (cube, [] (float x) { return x * x * x; });
    unit (fourth, [] (float x) { return x * x * x * x; });
    unit (smooth16, [] (float x) { return 3.0f * std::pow (x, 1.6f) - 2.0f * std::pow (x, 2.4f); });
    unit (smooth32, [] (float x) { return 3.0f * std::pow (x, 3.2f) - 2.0f * std::pow (x, 4.8f); });
    unit (exp256, [] (float x) { return (std::exp (5.5451775f * x) - 1.0f) / 255.0f; });

    smooth23Double.initialise ([] (double x) { return 3.0 * std::pow (x, 2.3) - 2.0 * std::pow (x, 3.3); }, 0.0, 1.0);
}

const VoLookupTable<float>& Scurve::table (int index) const noexcept
{
    return tables[(size_t) vo::clampInt (index, 0, numCurves - 1)];
}
