#pragma once

// What the dynamics units (compressor, gate, envelope shaper, limiter) share: the fast
// exponential of their time constants, the threshold knob curve and the level history
// their panels draw.
#include "core/MasterData.h"
#include "core/SharedMaps.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

namespace vo::dyn
{
// e^x by the fourth-order Pade approximant: the exponential of every time constant of the
// dynamics units. Accurate for the small negative arguments those take.
inline float padeExp (float x) noexcept { return juce::dsp::FastMathApproximations::exp (x); }

// Starts a glide at its target.
template <typename Ramp>
void snapToTarget (Ramp& ramp) noexcept
{
    ramp.setCurrentAndTargetValue (ramp.getTargetValue());
}

// Threshold knob of the compressor and the gate: 66 t^0.7 - 60 dB (-60..+6 dB) as a factor.
inline float thresholdFromKnob (float t) noexcept
{
    const float db = 66.0f * std::pow (t > 0.0f ? t : 0.0f, 0.7f) - 60.0f;
    return std::pow (10.0f, db / 20.0f);
}

// The larger magnitude of the two channels at each sample (one channel: its magnitude).
inline void peakOfChannels (const juce::dsp::AudioBlock<float>& block, float* out) noexcept
{
    const auto n = (int) block.getNumSamples();
    const float* l = block.getChannelPointer (0);
    if (block.getNumChannels() < 2)
    {
        for (int i = 0; i < n; ++i)
            out[i] = std::abs (l[i]);
        return;
    }
    const float* r = block.getChannelPointer (1);
    for (int i = 0; i < n; ++i)
        out[i] = std::max (std::abs (l[i]), std::abs (r[i]));
}

// Block levels for a unit's display. Every block appends one value; a full history starts
// over, so it never holds more than MaxValues. Every `interval` samples (0.07 s once
// prepared) the history is copied into the unit's curve entry of MasterData, and `due`
// tells the owner to publish its other display values along with it. The entry is claimed
// at construction (message thread), so the audio thread only writes into it.
template <int MaxValues>
class LevelHistory
{
public:
    static_assert (MaxValues <= vo::CurveData::maxItems());

    LevelHistory (MasterData& md, int fxId) : entry (md.curveDataMap.obtain (fxId)) {}

    void prepare (double sampleRate) noexcept
    {
        interval = (int) std::floor (0.07 * sampleRate);
        interval = interval > 0 ? interval : 1;
    }

    // Appends the block's level and counts its samples; true when the history was published.
    bool add (double level, int numSamples) noexcept
    {
        if (count >= MaxValues)
            count = 0;
        values[(size_t) count++] = level;

        countdown -= numSamples;
        if (countdown > 0)
            return false;
        countdown += interval;
        entry.write (values.data(), count);
        return true;
    }

    int size() const noexcept { return count; }
    int getInterval() const noexcept { return interval; }

private:
    vo::CurveData& entry;
    std::array<double, (size_t) MaxValues> values {};
    int count = 0;
    int interval = 512;
    int countdown = 0;
};
} // namespace vo::dyn
