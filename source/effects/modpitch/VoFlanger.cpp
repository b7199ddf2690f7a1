#include "VoFlanger.h"

#include "ModDelayCommon.h"
#include "core/Intake.h"
#include "effects/FxCommon.h"

#include <algorithm>
#include <cmath>

VoFlanger::VoFlanger()
{
    sineTable.initialise (vo::fx::raisedSine, 0.0f, 1.0f);
    triangleTable.initialise ([] (float p) { return std::pow (1.0f - 2.0f * std::abs (p - 0.5f), 0.7f); }, 0.0f, 1.0f);
    feedbackTable.initialise ([] (float v) {
        const float x = 2.0f * v - 1.0f;
        return (x < 0.0f ? -maxFeedback : maxFeedback) * std::pow (std::abs (x), 0.7f);
    }, 0.0f, 1.0f);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
}

void VoFlanger::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto own = prepareSetup (spec);
    tone.prepare (own);
    tone.setCutoffs (100.0f, 14000.0f);

    line.prepare (numChannels, (int) std::floor (0.3 * sampleRate) + 1); // floor (0.3 fs) + 2 samples
    maxDelaySamples = line.getMaximumDelayInSamples();

    mixer.prepare (own);

    update();
    reset();
}

void VoFlanger::reset()
{
    feedbackState = {};
    line.reset();
    mixer.reset();
    tone.reset();

    stereoRamp.reset (vo::fx::rampSteps (0.0001, sampleRate));
    setRightOffset (stereoRamp.getTargetValue());
    phasor.reset();

    depthRamp.reset (vo::fx::rampSteps (0.05, sampleRate));
    for (auto& r : delayRamp)
        r.reset (vo::fx::rampSteps (0.055, sampleRate));
    for (auto& r : feedbackRamp)
        r.reset (vo::fx::rampSteps (0.05, sampleRate));
}

void VoFlanger::update()
{
    setLfoRate (rate);
    setRightOffset (stereoRamp.getNextValue());
    depthRamp.setTargetValue (vo::clamp01 (depth));
    mixer.setWetMixProportion (vo::clamp01 (mix));

    const auto d = vo::clampFinite (delay, 1.0f, 100.0f, 7.0f);
    const auto fb = vo::clampFinite (feedback, -maxFeedback, maxFeedback, 0.0f);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        delayRamp[ch].setTargetValue (d);
        feedbackRamp[ch].setTargetValue (fb);
    }
}

void VoFlanger::setStereo (float cycles) noexcept
{
    stereoRamp.setTargetValue (vo::clampFinite (cycles, 0.0f, 0.5f, 0.0f));
}

void VoFlanger::skipSilence (int n) noexcept
{
    skipLfo (n);
    line.writeSilence (n);
    tone.reset();
    feedbackState = {};
}

bool VoFlanger::isSettled() const noexcept
{
    return vo::fx::moddelay::allSettled (
        { &depthRamp, &stereoRamp, &delayRamp[0], &delayRamp[1], &feedbackRamp[0], &feedbackRamp[1] });
}

void VoFlanger::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    processPieces (context, [this] (auto piece) { processChunk (piece); });
}

void VoFlanger::processChunk (juce::dsp::AudioBlock<float> block)
{
    const auto n = (int) block.getNumSamples();
    const auto channels = (int) block.getNumChannels();

    mixer.pushDrySamples (block);

    const auto lfoChannels = runLfo (shape == 1 ? triangleTable : sineTable, depthRamp, channels, n);

    // Sample by sample, the channels side by side: their loops run independently. The
    // filters and loop states are worked on in local copies (the compiler keeps them in
    // registers), and idle ramps are read once.
    auto filters = tone;
    auto state = feedbackState;
    const auto fixed = (float) fixedDelaySamples;
    auto pass = [&] (int ch, float& x, float delayMs, float fb) noexcept {
        auto& s = state[(size_t) ch];
        const auto ms = std::max (delayMs, 1.0f);
        const auto y = filters.processSample (ch, line.pushAndRead (ch, x + s, std::min (fixed + ms * samplesPerMs, maxDelaySamples)));
        x = y;
        s = vo::fx::flushTiny (vo::fx::saturate (y * fb));
    };

    float* l = block.getChannelPointer (0);
    float* r = channels > 1 ? block.getChannelPointer (1) : nullptr;
    const bool idle = ! (delayRamp[0].isSmoothing() || delayRamp[1].isSmoothing() || feedbackRamp[0].isSmoothing()
                         || feedbackRamp[1].isSmoothing());
    if (idle && r != nullptr)
    {
        const float d0 = delayRamp[0].getTargetValue(), d1 = delayRamp[1].getTargetValue();
        const float f0 = feedbackRamp[0].getTargetValue(), f1 = feedbackRamp[1].getTargetValue();
        for (int i = 0; i < n; ++i)
        {
            pass (0, l[i], d0 + modRangeMs * lfoChannels[0][i], f0);
            pass (1, r[i], d1 + modRangeMs * lfoChannels[1][i], f1);
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < channels; ++ch)
            {
                const auto c = (size_t) ch;
                const float d = delayRamp[c].getNextValue();
                pass (ch, block.getChannelPointer (c)[i], d + modRangeMs * lfoChannels[c][i], feedbackRamp[c].getNextValue());
            }
    }
    tone = filters;
    feedbackState = state;

    mixer.mixWetSamples (block);
}
