#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

namespace VoCompare
{
// Equal within the smallest normal float, or within float rounding relative to the larger
// magnitude; values that are not finite only equal themselves. (JUCE 7's approximatelyEqual
// scales by the signed maximum and so fails for negative values.)
inline bool nearlyEqual (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;
    const float diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min()
           || diff <= std::numeric_limits<float>::epsilon() * juce::jmax (std::abs (a), std::abs (b));
}
} // namespace VoCompare
