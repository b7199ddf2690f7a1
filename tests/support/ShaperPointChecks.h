#pragma once

// Exact comparison and a readable form of shaper point lists, for the point format and
// curve editor tests.

#include "core/SharedMaps.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace vo::test
{
inline bool samePoints (const std::vector<vo::ShaperPoint>& a, const std::vector<vo::ShaperPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].curve != b[i].curve)
            return false;
    return true;
}

inline std::string describe (const std::vector<vo::ShaperPoint>& points)
{
    juce::String s;
    for (const auto& p : points)
        s << "(" << p.x << " " << p.y << " " << p.curve << ")";
    return s.toStdString();
}
} // namespace vo::test
