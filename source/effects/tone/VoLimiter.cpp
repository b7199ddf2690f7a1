#include "VoLimiter.h"

#include "DynamicsCommon.h"
#include "core/SampleGuard.h"
#include "effects/FourLanes.h"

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
    const float thr = threshold;
    if (heldPeak == thr && envelope == thr && blockPeak (own) <= thr)
    {
        // The detector rests at the threshold and nothing in the block rises above it: every
        // sample would hold the threshold, keep the level where it is and pass at unity gain.
        holdCount = (int) (((long long) holdCount + n) % lookAhead);
        settled = true;
        delay (own, nullptr);
        return;
    }

    float* level = detector.data();
    float* g = gainCurve.data();
    vo::dyn::peakOfChannels (own, level);
    const float atk = attackEnv.coef, rel = releaseEnv.coef;
    float held = heldPeak, env = envelope;
    int hold = holdCount;
    for (int i = 0; i < n; ++i)
    {
        const float m = std::max (thr, level[i]);
        // Without branches: a new peak is as likely as not on a loud signal.
        const bool restart = (++hold >= lookAhead) | (m > held);
        hold = restart ? 0 : hold;
        held = restart ? m : held;
        env = held + (env - held) * (held > env ? atk : rel);
        g[i] = env;
    }
    gainsOfLevels (g, n, thr);
    env = std::abs (env) <= 1.0e-8f ? 0.0f : env;
    settled = held == thr && env == envelope;
    heldPeak = held;
    envelope = env;
    holdCount = hold;
    delay (own, g);
}

float VoLimiter::blockPeak (const juce::dsp::AudioBlock<float>& own) noexcept
{
    // The largest of the levels the detector would read (NaN samples, which it reads as the
    // threshold, are skipped).
    float peak = 0.0f;
    for (size_t ch = 0; ch < own.getNumChannels(); ++ch)
        peak = std::max (peak, vo::peakOf (own.getChannelPointer (ch), (int) own.getNumSamples()));
    return peak;
}

void VoLimiter::gainsOfLevels (float* g, int n, float thr) noexcept
{
    // threshold / level, 1 within single precision of the threshold; a loop of its own, four
    // at a time (the division is the same, lane by lane).
    const float unityBelow = thr * (1.0f + FLT_EPSILON);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const auto level = vo::lanes::load (g + i);
        const auto gain = vo::lanes::splat (thr) / level;
        vo::lanes::store (g + i, level <= unityBelow ? vo::lanes::splat (1.0f) : gain);
    }
    for (; i < n; ++i)
        g[i] = g[i] <= unityBelow ? 1.0f : thr / g[i];
}

void VoLimiter::delay (const juce::dsp::AudioBlock<float>& own, const float* g) noexcept
{
    // The delay in runs that neither wrap the ring for their reads nor for their writes.
    const int n = (int) own.getNumSamples();
    for (size_t ch = 0; ch < 2; ++ch)
    {
        float* r = ring[ch].data();
        float* x = ch < own.getNumChannels() ? own.getChannelPointer (ch) : nullptr;
        int w = writeIndex;
        for (int i = 0; i < n;)
        {
            const int readAt = (w - lookAhead) & ringMask;
            const int run = std::min ({ n - i, ringSize - w, ringSize - readAt, lookAhead });
            if (x == nullptr) // a one-channel block leaves silence in the second channel's delay
            {
                std::fill (r + w, r + w + run, 0.0f);
            }
            else
            {
                // No write of the run lands where a later read of it looks (that is a look-ahead
                // on), so four samples at a time read before they write, as one at a time does.
                float* in = r + readAt;
                float* out = r + w;
                float* io = x + i;
                int k = 0;
                if (lookAhead >= 4)
                    for (; k + 4 <= run; k += 4)
                    {
                        const auto delayed = vo::lanes::load (in + k);
                        vo::lanes::store (out + k, vo::lanes::load (io + k));
                        vo::lanes::store (io + k, g == nullptr ? delayed : delayed * vo::lanes::load (g + i + k));
                    }
                for (; k < run; ++k)
                {
                    const float delayed = in[k];
                    out[k] = io[k];
                    io[k] = g == nullptr ? delayed : delayed * g[i + k];
                }
            }
            i += run;
            w = (w + run) & ringMask;
        }
    }
    writeIndex = (writeIndex + n) & ringMask;
}
