#include "VoWavefolder.h"

#include "DriveCommon.h"

namespace
{
using namespace vo::drive;

template <typename V>
VO_DRIVE_INLINE V parabolicFold (const V& v)
{
    return v * absOf (v) - 2.0f * v;
}

// The three folds of v, which lies within [-2, 2).
template <typename V>
VO_DRIVE_INLINE V foldsOf (V v)
{
    v = parabolicFold (v);
    v = parabolicFold (V (2.0f * v));
    return parabolicFold (V (2.0f * v));
}

template <typename V>
VO_DRIVE_INLINE V foldCascade (const V& x, float d)
{
    const V v = (-1.9342f * d) * x;
    return foldsOf (V (v - 4.0f * floorOf (V (v * 0.25f + 0.5f)))); // into [-2, 2)
}

// Largest |v| for which the wrap into [-2, 2) is sure to leave v unchanged (its floor is 0),
// with room for rounding.
constexpr float noWrapLimit = 1.75f;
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
            const int n = (int) up.getNumSamples();
            auto& ramp = depth[ch];
            // A steady depth whose scaled inputs all lie well inside +-2: the wrap leaves them
            // unchanged and only the folds run.
            const float gain = -1.9342f * ramp.getTargetValue();
            if (! ramp.isSmoothing() && vo::peakOf (x, n) * std::abs (gain) <= noWrapLimit)
            {
                shape (x, n, [gain] (const auto& v) { return foldsOf (std::decay_t<decltype (v)> (gain * v)); });
                continue;
            }
            shapeGroups (x, x, (int) up.getNumSamples(), [&ramp] { return ramp.getNextValue(); },
                         [] (const auto& v, const auto&, float d) { return foldCascade (v, d); });
        }
    });
}
