/*
 * Runs each of the first two channels through its own linear-interpolating delay line, whose delay
 * time glides towards a target. prepare sizes the lines for the new rate, sets the glide gain and
 * then limits the targets to the new line length. process takes one glide step per channel at the
 * start of each block; the delay is stepped per sample only while it is still more than 0.1
 * samples from its target.
 */
#include "VoHaas.h"

#include "core/Intake.h"

#include <cmath>

VoHaas::VoHaas() = default;

void VoHaas::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    // At 44100 Hz, 0.05 s gives a 2205-sample line; it is kept at least 1.
    maxDelay = std::max (1, (int) (maxDelaySeconds * sampleRate));
    for (auto& line : lines)
    {
        line.prepare ({ sampleRate, std::max (1u, spec.maximumBlockSize), 1 });
        line.setMaximumDelayInSamples (maxDelay);
        line.reset();
    }
    // This is the trapezoidal one-pole gain: at 44100 Hz, tan(pi 0.13 / 44100) is about 9.26e-6,
    // and so is glideG.
    const double g = std::tan (juce::MathConstants<double>::pi * glideCutoffHz / sampleRate);
    glideG = g / (1.0 + g);
    glideState = {};
    current = {};
    // Targets set at an earlier rate may exceed the new line, so they are limited again.
    for (int ch = 0; ch < 2; ++ch)
        setTarget (ch, target[(size_t) ch]);
}

void VoHaas::reset()
{
    glideState = {};
    current = {};
}

void VoHaas::clearLines()
{
    for (auto& line : lines)
        line.reset();
}

void VoHaas::settle() noexcept
{
    // The state that holds a constant output x is x itself.
    for (size_t ch = 0; ch < 2; ++ch)
        glideState[ch] = target[ch];
    current = target;
}

void VoHaas::setTarget (int channel, float samples) noexcept
{
    if (channel < 0 || channel > 1)
        return;
    target[(size_t) channel] = vo::clampFinite (samples, 0.0f, (float) maxDelay, 0.0f);
}

void VoHaas::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (context.isBypassed)
        return;
    const auto& block = context.getOutputBlock();
    const int n = (int) block.getNumSamples();
    const int channels = (int) std::min<size_t> (2, block.getNumChannels());

    for (int ch = 0; ch < channels; ++ch)
    {
        auto& line = lines[(size_t) ch];
        const float t = target[(size_t) ch];
        float* x = block.getChannelPointer ((size_t) ch);
        float d = glideStep (ch, t);

        // Close enough to the target, the delay snaps to it and is no longer stepped per sample.
        if (std::abs (d - t) > 0.1f)
        {
            for (int i = 0; i < n; ++i)
            {
                line.pushSample (0, x[i]);
                line.setDelay (d);
                x[i] = line.popSample (0);
                // This step prepares the next sample's delay; its last value becomes current, so a
                // glide continues into the next block.
                d = glideStep (ch, t);
            }
            current[(size_t) ch] = d;
        }
        else
        {
            line.setDelay (t);
            for (int i = 0; i < n; ++i)
            {
                line.pushSample (0, x[i]);
                x[i] = line.popSample (0);
            }
            current[(size_t) ch] = t;
        }
    }
}
