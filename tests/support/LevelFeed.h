#pragma once

#include "core/LevTracker.h"

#include <cmath>

namespace vo::test
{
// Restarts the tracker with one block whose peak is `db` on both channels.
inline void feedPeakDb (LevTracker& tracker, float db)
{
    juce::AudioBuffer<float> block (2, 32);
    block.clear();
    const float peak = std::pow (10.0f, db / 20.0f);
    block.setSample (0, 5, peak);
    block.setSample (1, 9, -peak);
    tracker.reset();
    tracker.trackBuffer (block);
}
} // namespace vo::test
