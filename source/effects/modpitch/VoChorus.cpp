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

    gainBuffer.setSize (2, maxBlock);
    gainBuffer.clear();

    update();
    reset();
}

void VoChorus::reset()
{
    feedbackState = {};
    line.reset();
    dryGain.reset (sampleRate, 0.05);
    wetGain.reset (sampleRate, 0.05);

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
    const auto m = vo::clamp01 (mix);
    dryGain.setTargetValue (std::sqrt (1.0f - m));
    wetGain.setTargetValue (std::sqrt (m));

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

    const auto lfoChannels = runLfo (shape == 1 ? triangleTable : sineTable, depthRamp, channels, n);

    // Gliding mix gains: one step per sample, shared by the channels.
    const bool gainsMove = dryGain.isSmoothing() || wetGain.isSmoothing();
    if (gainsMove)
    {
        auto* d = gainBuffer.getWritePointer (0);
        auto* w = gainBuffer.getWritePointer (1);
        for (int i = 0; i < n; ++i)
        {
            d[i] = dryGain.getNextValue();
            w[i] = wetGain.getNextValue();
        }
    }

    const auto settled = [this] (size_t ch) { return ! delayRamp[ch].isSmoothing() && ! feedbackRamp[ch].isSmoothing(); };
    if (channels == 2 && settled (0) && settled (1))
    {
        if (gainsMove)
            processStereo<true> (block.getChannelPointer (0), block.getChannelPointer (1), lfoChannels, n);
        else
            processStereo<false> (block.getChannelPointer (0), block.getChannelPointer (1), lfoChannels, n);
        tone.snapToZero();
        return;
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* x = block.getChannelPointer ((size_t) ch);
        const bool rampsMove = delayRamp[(size_t) ch].isSmoothing() || feedbackRamp[(size_t) ch].isSmoothing();
        if (rampsMove)
        {
            if (gainsMove)
                processChannel<true, true> (ch, x, lfoChannels[(size_t) ch], n);
            else
                processChannel<true, false> (ch, x, lfoChannels[(size_t) ch], n);
        }
        else
        {
            if (gainsMove)
                processChannel<false, true> (ch, x, lfoChannels[(size_t) ch], n);
            else
                processChannel<false, false> (ch, x, lfoChannels[(size_t) ch], n);
        }
    }

    tone.snapToZero();
}

// Both channels side by side with settled delay and feedback, the same values as
// processChannel: the two channels' filter chains overlap.
template <bool gainsMove>
void VoChorus::processStereo (float* left, float* right, const std::array<float*, 2>& lfo, int n) noexcept
{
    const auto maxDelay = (float) maxDelaySamples;
    const auto spm = samplesPerMs;

    auto filtersL = tone.lane (0), filtersR = tone.lane (1);
    auto* bufL = line.channelData (0);
    auto* bufR = line.channelData (1);
    int pL = line.channelPosition (0), pR = line.channelPosition (1);
    float sL = feedbackState[0], sR = feedbackState[1];
    const auto* lfoL = lfo[0];
    const auto* lfoR = lfo[1];

    const auto* dryGains = gainBuffer.getReadPointer (0);
    const auto* wetGains = gainBuffer.getReadPointer (1);
    const auto dryNow = dryGain.getTargetValue(), wetNow = wetGain.getTargetValue();
    const auto delayL = delayRamp[0].getTargetValue(), fbL = feedbackRamp[0].getTargetValue();
    const auto delayR = delayRamp[1].getTargetValue(), fbR = feedbackRamp[1].getTargetValue();

    for (int i = 0; i < n; ++i)
    {
        const auto dryL = left[i], dryR = right[i];
        const auto inL = filtersL.processSample (dryL);
        const auto inR = filtersR.processSample (dryR);
        const auto dsL = std::min (std::max (delayL + modRangeMs * lfoL[i], 1.0f) * spm, maxDelay);
        const auto dsR = std::min (std::max (delayR + modRangeMs * lfoR[i], 1.0f) * spm, maxDelay);
        const auto tL = line.pushAndRead (bufL, pL, inL - sL, dsL);
        const auto tR = line.pushAndRead (bufR, pR, inR - sR, dsR);
        sL = vo::fx::flushTiny (tL * fbL);
        sR = vo::fx::flushTiny (tR * fbR);
        const auto wetL = (0.15f * inL + 1.15f * tL) * 1.1f;
        const auto wetR = (0.15f * inR + 1.15f * tR) * 1.1f;
        const auto dg = gainsMove ? dryGains[i] : dryNow;
        const auto wg = gainsMove ? wetGains[i] : wetNow;
        left[i] = wetL * wg + dryL * dg;
        right[i] = wetR * wg + dryR * dg;
    }

    tone.store (0, filtersL);
    tone.store (1, filtersR);
    line.channelPosition (0) = pL;
    line.channelPosition (1) = pR;
    feedbackState = { sL, sR };
}

// One channel in one pass: the dry sample, the tone filters, the swept line with its
// feedback, the wet level and the mix. The loop keeps its state in locals; settled ramps
// and gains give their targets.
template <bool rampsMove, bool gainsMove>
void VoChorus::processChannel (int ch, float* x, const float* lfo, int n) noexcept
{
    auto& delayMs = delayRamp[(size_t) ch];
    auto& fb = feedbackRamp[(size_t) ch];
    const auto maxDelay = (float) maxDelaySamples;
    const auto spm = samplesPerMs;

    auto filters = tone.lane (ch);
    auto* buf = line.channelData (ch);
    int p = line.channelPosition (ch);
    float s = feedbackState[(size_t) ch];

    const auto* dryGains = gainBuffer.getReadPointer (0);
    const auto* wetGains = gainBuffer.getReadPointer (1);
    const auto dryNow = dryGain.getTargetValue(), wetNow = wetGain.getTargetValue();
    const auto delayNow = delayMs.getTargetValue(), fbNow = fb.getTargetValue();

    for (int i = 0; i < n; ++i)
    {
        const auto dry = x[i];
        const auto in = filters.processSample (dry);
        const auto d = rampsMove ? delayMs.getNextValue() : delayNow;
        const auto f = rampsMove ? fb.getNextValue() : fbNow;
        const auto ms = std::max (d + modRangeMs * lfo[i], 1.0f);
        const auto delaySamples = std::min (ms * spm, maxDelay);
        const auto t = line.pushAndRead (buf, p, in - s, delaySamples);
        s = vo::fx::flushTiny (t * f);
        const auto wet = (0.15f * in + 1.15f * t) * 1.1f;
        x[i] = gainsMove ? wet * wetGains[i] + dry * dryGains[i] : wet * wetNow + dry * dryNow;
    }

    tone.store (ch, filters);
    line.channelPosition (ch) = p;
    feedbackState[(size_t) ch] = s;
}
