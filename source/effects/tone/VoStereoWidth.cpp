/*
 * Applies the header's mid/side width to the first two channels, stepping a linear ramp once per
 * 64-sample stretch. prepare rebuilds the ramp at its fixed rate while keeping both its current
 * value and its target, so preparing again neither jumps the width nor drops a glide under way.
 */
#include "VoStereoWidth.h"

#include "core/Intake.h"

#include <algorithm>

VoStereoWidth::VoStereoWidth()
{
    width.reset ((double) rampRate, 0.001);
    width.setCurrentAndTargetValue (0.5f);
}

void VoStereoWidth::prepare (const juce::dsp::ProcessSpec&)
{
    // The ramp's length is set in steps at the fixed rate, not the host's.
    const auto target = width.getTargetValue();
    const auto current = width.getCurrentValue();
    width.reset ((double) rampRate, 0.001);
    width.setCurrentAndTargetValue (current);
    width.setTargetValue (target);
}

void VoStereoWidth::reset()
{
    width.setCurrentAndTargetValue (width.getTargetValue());
}

void VoStereoWidth::setWidth (float w) noexcept
{
    width.setTargetValue (vo::clampFinite (w, 0.0f, 2.0f, width.getTargetValue()));
}

void VoStereoWidth::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Bypass returns at once, and the width ramp does not advance.
    if (context.isBypassed)
        return;
    const auto& block = context.getOutputBlock();
    if (block.getNumChannels() < 2)
        return;

    float* left = block.getChannelPointer (0);
    float* right = block.getChannelPointer (1);
    const int n = (int) block.getNumSamples();

    for (int start = 0; start < n; start += stepInterval)
    {
        const float w = width.getNextValue();
        // Example w = 0.5: s = 0.5 and h = 0.25, giving L' = 0.75 L + 0.25 R.
        const float s = 1.0f / std::max (w + 1.0f, 2.0f);
        const float h = w * s;
        const int end = std::min (n, start + stepInterval);
        for (int i = start; i < end; ++i)
        {
            const float mid = (left[i] + right[i]) * s;
            const float side = (right[i] - left[i]) * h;
            left[i] = mid - side;
            right[i] = mid + side;
        }
    }
}
