#include "LevTracker.h"

#include "Intake.h"
#include "SampleGuard.h"

#include <cmath>

void LevTracker::trackBuffer (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = juce::jmin (buffer.getNumChannels(), (int) level.size());
    const int numSamples = buffer.getNumSamples();
    std::array<float, 2> peaks {};
    for (int c = 0; c < numChannels; ++c)
        peaks[(size_t) c] = numSamples > 0 ? vo::peakOf (buffer.getReadPointer (c), numSamples) : 0.0f;
    trackPeaks (peaks.data(), numChannels);
}

void LevTracker::trackPeaks (const float* peaks, int numChannels) noexcept
{
    numChannels = juce::jlimit (0, (int) level.size(), numChannels);
    for (int c = 0; c < numChannels; ++c)
    {
        const float peak = peaks[c];
        const float db = peak > 0.0f ? vo::clampFinite (20.0f * std::log10 (peak), floorDb, ceilingDb, floorDb)
                                     : floorDb;
        auto& stored = level[(size_t) c];
        const float current = stored.load();

        if (db >= current)
        {
            stored = db;
            continue;
        }

        // The fall is derived from the stored level and this block's level only; once it
        // comes within settleDb of its target it lands there, so a level that falls towards
        // the floor reaches it exactly instead of stalling a rounding step above.
        const float next = current + (db - current) * fallCoef;
        stored = (next - db < settleDb) ? db : next;
    }
}

float LevTracker::getLevel (int channel) const noexcept
{
    return (channel == 0 || channel == 1) ? level[(size_t) channel].load() : floorDb;
}

void LevTracker::reset() noexcept
{
    for (auto& l : level)
        l = floorDb;
}
