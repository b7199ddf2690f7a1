/*
 * Implements the transient shaper. setAttack and setSustain map their knobs to the per-sample
 * coefficients of the four followers. process copies or sums the channels into the detector buffer
 * and updates the followers one sample at a time. It then adds to each channel its smoothed copy,
 * scaled by the followers' difference. Follower and smoothing states persist from block to block,
 * and clearFollowers zeroes them all together.
 */
#include "VoEnvShaper.h"

#include "core/Intake.h"

#include <algorithm>
#include <cmath>

namespace
{
float pow10 (float x) noexcept { return std::pow (10.0f, x); }

// 1 − 10^−3.4 ≈ 0.9996 per sample, a slow fall.
const float attackFall = 1.0f - pow10 (-3.4f);  // common fall of A1 and A2
// 10^−1.4 ≈ 0.040 per sample.
const float releaseRise = pow10 (-1.4f);        // common rise of R1 and R2
// The two sum to 1, so under a constant input s = 0.018 s + 0.982 x settles at x.
constexpr float smoothIn = 0.982f, smoothBack = 0.018f;
} // namespace

float VoEnvShaper::neutralRise() noexcept { return pow10 (-1.5f); }
float VoEnvShaper::neutralFall() noexcept { return 1.0f - pow10 (-4.5f); }

void VoEnvShaper::prepare (const juce::dsp::ProcessSpec& spec)
{
    detector.assign ((size_t) std::max (1u, spec.maximumBlockSize), 0.0f);
    reset();
}

void VoEnvShaper::reset()
{
    std::fill (detector.begin(), detector.end(), 0.0f);
    clearFollowers();
}

void VoEnvShaper::clearFollowers() noexcept
{
    a1 = a2 = r1 = r2 = 0.0f;
    channelState[0] = channelState[1] = 0.0f;
}

// The exponents are written around the neutral point, so that 0.5 gives exactly the
// neutral coefficients on both sides.
void VoEnvShaper::setAttack (float a) noexcept
{
    a = vo::clamp01 (a);
    // Below 0.5 the knob is squeezed into 0.005..0.5. Worked: a 0 gives g 0.005 and k1 = 10^(−1.5
    // − 2.475) = 10^−3.975, while a 1 gives k2 = 10^−4.
    const float g = a < 0.5f ? 0.99f * a + 0.005f : a;
    if (g >= 0.5f)
    {
        k1 = neutralRise();
        k2 = pow10 (-1.5f - 5.0f * (g - 0.5f));
    }
    else
    {
        k1 = pow10 (-1.5f + 5.0f * (g - 0.5f));
        k2 = neutralRise();
    }
}

void VoEnvShaper::setSustain (float s) noexcept
{
    s = vo::clamp01 (s);
    // Worked: s 0 gives i 0.01 and d1 = 1 − 10^−3.177, while s 1 gives d2 = 1 − 10^−3.15, a faster
    // fall than neutral.
    const float i = s < 0.5f ? 0.98f * s + 0.01f : s;
    if (i >= 0.5f)
    {
        d1 = neutralFall();
        d2 = 1.0f - pow10 (-4.5f + 2.7f * (i - 0.5f));
    }
    else
    {
        d1 = 1.0f - pow10 (-4.5f - 2.7f * (i - 0.5f));
        d2 = neutralFall();
    }
}

void VoEnvShaper::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    const auto n = (int) std::min (block.getNumSamples(), detector.size());
    const auto channels = std::min<size_t> (2, block.getNumChannels());
    if (n == 0 || channels == 0)
        return;

    float* det = detector.data();
    float* left = block.getChannelPointer (0);
    float* right = channels > 1 ? block.getChannelPointer (1) : nullptr;
    if (right != nullptr)
        juce::FloatVectorOperations::add (det, left, right, n);
    else
        juce::FloatVectorOperations::copy (det, left, n);

    const auto follow = [] (float& f, float x, float rise, float fall) noexcept {
        // The follower rises by a fraction of the gap when the input exceeds it; otherwise it
        // decays multiplicatively towards 0, whatever the input.
        f = x > f ? f + (x - f) * rise : f * fall;
    };

    float s0 = channelState[0], s1 = channelState[1];
    for (int i = 0; i < n; ++i)
    {
        const float x = det[i];
        follow (a1, x, k1, attackFall);
        follow (a2, x, k2, attackFall);
        follow (r1, x, releaseRise, d1);
        follow (r2, x, releaseRise, d2);
        // When both members of a pair have equal coefficients, they start from the same state and
        // see the same input, so they stay equal and M is 0.
        const float m = (a1 - a2) + (r1 - r2);

        s0 = smoothBack * s0 + smoothIn * left[i];
        left[i] = (left[i] + m * s0) * outputGain;
        if (right != nullptr)
        {
            s1 = smoothBack * s1 + smoothIn * right[i];
            right[i] = (right[i] + m * s1) * outputGain;
        }
    }
    channelState[0] = s0;
    channelState[1] = s1;

    // Once a1 falls below 1e−10, every state, including the channel smoothers, is zeroed at once,
    // so isSettled can become true after silence.
    if (a1 < 1.0e-10f)
        clearFollowers();
}
