#include "VoClip.h"

#include "DriveCommon.h"

namespace
{
using namespace vo::drive;

// Antiderivative of the hard clip.
template <typename V>
V clipIntegral (const V& u)
{
    return select (u > 1.0, V (u - 0.5), select (u < -1.0, V (-u - 0.5), V (u * u * 0.5)));
}

template <typename V>
V antiAliasedClip (const V& x, const V& x1)
{
    const V d = x - x1;
    const auto near = absOf (d) < 1.0e-7;
    const V safeStep = select (near, V (1.0), d);
    return select (near, clampTo (x, -1.0, 1.0), V ((clipIntegral (x) - clipIntegral (x1)) / safeStep));
}

void hardClipAntiAliased (float* x, int n, float& prevIn) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const Vec4d cur ([&] (auto j) { return (double) x[i + (int) j]; });
        const Vec4d prev ([&] (auto j) { return j == 0 ? (double) prevIn : (double) x[i + (int) j - 1]; });
        prevIn = x[i + 3];
        const auto y = stdx::static_simd_cast<Vec4> (antiAliasedClip (cur, prev));
        y.copy_to (x + i, stdx::element_aligned);
    }
    for (; i < n; ++i)
    {
        const double cur = x[i];
        x[i] = (float) antiAliasedClip (cur, (double) prevIn);
        prevIn = (float) cur;
    }
}
} // namespace

void VoClip::shapeSamples (int curveIndex, float* x, int n, float& prevIn) noexcept
{
    switch (curveIndex)
    {
        case 0:
            hardClipAntiAliased (x, n, prevIn);
            break;
        case 1:
            shape (x, n, [] (const auto& v) { return v / sqrtOf (v * v + 1.0f); });
            break;
        case 2:
            shape (x, n, [] (const auto& v) {
                const auto u = clampTo (v, -1.0f, 1.0f);
                return u - u * u * u * (1.0f / 3.0f);
            });
            break;
        case 3:
            shape (x, n, [] (const auto& v) { return 0.9f * sine (clampTo (v * 1.570796f, -3.236068f, 3.236068f)); });
            break;
        default:
            break;
    }
}

void VoClip::prepare (const juce::dsp::ProcessSpec& spec)
{
    oversampler.prepare ({ std::max (spec.sampleRate, 8000.0), spec.maximumBlockSize, 2 });
    reset();
}

void VoClip::reset()
{
    prevIn = {};
    oversampler.reset();
}

void VoClip::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (context.isBypassed)
    {
        context.getOutputBlock().copyFrom (context.getInputBlock());
        return;
    }
    const int index = curve;
    oversampler.process (context.getOutputBlock(), [this, index] (juce::dsp::AudioBlock<float>& up) {
        for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
            shapeSamples (index, up.getChannelPointer (ch), (int) up.getNumSamples(), prevIn[ch]);
    });
}
