/*
 * Implements the pulse stage. prepare sizes the oversampler and the per-sample gain buffer,
 * derives the DC high-pass coefficient at the oversampled rate, then resets. Each process call
 * rebuilds the seven step gains and the phase step from the current settings, fills one gain per
 * oversampled sample while advancing the shared phase, and then rectifies, high-passes and scales
 * every channel with those gains. skipSilence advances the same phase by the same increment, and
 * both it and process do nothing until prepare has filled the gain buffer.
 */
#include "VoPulseMod.h"

#include "core/Intake.h"
#include "core/WrappedPhase.h"
#include "effects/FxCommon.h"

#include <algorithm>
#include <cmath>
#include <utility>

float VoPulseMod::notePeriodMs (float x) noexcept
{
    const float note = 127.0f * vo::clamp01 (x);
    // Equal-tempered pitch from note 69 at 440 Hz: x = 1 gives note 127, about 12544 Hz, so a
    // period of about 0.0797 ms.
    return 1000.0f / (440.0f * std::exp2 ((note - 69.0f) / 12.0f));
}

void VoPulseMod::prepare (const juce::dsp::ProcessSpec& spec)
{
    hostRate = std::max (8000.0, spec.sampleRate);
    const auto maxBlock = std::max (1u, spec.maximumBlockSize);
    oversampler.prepare ({ hostRate, maxBlock, 2 });

    // The DC filter runs on the oversampled signal, so its coefficient uses that rate.
    const double highPassRate = oversampler.getOversampledRate();
    const double g = std::tan (juce::MathConstants<double>::pi * dcCutoffHz / highPassRate);
    dcCoef = (float) (g / (1.0 + g));

    // One gain slot per oversampled sample of the largest block.
    sampleGains.assign ((size_t) maxBlock * FxOversampler::factor, 0.0f);
    reset();
}

void VoPulseMod::reset()
{
    oversampler.reset();
    dcState = {};
    phase = 0.0;
}

double VoPulseMod::phaseIncrement() const noexcept
{
    const float l = notePeriodMs (pulseWidth), q = notePeriodMs (train);
    // Example: PW = Train = 1 gives l = q ≈ 0.0797 ms, so f ≈ 1000 / 0.558 ≈ 1792 Hz; dividing by
    // the host rate while stepping per oversampled sample doubles the repeat rate.
    return (double) std::abs (1000.0f / (6.0f * l + q)) / hostRate;
}

void VoPulseMod::skipSilence (int numSamples) noexcept
{
    if (sampleGains.empty())
        return;
    // numSamples host samples are factor times as many oversampled steps, the count process would
    // take.
    phase = vo::phase::advanceWrapped (phase, phaseIncrement(), (int64_t) numSamples * FxOversampler::factor);
    // Clears the filter states only on the first skip after a processed block, because process
    // sets the flag back to false.
    if (! std::exchange (statesCleared, true))
    {
        oversampler.reset();
        dcState = {};
    }
}

void VoPulseMod::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (context.isBypassed || sampleGains.empty())
        return;

    statesCleared = false;
    const float l = notePeriodMs (pulseWidth), q = notePeriodMs (train);
    const double increment = phaseIncrement();
    // With q = l, steps = 7: phase 0.5 gives v = 3.5, rounded to step 4; once v passes 6 the gap
    // holds the last step.
    const float steps = 6.0f + q / l;

    std::array<float, numSteps> gains {};
    // Each step is 4.1 times the one before, so step 6 is about 4.75 x amplitude before the clip.
    gains[0] = 0.001f * vo::clamp01 (amplitude);
    for (size_t k = 1; k < gains.size(); ++k)
        gains[k] = gains[k - 1] * stepRatio;

    const int mode = rectifier;
    oversampler.process (context.getOutputBlock(), [&] (juce::dsp::AudioBlock<float>& up) {
        // Never writes past the gain buffer sized in prepare.
        const auto n = std::min (up.getNumSamples(), sampleGains.size());

        for (size_t i = 0; i < n; ++i)
        {
            phase += increment;
            phase -= std::floor (phase);
            const float v = (float) phase * steps;
            const int k = v > 6.0f ? 6 : (int) (v + 0.5f);
            sampleGains[i] = gains[(size_t) k];
        }

        for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
        {
            auto* x = up.getChannelPointer (ch);
            if (mode == half)
                for (size_t i = 0; i < n; ++i)
                    x[i] = std::clamp (x[i], 0.0f, 1.0f);
            else if (mode == full)
                for (size_t i = 0; i < n; ++i)
                    x[i] = std::abs (x[i]);

            float s = dcState[ch];
            for (size_t i = 0; i < n; ++i)
            {
                // TPT low-pass: low is its output and x - low the 20 Hz high-pass, scaled by this
                // sample's step gain.
                const float v = (x[i] - s) * dcCoef;
                const float low = v + s;
                s = low + v;
                x[i] = std::clamp (sampleGains[i] * (x[i] - low), -1.0f, 1.0f);
            }
            dcState[ch] = vo::fx::flushTiny (s);
        }
    });
}
