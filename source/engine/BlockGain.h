#pragma once

#include <juce_dsp/juce_dsp.h>

namespace vo
{
// A framework gain stage on a block in place, without its per-sample work when the gain is
// settled: nothing at all at unity, one multiplication per sample otherwise; per-sample ramp
// steps only while it moves. The same output as gain.process.
inline void applyGain (juce::dsp::Gain<float>& gain, juce::dsp::AudioBlock<float> block) noexcept
{
    if (gain.isSmoothing())
    {
        gain.process (juce::dsp::ProcessContextReplacing<float> (block));
        return;
    }
    const float g = gain.getGainLinear();
    if (g != 1.0f)
        block.multiplyBy (g);
}
} // namespace vo
