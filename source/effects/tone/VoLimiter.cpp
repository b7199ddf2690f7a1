#include "VoLimiter.h"

#include "DynamicsCommon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void VoLimiter::FastEnvelope::setTimeConstant (float seconds) noexcept
{
    timeConstant = seconds;
    update();
}

void VoLimiter::FastEnvelope::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    update();
}

void VoLimiter::FastEnvelope::update() noexcept
{
    const float c = std::pow (0.01f, 1.0f / (timeConstant * sampleRate));
    coef = std::isfinite (c) ? c : 0.009f;
}

VoLimiter::VoLimiter()
{
    attackEnv.setTimeConstant (0.001f);
    attackEnv.setSampleRate ((float) sampleRate);
    releaseEnv.setTimeConstant (0.01f);
    releaseEnv.setSampleRate ((float) sampleRate);
}

void VoLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    attackEnv.setSampleRate ((float) sampleRate);
    releaseEnv.setSampleRate ((float) sampleRate);
    attackEnv.setTimeConstant (0.002f);
    lookAhead = std::clamp ((int) std::floor (0.002 * sampleRate), 1, maxLookAhead);

    ringSize = juce::nextPowerOfTwo (lookAhead + 1);
    ringMask = ringSize - 1;
    for (auto& r : ring)
        r.assign ((size_t) ringSize, 0.0f);
    const auto maxBlock = (size_t) std::max (1u, spec.maximumBlockSize);
    detector.assign (maxBlock, 0.0f);
    gainCurve.assign (maxBlock, 0.0f);
    reset();
}

void VoLimiter::reset()
{
    for (auto& r : ring)
        std::fill (r.begin(), r.end(), 0.0f);
    std::fill (detector.begin(), detector.end(), 0.0f);
    std::fill (gainCurve.begin(), gainCurve.end(), 0.0f);
    holdCount = 0;
    writeIndex = 0;
    heldPeak = envelope = threshold;
    settled = false;
}

void VoLimiter::skipSilence (int numSamples) noexcept
{
    if (ringSize == 0 || numSamples <= 0)
        return;
    holdCount = (holdCount + numSamples) % lookAhead;
    writeIndex = (writeIndex + numSamples) & ringMask;
}

void VoLimiter::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    const auto n = (int) std::min (block.getNumSamples(), detector.size());
    const auto channels = std::min<size_t> (2, block.getNumChannels());
    if (n == 0 || channels == 0 || ringSize == 0)
        return;

    const auto own = block.getSubsetChannelBlock (0, channels).getSubBlock (0, (size_t) n);
    float* level = detector.data();
    float* g = gainCurve.data();
    vo::dyn::peakOfChannels (own, level);

    const float thr = threshold, atk = attackEnv.coef, rel = releaseEnv.coef;
    const float unityBelow = thr * (1.0f + FLT_EPSILON); // within single precision of the threshold
    float held = heldPeak, env = envelope;
    int hold = holdCount;
    for (int i = 0; i < n; ++i)
    {
        const float m = std::max (thr, level[i]);
        if (++hold >= lookAhead || m > held)
        {
            hold = 0;
            held = m;
        }
        env = held + (env - held) * (held > env ? atk : rel);
        g[i] = env <= unityBelow ? 1.0f : thr / env;
    }
    env = std::abs (env) <= 1.0e-8f ? 0.0f : env;
    settled = held == thr && env == envelope;
    heldPeak = held;
    envelope = env;
    holdCount = hold;

    for (size_t ch = 0; ch < channels; ++ch)
    {
        float* x = own.getChannelPointer (ch);
        float* r = ring[ch].data();
        int w = writeIndex;
        for (int i = 0; i < n; ++i)
        {
            const float delayed = r[(w - lookAhead) & ringMask];
            r[w] = x[i];
            x[i] = delayed * g[i];
            w = (w + 1) & ringMask;
        }
    }
    // A one-channel block leaves silence in the second channel's delay.
    for (size_t ch = channels; ch < 2; ++ch)
        for (int i = 0, w = writeIndex; i < n; ++i, w = (w + 1) & ringMask)
            ring[ch][(size_t) w] = 0.0f;
    writeIndex = (writeIndex + n) & ringMask;
}
