#include "VoClip.h"

#include "DriveCommon.h"

namespace
{
using namespace vo::drive;

// The mean of the hard clip over the step from x1 to x: its integral over the step, taken
// region by region as differences of nearby values (below -1, inside, above 1) so that it
// stays exact in single precision however small the step, divided by the step. Steps below
// 1e-7 clip x itself.
template <typename V>
V antiAliasedClip (const V& x, const V& x1)
{
    const V d = x - x1;
    const auto near = absOf (d) < 1.0e-7f;
    const V c = clampTo (x, -1.0f, 1.0f), c1 = clampTo (x1, -1.0f, 1.0f);
    const V above = atLeast (x, 1.0f) - atLeast (x1, 1.0f);
    const V below = atMost (x, -1.0f) - atMost (x1, -1.0f);
    const V integral = 0.5f * (c - c1) * (c + c1) + above - below;
    return select (near, c, V (integral / select (near, V (1.0f), d)));
}

// Runs from the end of the block towards its start, so that each sample's previous input is
// still unwritten when it is read: the remainder above the last whole group first, then the
// groups of four, the first of which takes the previous block's last input.
void hardClipAntiAliased (float* x, int n, float& prevIn) noexcept
{
    if (n <= 0)
        return;
    const float first = prevIn;
    prevIn = x[n - 1];
    const int whole = n - n % 4;
    for (int i = n - 1; i >= whole; --i)
        x[i] = antiAliasedClip (x[i], i > 0 ? x[i - 1] : first);
    for (int i = whole - 4; i >= 0; i -= 4)
    {
        const Vec4 cur (x + i, stdx::element_aligned);
        const Vec4 prev = i > 0 ? Vec4 (x + i - 1, stdx::element_aligned)
                                : Vec4 ([&] (auto j) { return j == 0 ? first : x[(int) j - 1]; });
        antiAliasedClip (cur, prev).copy_to (x + i, stdx::element_aligned);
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
            shape (x, n, [] (const auto& v) { return 0.9f * sineNear (clampTo (v * 1.570796f, -3.236068f, 3.236068f)); });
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
