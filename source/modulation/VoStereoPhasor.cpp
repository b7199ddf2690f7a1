#include "VoStereoPhasor.h"

#include <limits>

using namespace vo::phase;

namespace
{
// The offsets glide over the float 10 ms taken in double precision: floor(fs x 0.01f) steps,
// which is 9 steps at 1000 Hz.
int offsetGlideSteps (float fs) noexcept { return (int) std::floor ((double) 0.01f * (double) fs); }

float intakeOffset (float v, float previous) noexcept { return vo::clampFinite (v, 0.0f, 1.0f, previous); }
} // namespace

VoStereoPhasor::VoStereoPhasor() : TempoRampBase (maxIncrement, 0.1f)
{
    applyGlides();
}

void VoStereoPhasor::prepare (const juce::dsp::ProcessSpec& setup)
{
    takeSampleRate (setup.sampleRate);
    applyGlides();
    reset();
}

void VoStereoPhasor::applyGlides() noexcept
{
    inc.reset ((int) std::floor (sampleRate * incRampSec));
    rightOffset.reset (offsetGlideSteps (sampleRate));
    commonOffset.reset (offsetGlideSteps (sampleRate));
}

void VoStereoPhasor::setIncrementGlideSeconds (float seconds) noexcept
{
    incRampSec = vo::clampFinite (seconds, 0.0f, 1.0f, incRampSec);
    inc.reset ((int) std::floor (sampleRate * incRampSec));
}

void VoStereoPhasor::reset() noexcept
{
    restart();
    rightOffset.setCurrentAndTargetValue (rightOffset.getTargetValue());
    commonOffset.setCurrentAndTargetValue (commonOffset.getTargetValue());
}

void VoStereoPhasor::setRightOffset (float cycles) noexcept
{
    rightOffset.setTargetValue (intakeOffset (cycles, rightOffset.getTargetValue()));
}

void VoStereoPhasor::setCommonOffset (float cycles) noexcept
{
    commonOffset.setTargetValue (intakeOffset (cycles, commonOffset.getTargetValue()));
}

std::array<float, 2> VoStereoPhasor::skip (float* left, float* right, int n) noexcept
{
    if (n <= 0)
        return { 0.0f, 0.0f };
    if (inc.isSmoothing() || rightOffset.isSmoothing() || commonOffset.isSmoothing())
    {
        process (left, right, n);
        return { left[n - 1], right != nullptr ? right[n - 1] : left[n - 1] };
    }

    // Settled: only the running phase moves; the last phases follow from where it ends.
    const float i = inc.getCurrentValue();
    lanes.setIncrement (i);
    const auto run = vo::phase::skipSettled (phase, i, n);
    phase = vo::phase::reduce (run.running);

    float last = run.lastWritten;
    if (const float common = commonOffset.getCurrentValue(); common > 0.0f)
        last = vo::phase::wrap (last + common);
    const float o = rightOffset.getCurrentValue();
    if (o < std::numeric_limits<float>::min())
        return { last, last };
    const float r = last + o;
    return { last, r - (float) (int) r };
}

bool VoStereoPhasor::process (juce::dsp::AudioBlock<float>& block, int n)
{
    const auto channels = block.getNumChannels();
    if (channels > 0)
        process (block.getChannelPointer (0),
                 channels > 1 ? block.getChannelPointer (1) : nullptr,
                 juce::jmin (n, (int) block.getNumSamples()));
    return true;
}

void VoStereoPhasor::process (float* left, float* right, int n) noexcept
{
    if (n <= 0 || left == nullptr)
        return;

    runPlain (left, n);

    // A common offset whose glide has ended at 0 is not applied.
    if (commonOffset.isSmoothing() || commonOffset.getTargetValue() > 0.0f)
        for (int j = 0; j < n; ++j)
            left[j] = wrap (left[j] + commonOffset.getNextValue());

    if (right == nullptr)
        return;

    // With no offset (and no glide towards it still running) the right channel is the left.
    if (rightIsLeft())
    {
        std::copy (left, left + n, right);
        return;
    }

    // left is in [0, 1) and the offset in [0, 1]: the sum is in [0, 2], where removing its
    // whole part is exact and the same as wrap. A settled offset is one value for the block.
    const auto wrapSum = [] (float x) { return x - (float) (int) x; };
    if (! rightOffset.isSmoothing())
    {
        const float o = rightOffset.getTargetValue();
        for (int j = 0; j < n; ++j)
            right[j] = wrapSum (left[j] + o);
        return;
    }
    for (int j = 0; j < n; ++j)
        right[j] = wrapSum (left[j] + rightOffset.getNextValue());
}
