#include "VoChorus.h"

#include "core/Intake.h"
#include "effects/FxCommon.h"
#include "ModDelayCommon.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMaxDelayMs = 100.0f;
}

VoChorus::VoChorus()
{
    sineTable.initialise (vo::fx::raisedSine, 0.0f, 1.0f);
    triangleTable.initialise (vo::fx::roundedTriangle, 0.0f, 1.0f);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    phasor.setIncrementGlideSeconds (0.04f);
}

void VoChorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto own = prepareSetup (spec);

    tone.prepare (own);
    tone.setCutoffs (highPassHz, lowPassHz);

    // Room for the longest delay plus the full sweep at this rate (5000 samples at least).
    maxDelaySamples = std::max (4999, (int) std::ceil ((kMaxDelayMs + modRangeMs) * samplesPerMs) + 1);
    line.prepare (numChannels, maxDelaySamples);

    mixer.prepare (own);

    update();
    reset();
}

void VoChorus::reset()
{
    feedbackState = {};
    line.reset();
    mixer.reset();

    phasor.reset();

    const auto steps = vo::fx::rampSteps (0.05, sampleRate);
    depthRamp.reset (steps);
    for (auto* r : { &delayRamp[0], &delayRamp[1], &feedbackRamp[0], &feedbackRamp[1] })
        r->reset (steps);

    tone.reset();
}

void VoChorus::update()
{
    setLfoRate (rate);
    depthRamp.setTargetValue (0.99999f * vo::clamp01 (depth));
    mixer.setWetMixProportion (vo::clamp01 (mix));

    const auto d = vo::clampFinite (delay, 1.0f, kMaxDelayMs, 7.0f);
    const auto fb = vo::clampFinite (feedback, -0.99f, 0.99f, 0.0f);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        delayRamp[ch].setTargetValue (d);
        feedbackRamp[ch].setTargetValue (fb);
    }
}

void VoChorus::setStereoOffset (float cycles) noexcept
{
    phasor.setRightOffset (vo::clamp01 (cycles));
}

void VoChorus::setHighPassCutoff (float hz) noexcept
{
    highPassHz = vo::fx::safeCutoff (hz, sampleRate, 20.0f);
    tone.setCutoffs (highPassHz, lowPassHz);
}

void VoChorus::setLowPassCutoff (float hz) noexcept
{
    lowPassHz = vo::fx::safeCutoff (hz, sampleRate, 20000.0f);
    tone.setCutoffs (highPassHz, lowPassHz);
}

void VoChorus::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    processPieces (context, [this] (auto piece) { processChunk (piece); });
}

void VoChorus::processChunk (juce::dsp::AudioBlock<float> block)
{
    const auto n = (int) block.getNumSamples();
    const auto channels = (int) block.getNumChannels();

    mixer.pushDrySamples (block);

    tone.process (block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr, n);

    const auto lfoChannels = runLfo (shape == 1 ? triangleTable : sineTable, depthRamp, channels, n);

    const auto maxDelay = (float) maxDelaySamples;
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* x = block.getChannelPointer ((size_t) ch);
        const auto* lfo = phaseBuffer.getReadPointer (ch);
        auto& delayMs = delayRamp[(size_t) ch];
        auto& fb = feedbackRamp[(size_t) ch];

        // The loop keeps its state in locals; settled ramps give their targets.
        auto* buf = line.channelData (ch);
        int p = line.channelPosition (ch);
        float s = feedbackState[(size_t) ch];
        const auto sample = [&] (int i, float delayNow, float fbNow)
        {
            const auto ms = std::max (delayNow + modRangeMs * lfo[i], 1.0f);
            const auto delaySamples = std::min (ms * samplesPerMs, maxDelay);
            const auto t = line.pushAndRead (buf, p, x[i] - s, delaySamples);
            const auto in = x[i];
            x[i] = 0.15f * in + 1.15f * t;
            s = vo::fx::flushTiny (t * fbNow);
        };

        if (! delayMs.isSmoothing() && ! fb.isSmoothing())
        {
            const auto d = delayMs.getTargetValue(), f = fb.getTargetValue();
            for (int i = 0; i < n; ++i)
                sample (i, d, f);
        }
        else
        {
            for (int i = 0; i < n; ++i)
                sample (i, delayMs.getNextValue(), fb.getNextValue());
        }
        line.channelPosition (ch) = p;
        feedbackState[(size_t) ch] = s;
    }

    block.multiplyBy (1.1f);
    mixer.mixWetSamples (block);

    tone.snapToZero();
}
