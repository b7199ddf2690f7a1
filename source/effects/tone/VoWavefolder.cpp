#include "VoWavefolder.h"

#include "DriveCommon.h"

namespace
{
using namespace vo::drive;

template <typename V>
V parabolicFold (const V& v)
{
    return v * absOf (v) - 2.0f * v;
}

template <typename V>
V foldCascade (const V& x, float d)
{
    V v = (-1.9342f * d) * x;
    v = v - 4.0f * floorOf (V (v * 0.25f + 0.5f)); // into [-2, 2)
    v = parabolicFold (v);
    v = parabolicFold (V (2.0f * v));
    return parabolicFold (V (2.0f * v));
}
} // namespace

VoWavefolder::VoWavefolder()
{
    power13.initialise ([] (float x) { return std::pow (x, 1.3f); }, 0.0f, 1.0f);
    for (auto& r : depth)
        r.setCurrentAndTargetValue (depthOf (0.0f));
}

float VoWavefolder::fold (float x, float d) noexcept { return foldCascade (x, d); }

void VoWavefolder::setDepth (float d, bool snap) noexcept { setTargets (depth, d, snap); }

void VoWavefolder::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max (spec.sampleRate, 8000.0);
    oversampler.prepare ({ sampleRate, spec.maximumBlockSize, 2 });
    for (auto& r : depth)
        r.reset (vo::rampSteps (0.05, sampleRate));
    reset();
}

void VoWavefolder::reset()
{
    oversampler.reset();
    for (auto& r : depth)
        r.setCurrentAndTargetValue (r.getTargetValue());
}

void VoWavefolder::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (context.isBypassed)
    {
        context.getOutputBlock().copyFrom (context.getInputBlock());
        return;
    }
    oversampler.process (context.getOutputBlock(), [this] (juce::dsp::AudioBlock<float>& up) {
        for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
        {
            auto* x = up.getChannelPointer (ch);
            auto& ramp = depth[ch];
            shapeGroups (x, x, (int) up.getNumSamples(), [&ramp] { return ramp.getNextValue(); },
                         [] (const auto& v, const auto&, float d) { return foldCascade (v, d); });
        }
    });
}
