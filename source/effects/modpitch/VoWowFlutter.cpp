#include "VoWowFlutter.h"

#include "core/Intake.h"
#include "effects/FxCommon.h"

#include <algorithm>
#include <cmath>

VoWowFlutter::VoWowFlutter() = default;

void VoWowFlutter::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto fs = std::max ((float) spec.sampleRate, 1.0f);
    numChannels = (int) std::max<juce::uint32> (1, spec.numChannels);
    maxBlock = (int) std::max<juce::uint32> (1, spec.maximumBlockSize);

    line.prepare ({ spec.sampleRate, (juce::uint32) maxBlock, (juce::uint32) numChannels });
    wow.prepare (spec);
    flutter.prepare (spec);

    // Coefficient of the modulation smoother (the same rising and falling); at very low
    // rates it is kept at or below 1 so the smoother cannot oscillate.
    smoothCoef = 1.0f / 500.0f;
    if (fs <= 8000.0f)
        smoothCoef = std::min (std::max (16.0f / fs, 0.1f), 1.0f);

    modulationScale = 0.1f * std::min (0.05f * fs, 10000.0f);
    scratch.setSize (2, maxBlock);
    scratch.clear();

    const auto steps = vo::fx::rampSteps (0.05, fs);
    depthRamp.reset (steps);
    flutterIndexRamp.reset (steps);
    reset();
}

void VoWowFlutter::reset()
{
    wow.reset();
    flutter.reset();
    depthRamp.setCurrentAndTargetValue (depthRamp.getTargetValue());
    flutterIndexRamp.setCurrentAndTargetValue (flutterIndexRamp.getTargetValue());
    smoothed = 0.0f;
}

void VoWowFlutter::setWowRateHz (float hz) noexcept
{
    wow.setRate (std::abs (vo::finiteOr0 (hz)));
}

void VoWowFlutter::setFlutterRateHz (float hz) noexcept
{
    flutter.setRate (std::abs (vo::finiteOr0 (hz)));
}

void VoWowFlutter::setDepth (float depth) noexcept
{
    depthRamp.setTargetValue (vo::clamp01 (depth));
}

void VoWowFlutter::setFlutterIndex (float index) noexcept
{
    flutterIndexRamp.setTargetValue (vo::clampFinite (index, 0.0f, 0.9f, 0.0f));
}

void VoWowFlutter::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    if (context.isBypassed || block.getNumChannels() == 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    vo::fx::forEachPiece (block, (size_t) numChannels, (size_t) maxBlock, [this] (auto piece) { processChunk (piece); });
}

void VoWowFlutter::processChunk (juce::dsp::AudioBlock<float> block)
{
    const auto n = (int) block.getNumSamples();
    if (n == 0)
        return;

    auto* mod = scratch.getWritePointer (0);
    auto* flt = scratch.getWritePointer (1);
    wow.process (mod, n);
    flutter.process (flt, n);
    lastWowPhase = mod[n - 1];

    constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    for (int i = 0; i < n; ++i)
    {
        const auto k = flutterIndexRamp.getNextValue();
        mod[i] = 0.5f + 0.5f * std::sin (twoPi * mod[i] + k * std::sin (twoPi * flt[i]));
    }

    if (! depthRamp.isSmoothing())
        juce::FloatVectorOperations::multiply (mod, depthRamp.getTargetValue(), n);
    else
        for (int i = 0; i < n; ++i)
            mod[i] *= depthRamp.getNextValue();

    auto s = smoothed;
    for (int i = 0; i < n; ++i)
    {
        s += (mod[i] - s) * smoothCoef;
        mod[i] = s;
    }
    smoothed = std::abs (s) <= 1.0e-8f ? 0.0f : s;

    juce::FloatVectorOperations::multiply (mod, modulationScale, n);

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* x = block.getChannelPointer (ch);
        for (int i = 0; i < n; ++i)
        {
            line.pushSample ((int) ch, vo::fx::limitInput (x[i]));
            x[i] = line.popSample ((int) ch, mod[i]);
        }
    }
}
