#include "LevTracker.h"

#include "Intake.h"

#include <cmath>
#include <experimental/simd>

namespace stdx = std::experimental;

namespace
{
// Largest absolute sample; NaN samples are skipped. Running maxima side by side keep
// the loop free of one long dependency chain.
float peakOf (const float* data, int numSamples) noexcept
{
    using Lanes = stdx::native_simd<float>;
    Lanes m (0.0f);
    int i = 0;
    for (; i + (int) Lanes::size() <= numSamples; i += (int) Lanes::size())
    {
        const Lanes a = stdx::abs (Lanes (data + i, stdx::element_aligned));
        stdx::where (a > m, m) = a;
    }
    float peak = 0.0f;
    for (size_t j = 0; j < Lanes::size(); ++j)
        peak = m[j] > peak ? m[j] : peak;
    for (; i < numSamples; ++i)
    {
        const float a = std::abs (data[i]);
        peak = a > peak ? a : peak;
    }
    return peak;
}
} // namespace

void LevTracker::trackBuffer (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = juce::jmin (buffer.getNumChannels(), (int) level.size());
    const int numSamples = buffer.getNumSamples();

    for (int c = 0; c < numChannels; ++c)
    {
        const float peak = numSamples > 0 ? peakOf (buffer.getReadPointer (c), numSamples) : 0.0f;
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
