#pragma once

// A unit that may rest in silence beside a twin of itself that never rests, both built from
// the same unit tree and fed the same stereo signal block by block as a lane feeds them: the
// rest must not change what the unit puts out.
#include "FxTestRig.h"
#include "effects/tone/LofiEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vo::test
{
class UnitTwins
{
public:
    // How the twins are driven: the sample rate, the block lengths taken in turn (the largest
    // is the prepared block) and the noise generator's seed.
    struct Drive
    {
        double rate = 48000.0;
        std::vector<int> blocks { 256 };
        uint64_t seed = 5;
    };

    // The properties go into the unit's tree before both are built; blocks of `block` samples
    // at 48 kHz.
    template <typename Props = std::vector<std::pair<const char*, float>>>
    explicit UnitTwins (int type, const Props& props = {}, int block = 256)
        : UnitTwins (type, props, Drive { 48000.0, { block } })
    {
    }

    template <typename Props>
    UnitTwins (int type, const Props& props, Drive drive)
        : fxId (type * 1000 + 100), rate (drive.rate), blocks (std::move (drive.blocks)),
          blockSize (*std::max_element (blocks.begin(), blocks.end())),
          buffers { juce::AudioBuffer<float> (2, blockSize), juce::AudioBuffer<float> (2, blockSize) },
          rnd (drive.seed)
    {
        resting = rig.build (fxId, props, rate, blockSize);
        tree = rig.unitTree (fxId);
        twin = rig.create (fxId);
        twin->setSilentRest (VoFxEngineBase::SilentRest::never);
        twin->prepare ({ rate, (juce::uint32) blockSize, 2 });
        // The lo-fi draws its dither from a seed of its own: twins share one.
        auto* a = dynamic_cast<LofiEngine*> (resting.get());
        auto* b = dynamic_cast<LofiEngine*> (twin.get());
        if (a != nullptr && b != nullptr)
        {
            a->setDitherSeed (1234567);
            b->setDitherSeed (1234567);
        }
    }

    int samples (double seconds) const { return (int) std::lround (seconds * rate); }

    // The host's tempo, seen by both.
    void setTempo (float bpm) { rig.md.bpm = bpm; }

    // The host's transport: playing from `position` (quarter notes) on at the current tempo,
    // written before each block.
    void play (double position)
    {
        playing = true;
        ppq = position;
    }

    // Noise (or silence) through both in whole blocks, for at least `seconds`; returns the
    // largest difference.
    float run (double seconds, bool noise) { return drive (seconds * rate, noise, false); }

    // Exactly `count` samples of noise (or silence), the last block cut short where needed.
    float runSamples (int count, bool noise) { return drive (count, noise, true); }

    const int fxId;
    const double rate;
    const std::vector<int> blocks;
    const int blockSize; // the prepared (largest) block
    FxTestRig rig;
    juce::ValueTree tree;
    std::unique_ptr<VoFxEngineBase> resting, twin;
    std::array<juce::AudioBuffer<float>, 2> buffers;
    TestRandom rnd;
    bool everRested = false;
    int restedBlocks = 0; // blocks after which the unit was resting
    bool playing = false;
    double ppq = 0.0;
    // Called with each block's length before both process it (modulation sources, say).
    std::function<void (int)> beforeBlock;

private:
    // Block lengths taken in turn from the first; `exact` cuts the last block to end on `length`.
    float drive (double length, bool noise, bool exact)
    {
        float worst = 0.0f;
        double done = 0.0;
        for (size_t k = 0; done < length; ++k)
        {
            int n = blocks[k % blocks.size()];
            if (exact)
                n = std::min (n, (int) (length - done));
            done += n;
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float x = noise ? 0.5f * rnd.bipolar() : 0.0f;
                    buffers[0].setSample (ch, i, x);
                    buffers[1].setSample (ch, i, x);
                }
            if (beforeBlock)
                beforeBlock (n);
            if (playing)
            {
                rig.md.isPlaying = true;
                rig.md.ppqPos = ppq;
                ppq += (double) n * (double) rig.md.bpm.load() / (60.0 * rate);
            }
            auto a = juce::dsp::AudioBlock<float> (buffers[0]).getSubBlock (0, (size_t) n);
            auto t = juce::dsp::AudioBlock<float> (buffers[1]).getSubBlock (0, (size_t) n);
            resting->processOrRest (juce::dsp::ProcessContextReplacing<float> (a));
            resting->updateDispSig();
            twin->process (juce::dsp::ProcessContextReplacing<float> (t));
            twin->updateDispSig();
            everRested = everRested || resting->isResting();
            restedBlocks += resting->isResting() ? 1 : 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    worst = std::max (worst, std::abs (buffers[0].getSample (ch, i) - buffers[1].getSample (ch, i)));
        }
        return worst;
    }
};
} // namespace vo::test
