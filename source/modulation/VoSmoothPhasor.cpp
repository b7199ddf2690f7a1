/*
 * Wraps the base ramp with a glide length chosen by the owner and a guarded block interface.
 */
#include "VoSmoothPhasor.h"

using namespace vo::phase;

void VoSmoothPhasor::prepare (double sampleRate, float glideSeconds)
{
    const float fs = intakeSampleRate (sampleRate);
    // Example: 0.005 s at 48000 Hz gives 240 steps; a time of 0 makes rate changes take effect at
    // once.
    inc.reset ((int) std::floor (fs * vo::clampFinite (glideSeconds, 0.0f, 1.0f, 0.0f)));
    reset();
}

bool VoSmoothPhasor::process (juce::dsp::AudioBlock<float>& block, int n)
{
    if (block.getNumChannels() > 0)
        process (block.getChannelPointer (0), juce::jmin (n, (int) block.getNumSamples()));
    return true;
}

void VoSmoothPhasor::process (float* out, int n) noexcept
{
    if (n > 0 && out != nullptr)
        runPlain (out, n);
}
