#pragma once

// A unit that may rest in silence beside a twin of itself that never rests, both built from
// the same unit tree at 48 kHz and fed the same stereo signal block by block as a lane feeds
// them: the rest must not change what the unit puts out.
#include "FxTestRig.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace vo::test
{
class UnitTwins
{
public:
    static constexpr double rate = 48000.0;

    // The properties go into the unit's tree before both are built; blocks of `block` samples.
    explicit UnitTwins (int type, const std::vector<std::pair<const char*, float>>& props = {}, int block = 256)
        : fxId (type * 1000 + 100), blockSize (block),
          buffers { juce::AudioBuffer<float> (2, block), juce::AudioBuffer<float> (2, block) }
    {
        rig.prepareScratch (blockSize);
        tree = rig.unitTree (fxId);
        for (const auto& [name, value] : props)
            tree.setProperty (name, value, nullptr);
        resting = rig.create (fxId);
        twin = rig.create (fxId);
        twin->setSilentRest (VoFxEngineBase::SilentRest::never);
        for (auto* e : { resting.get(), twin.get() })
            e->prepare ({ rate, (juce::uint32) blockSize, 2 });
    }

    // Runs `seconds` of noise (or silence) through both; returns the largest difference.
    float run (double seconds, bool noise)
    {
        float worst = 0.0f;
        for (int b = (int) std::ceil (seconds * rate / blockSize); --b >= 0;)
        {
            for (int i = 0; i < blockSize; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float x = noise ? 0.5f * rnd.bipolar() : 0.0f;
                    buffers[0].setSample (ch, i, x);
                    buffers[1].setSample (ch, i, x);
                }
            juce::dsp::AudioBlock<float> a (buffers[0]), t (buffers[1]);
            resting->processOrRest (juce::dsp::ProcessContextReplacing<float> (a));
            resting->updateDispSig();
            twin->process (juce::dsp::ProcessContextReplacing<float> (t));
            twin->updateDispSig();
            everRested = everRested || resting->isResting();
            restedBlocks += resting->isResting() ? 1 : 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    worst = std::max (worst, std::abs (buffers[0].getSample (ch, i) - buffers[1].getSample (ch, i)));
        }
        return worst;
    }

    const int fxId;
    const int blockSize;
    FxTestRig rig;
    juce::ValueTree tree;
    std::unique_ptr<VoFxEngineBase> resting, twin;
    std::array<juce::AudioBuffer<float>, 2> buffers;
    TestRandom rnd { 5 };
    bool everRested = false;
    int restedBlocks = 0; // blocks after which the unit was resting
};
} // namespace vo::test
