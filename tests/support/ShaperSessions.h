#pragma once

// Shapers through the bundle: the shape a driver session saved, and the level envelope that a
// shaper driving a Gain gives a steady sine, compared whatever phase each capture began at.
#include "GuiDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vo::test
{
// The stored point texts "S1", "S2", ... of a unit's editor tree, up to its end marker.
inline juce::StringArray savedShape (const GuiSession& session, const juce::String& stateName, int unitId = 19100)
{
    juce::StringArray points;
    if (const auto xml = session.savedState (stateName))
        if (const auto* master = xml->getChildByName ("mastertree"))
            if (const auto* unit = master->getChildByName ("M" + juce::String (unitId)))
                if (const auto* editor = unit->getChildByName ("edtrvt"))
                    for (int i = 1; editor->hasAttribute ("S" + juce::String (i)); ++i)
                    {
                        points.add (editor->getStringAttribute ("S" + juce::String (i)));
                        if (points[points.size() - 1].startsWith ("-1"))
                            break;
                    }
    return points;
}

// The left channel's level in dB over consecutive windows of 10 ms (ten periods of a 1 kHz sine).
inline std::vector<double> envelopeDb (const juce::AudioBuffer<float>& b)
{
    constexpr int window = 480;
    std::vector<double> levels;
    for (int from = 0; from + window <= b.getNumSamples(); from += window)
        levels.push_back (vohost::rmsDb (b, 0, from, window));
    return levels;
}

// How far apart two envelopes lie (mean absolute difference in dB) at the shift of up to
// `maxShift` windows that brings them closest.
inline double shapeDistanceDb (const std::vector<double>& a, const std::vector<double>& b, size_t maxShift)
{
    const size_t overlap = std::min (a.size(), b.size()) - maxShift;
    double best = std::numeric_limits<double>::max();
    for (size_t shift = 0; shift <= maxShift; ++shift)
    {
        double sum = 0.0;
        for (size_t i = 0; i < overlap; ++i)
            sum += std::abs (a[i] - b[i + shift]);
        best = std::min (best, sum / (double) overlap);
    }
    return best;
}
} // namespace vo::test
