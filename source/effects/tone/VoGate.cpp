/*
 * Implements the gate. process takes the linked channel peak and smooths its square into a running
 * mean with a 10 ms time constant. For each sample it compares the resulting RMS with the
 * threshold and moves a 0..1 state towards reduced or open with separate coefficients. It then
 * turns state × depthDb into a linear gain that multiplies up to two channels. meanSquare and
 * state carry over from block to block, while blockLevel, displayGain and settled report on the
 * last block.
 */
#include "VoGate.h"

#include "DynamicsCommon.h"
#include "core/Intake.h"

#include <algorithm>
#include <cmath>

VoGate::VoGate()
{
    // 1 / (1 + 9 k/127) for points 0..126, and a last point of 1e-8: the depth falls to
    // -20 dB over most of the knob and to about -98 dB on its last step.
    depthTable.initialise ([] (float x) { return x >= 1.0f ? 0.00000001f : 1.0f / (1.0f + 9.0f * x); }, 0.0f, 1.0f);
    prepare ({ 44100.0, 1, 2 });
}

void VoGate::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max (8000.0f, (float) spec.sampleRate);
    // Worked at 48000 Hz: c0 ≈ −0.1309, so coefFor(10 ms) ≈ exp(−0.01309) ≈ 0.987 per sample.
    c0 = -2.0 * juce::MathConstants<double>::pi * 1000.0 / (double) sampleRate;
    // A one-pole smoother with a 10 ms time constant: at 48000 Hz, alpha is about 1/480.
    alpha = 1.0f - vo::dyn::padeExp (-1.0f / (0.01f * sampleRate));
    // Rebuilds both coefficients for the new rate from the stored times.
    setTimes (closingMs, openingMs);
    const auto maxBlock = (size_t) std::max (1u, spec.maximumBlockSize);
    level.assign (maxBlock, 0.0f);
    gainCurve.assign (maxBlock, 0.0f);
    reset();
}

void VoGate::reset()
{
    std::fill (level.begin(), level.end(), 0.0f);
    std::fill (gainCurve.begin(), gainCurve.end(), 0.0f);
    threshold = 1.0f;
    state = 0.0f;
    meanSquare = 0.0f;
    blockLevel = 0.0f;
    displayGain = 1.0f;
    settled = false;
}

void VoGate::setDepthFromKnob (float r) noexcept
{
    const float d = depthTable.processSample (r);
    // Worked: r 0 gives d 1 and 0 dB, which is no reduction; r 1 gives 20 log10(1e−8) = −160 dB,
    // limited to −100.
    const float db = d > 0.0f ? 20.0f * std::log10 (d) : -100.0f;
    depthDb = db > -100.0f ? db : -100.0f;
}

float VoGate::closingMsFromBox (float x) noexcept
{
    // Worked: x 0 gives 0.5 ms and x 1 gives 150 ms; x 0.5 gives (4 − 1)/15 × 149.5 + 0.5 = 30.4
    // ms.
    return (std::pow (16.0f, vo::clamp01 (x)) - 1.0f) / 15.0f * 149.5f + 0.5f;
}

float VoGate::openingMsFromBox (float y) noexcept
{
    // Worked: y 0 gives 1 ms and y 1 gives 1000 ms; y 0.5 gives 31/1023 × 999 + 1 ≈ 31.3 ms.
    return (std::pow (1024.0f, vo::clamp01 (y)) - 1.0f) / 1023.0f * 999.0f + 1.0f;
}

float VoGate::coefFor (float ms) const noexcept
{
    // Times below 0.001 ms give a coefficient of 0, so the state reaches its target in one sample.
    return ms < 0.001f ? 0.0f : vo::dyn::padeExp ((float) (c0 / (double) ms));
}

void VoGate::setTimes (float closing, float opening) noexcept
{
    closingMs = closing;
    openingMs = opening;
    closingCoef = coefFor (closingMs);
    openingCoef = coefFor (openingMs);
}

void VoGate::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    const auto n = (int) std::min (block.getNumSamples(), level.size());
    const auto channels = std::min<size_t> (2, block.getNumChannels());
    if (n == 0 || channels == 0)
        return;

    const auto own = block.getSubsetChannelBlock (0, channels).getSubBlock (0, (size_t) n);
    float* lev = level.data();
    float* g = gainCurve.data();
    vo::dyn::peakOfChannels (own, lev);

    constexpr float dbToLn = 0.11512925f; // ln(10) / 20
    float ms = meanSquare, s = state, peak = 0.0f, maxGain = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float d = lev[i];
        ms = (1.0f - alpha) * ms + alpha * d * d;
        const float rms = std::sqrt (ms);
        lev[i] = rms;
        peak = std::max (peak, rms);

        // Below the threshold the state heads for 1, which applies the whole depth; above it, it
        // heads for 0, which is fully open.
        const float target = rms < threshold ? 1.0f : 0.0f;
        s = target + (s - target) * (target > s ? closingCoef : openingCoef);
        const float db = s * depthDb;
        // Worked: s 0.5 with depthDb −20 gives −10 dB, and exp(−10 × 0.1151) ≈ 0.316. At −100 dB
        // or below the gain is exactly 0, and at 0 dB it is exactly 1.
        g[i] = db <= -100.0f ? 0.0f : (db == 0.0f ? 1.0f : std::exp (db * dbToLn));
        maxGain = std::max (maxGain, g[i]);
    }
    meanSquare = std::abs (ms) <= 1.0e-8f ? 0.0f : ms;
    s = std::abs (s) <= 1.0e-8f ? 0.0f : s;
    // The gate counts as settled when the mean square has reached 0 and the state ended where the
    // block began, so silence would change nothing more.
    settled = meanSquare == 0.0f && s == state;
    state = s;
    blockLevel = peak;
    // displayGain updates only on blocks of two or more samples, and reads 1 while the block's
    // first RMS is 0.001 or below.
    if (n > 1)
        displayGain = lev[0] > 0.001f ? maxGain : 1.0f;

    for (size_t ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::multiply (own.getChannelPointer (ch), g, n);
}
