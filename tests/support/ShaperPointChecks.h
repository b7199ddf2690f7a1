#pragma once

// A readable form of shaper point lists, for the point format and curve editor tests.

#include "core/SharedMaps.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace vo::test
{
inline std::string describe (const std::vector<vo::ShaperPoint>& points)
{
    juce::String s;
    for (const auto& p : points)
        s << "(" << p.x << " " << p.y << " " << p.curve << ")";
    return s.toStdString();
}
} // namespace vo::test
