/*
 * Implements the compressor. setTargets and advance run once per block to glide the four controls
 * and re-derive only the coefficients whose inputs moved. process then computes a linked peak
 * detector for each sample, the static hard-knee gain and a smoothed gain curve, and multiplies up
 * to two channels by that curve. level and gain carry the follower states from block to block,
 * while blockLevel, blockGain and settled report on the last block. updateRatio reads threshold,
 * so the threshold has to be derived first.
 */
#include "VoCompressor.h"

#include "DynamicsCommon.h"
#include "core/Intake.h"
#include "engine/SharedFuncs.h"

#include <algorithm>
#include <cmath>

VoCompressor::VoCompressor()
{
    table.initialise ([] (float x) { return SharedFuncs::getLogScaledLin (x); }, 0.0f, 1.0f);
    reset();
}

void VoCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Rates below 8000 Hz are raised to it for every rate-derived count and coefficient.
    sampleRate = std::max (8000.0f, (float) spec.sampleRate);
    const auto maxBlock = (size_t) std::max (1u, spec.maximumBlockSize);
    detector.assign (maxBlock, 0.0f);
    gainCurve.assign (maxBlock, 0.0f);
    reset();
}

void VoCompressor::reset()
{
    std::fill (detector.begin(), detector.end(), 0.0f);
    std::fill (gainCurve.begin(), gainCurve.end(), 0.0f);

    // The glide lengths are counted in advance calls, so one step passes per block.
    const int steps = vo::rampSteps (0.001, sampleRate);
    for (auto* ramp : { &thresholdRamp, &ratioRamp, &attackRamp, &releaseRamp })
    {
        ramp->reset (steps);
        vo::dyn::snapToTarget (*ramp);
    }

    threshold = 1.0f; // until the next block's controls recompute it
    updateRatio (ratioRamp.getTargetValue());
    updateAttack (attackRamp.getTargetValue());
    updateRelease (releaseRamp.getTargetValue());
    // This forces the next advance to derive the threshold from the snapped ramp, even though that
    // ramp no longer smooths.
    recompute = true;
    level = 0.0f;
    gain = 1.0f;
    blockLevel = 0.0f;
    blockGain = 1.0f;
    settled = false;
}

void VoCompressor::setTargets (float t, float r, float a, float rel) noexcept
{
    thresholdRamp.setTargetValue (vo::clamp01 (t));
    ratioRamp.setTargetValue (vo::clamp01 (r));
    attackRamp.setTargetValue (vo::clamp01 (a));
    releaseRamp.setTargetValue (vo::clamp01 (rel));
}

void VoCompressor::advance() noexcept
{
    const bool thresholdMoves = thresholdRamp.isSmoothing() || recompute;
    if (thresholdMoves)
    {
        updateThreshold (thresholdRamp.getNextValue());
        recompute = false;
    }
    // The ratio's factor depends on the threshold: both are derived again together.
    if (thresholdMoves || ratioRamp.isSmoothing())
        updateRatio (ratioRamp.getNextValue());
    if (attackRamp.isSmoothing())
        updateAttack (attackRamp.getNextValue());
    if (releaseRamp.isSmoothing())
        updateRelease (releaseRamp.getNextValue());
}

void VoCompressor::updateThreshold (float t) noexcept
{
    threshold = vo::dyn::thresholdFromKnob (t);
}

void VoCompressor::updateRatio (float r) noexcept
{
    ratio = 1.0f + 9.0f * curve (r);
    // Worked: ratio 2 gives exponent −0.5 and factor threshold^0.5, so a level of 4 × threshold
    // yields a gain of 4^−0.5 = 0.5. Ratio 1 gives exponent 0 and factor 1, so the gain stays 1.
    exponent = ratio == 1.0f ? 0.0f : 1.0f / ratio - 1.0f;
    factor = std::pow (threshold, -exponent);
}

float VoCompressor::coefForMs (float ms) const noexcept
{
    const float n = ms * 0.001f * sampleRate;
    // n is the time in samples, and the coefficient is about exp(timeConstant / n). Times under
    // one sample use timeConstant directly, which limits the coefficient to about 0.367.
    return vo::dyn::padeExp (n > 1.0f ? timeConstant / n : timeConstant);
}

void VoCompressor::updateAttack (float a) noexcept
{
    attackCoef = coefForMs (1.0f + 499.0f * curve (a));
}

void VoCompressor::updateRelease (float r) noexcept
{
    const float ms = 8.5f + 1191.5f * curve (r);
    gainReleaseCoef = coefForMs (ms);
    levelReleaseCoef = coefForMs (0.25f * ms); // the detector falls four times faster
}

void VoCompressor::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    const auto n = (int) std::min (block.getNumSamples(), detector.size());
    const auto channels = std::min<size_t> (2, block.getNumChannels());
    if (n == 0 || channels == 0)
        return;

    float* det = detector.data();
    float* curveOut = gainCurve.data();
    const auto own = block.getSubsetChannelBlock (0, channels).getSubBlock (0, (size_t) n);
    vo::dyn::peakOfChannels (own, det);

    float peak = 0.0f, maxGain = 0.0f;
    float e = level, s = gain;
    for (int i = 0; i < n; ++i)
    {
        const float x = det[i];
        peak = std::max (peak, x);
        // The detector jumps straight up to a higher input; otherwise it decays towards the input
        // with levelReleaseCoef.
        e = x >= e ? x : x + (e - x) * levelReleaseCoef;
        const float g = e <= threshold ? 1.0f : std::pow (e, exponent) * factor;
        // A one-pole step towards g; because g never exceeds 1, the gain can only reduce the
        // signal.
        s = g + (s - g) * (g < s ? attackCoef : gainReleaseCoef);
        curveOut[i] = s;
        maxGain = std::max (maxGain, s);
    }
    level = std::abs (e) <= 1.0e-8f ? 0.0f : e;
    // This compares against the gain the block started from, which is why gain is overwritten only
    // afterwards.
    settled = level == 0.0f && s == gain;
    gain = s;
    blockLevel = peak;
    blockGain = maxGain;

    // Only the first two channels, and only the first n samples, are multiplied.
    for (size_t ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::multiply (own.getChannelPointer (ch), curveOut, n);
}
