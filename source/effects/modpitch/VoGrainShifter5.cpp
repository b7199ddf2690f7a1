#include "VoGrainShifter5.h"

#include "core/Intake.h"
#include "effects/FxCommon.h"

#include <algorithm>
#include <cmath>

namespace
{
float grainLength (float g) noexcept { return 0.005f + 0.145f * (g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g)); }
} // namespace

VoGrainShifter5::VoGrainShifter5()
{
    window.initialise ([] (float p) { return std::abs (std::sin (juce::MathConstants<float>::pi * p)); }, 0.0f, 1.0f, 256);
}

void VoGrainShifter5::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max ((float) spec.sampleRate, 1.0f);
    invSampleRate = 1.0f / sampleRate;
    numChannels = (int) std::max<juce::uint32> (1, spec.numChannels);

    // The longest grain is 0.15 s; the memory keeps some headroom beyond it.
    const auto capacity = std::max (8000, (int) std::ceil (8000.0f * sampleRate / 44100.0f));
    line.setMaximumDelayInSamples (capacity);
    line.prepare ({ spec.sampleRate, std::max<juce::uint32> (1, spec.maximumBlockSize), (juce::uint32) numChannels });
    maxDelay = (float) line.getMaximumDelayInSamples();

    grainRamp.reset (250);
    pitchRamp.reset (250);
    reset();
}

void VoGrainShifter5::reset()
{
    counter = 0;
    phase = 0.0f;
    increment = 0.0f;
    line.reset();
    grainRamp.setCurrentAndTargetValue (grainRamp.getTargetValue());
    pitchRamp.setCurrentAndTargetValue (pitchRamp.getTargetValue());
    grainSeconds = grainLength (grainRamp.getCurrentValue());
}

void VoGrainShifter5::setPitchTarget (float ratioMinusOne) noexcept
{
    // The widest shift an owner asks for is +-24.5 semitones (the pitch shifter's Tune plus Fine).
    constexpr float lowest = -0.757117f, highest = 3.117209f; // 2^(+-24.5 / 12) - 1
    pitchRamp.setTargetValue (vo::clampFinite (ratioMinusOne, lowest, highest, 0.0f));
}

void VoGrainShifter5::setGrainTarget (float normalised) noexcept
{
    grainRamp.setTargetValue (vo::clampFinite (normalised, 0.0f, 1.0f, 0.5f));
}

float VoGrainShifter5::processSample (float x, int channel) noexcept
{
    if (channel < 0 || channel >= numChannels)
        return x;

    if (channel == 0)
    {
        if (counter == 0)
        {
            grainSeconds = grainLength (grainRamp.getNextValue());
            increment = pitchRamp.getNextValue() / grainSeconds * invSampleRate;
        }
        phase += increment;
        phase -= std::floor (phase);
        counter = (counter + 1) & 3;
    }

    line.pushSample (channel, vo::fx::limitInput (x));

    const auto grainSamples = grainSeconds * sampleRate;
    const auto t1 = phase;
    auto t2 = phase + 0.5f;
    t2 -= std::floor (t2);

    const auto d1 = std::min ((1.0f - t1) * grainSamples, maxDelay);
    const auto d2 = std::min ((1.0f - t2) * grainSamples, maxDelay);
    const auto h1 = window.processSample (t1) * line.popSample (channel, d1, false);
    const auto h2 = window.processSample (t2) * line.popSample (channel, d2, true);
    return h1 + h2;
}

void VoGrainShifter5::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    if (context.isBypassed)
        return;

    const auto channels = std::min ((int) block.getNumChannels(), numChannels);
    const auto n = block.getNumSamples();
    for (size_t i = 0; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* x = block.getChannelPointer ((size_t) ch);
            x[i] = processSample (x[i], ch);
        }
}
