#include "VoLimiter.h"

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
    float* level = detector.data();
    const float peak = delayAndLevels (own, level);
    const float thr = threshold;
    if (heldPeak == thr && envelope == thr && peak <= thr)
    {
        // The detector rests at the threshold and nothing in the block rises above it: every
        // sample would hold the threshold, keep the level where it is and pass at unity gain.
        holdCount = (int) (((long long) holdCount + n) % lookAhead);
        settled = true;
        return;
    }

    float* g = gainCurve.data();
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

    for (size_t ch = 0; ch < channels; ++ch)
    {
        float* x = own.getChannelPointer (ch);
        int i = 0;
        for (; i + 4 <= n; i += 4)
            vo::lanes::store (x + i, vo::lanes::load (x + i) * vo::lanes::load (g + i));
        for (; i < n; ++i)
            x[i] *= g[i];
    }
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

namespace
{
// std::abs lane by lane (the sign bit cleared).
inline vo::lanes::Vec4 magnitude (vo::lanes::Vec4 x) noexcept
{
    return (vo::lanes::Vec4) ((vo::lanes::Int4) x & vo::lanes::splat (0x7fffffff));
}
} // namespace

float VoLimiter::delayAndLevels (const juce::dsp::AudioBlock<float>& own, float* level) noexcept
{
    // The delay in runs that neither wrap the ring for their reads nor for their writes. No
    // write of a run lands where a later read of it looks (that is a look-ahead on), so four
    // samples at a time read before they write, as one at a time does. The levels are the
    // detector's: the larger magnitude of the two channels (std::max's order, so NaN as it
    // reads them); the peak leaves NaN out, as the detector reads it as the threshold.
    const int n = (int) own.getNumSamples();
    const bool stereo = own.getNumChannels() > 1;
    float* x0 = own.getChannelPointer (0);
    float* x1 = stereo ? own.getChannelPointer (1) : nullptr;
    float* ring0 = ring[0].data();
    float* ring1 = ring[1].data();
    using vo::lanes::Vec4;
    Vec4 peaks = vo::lanes::splat (0.0f);
    float peak = 0.0f;
    int w = writeIndex;
    for (int i = 0; i < n;)
    {
        const int readAt = (w - lookAhead) & ringMask;
        const int run = std::min ({ n - i, ringSize - w, ringSize - readAt, lookAhead });
        int k = 0;
        if (lookAhead >= 4)
            for (; k + 4 <= run; k += 4)
            {
                const Vec4 a = vo::lanes::load (x0 + i + k), b = stereo ? vo::lanes::load (x1 + i + k) : Vec4 {};
                const Vec4 delayed0 = vo::lanes::load (ring0 + readAt + k), delayed1 = vo::lanes::load (ring1 + readAt + k);
                vo::lanes::store (ring0 + w + k, a);
                vo::lanes::store (ring1 + w + k, b); // a one-channel block leaves silence in the second
                vo::lanes::store (x0 + i + k, delayed0);
                if (stereo)
                    vo::lanes::store (x1 + i + k, delayed1);
                const Vec4 magA = magnitude (a), magB = magnitude (b);
                const Vec4 lv = stereo ? (magA < magB ? magB : magA) : magA;
                vo::lanes::store (level + i + k, lv);
                peaks = peaks < lv ? lv : peaks;
            }
        for (; k < run; ++k)
        {
            const float a = x0[i + k], b = stereo ? x1[i + k] : 0.0f;
            const float delayed0 = ring0[readAt + k], delayed1 = ring1[readAt + k];
            ring0[w + k] = a;
            ring1[w + k] = b;
            x0[i + k] = delayed0;
            if (stereo)
                x1[i + k] = delayed1;
            const float lv = stereo ? std::max (std::abs (a), std::abs (b)) : std::abs (a);
            level[i + k] = lv;
            peak = peak < lv ? lv : peak;
        }
        i += run;
        w = (w + run) & ringMask;
    }
    writeIndex = w;
    for (int lane = 0; lane < 4; ++lane)
        peak = peak < peaks[lane] ? peaks[lane] : peak;
    return peak;
}
