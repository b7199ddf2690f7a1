#include "LevTracker.h"

#include "Intake.h"

#include <cmath>
#include <immintrin.h>
#include <experimental/simd>

namespace stdx = std::experimental;

namespace
{
// Largest absolute sample; NaN samples are skipped. Sixteen running maxima side by side keep
// the loop free of long dependency chains; max (a, m) keeps m where a is NaN.
float peakOf (const float* data, int numSamples) noexcept
{
    const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    __m128 m[4] = { _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps() };
    int i = 0;
    for (; i + 16 <= numSamples; i += 16)
        for (int j = 0; j < 4; ++j)
            m[j] = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (data + i + 4 * j), absMask), m[j]);

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, _mm_max_ps (_mm_max_ps (m[0], m[1]), _mm_max_ps (m[2], m[3])));
    float peak = 0.0f;
    for (float v : lanes)
        peak = v > peak ? v : peak;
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
