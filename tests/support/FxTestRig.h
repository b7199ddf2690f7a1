#pragma once

// What an effect unit engine needs around it in a test: the data hub, a master tree with
// unit trees, and the scratch memory that the processor's prepareToPlay publishes in
// MasterData's block slots (slot 0 one channel, slots 1 to 9 two channels).
#include "core/MasterData.h"
#include "engine/FxUnitRegistry.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace vo::test
{
class FxTestRig
{
public:
    static constexpr int numSlots = 10;

    FxTestRig() = default;
    // Units over a hub and master tree of someone else's (a panel's, to run the unit it shows).
    FxTestRig (MasterData& shared, juce::ValueTree sharedMasterTree) : hub (nullptr), md (shared), masterTree (sharedMasterTree) {}

    // Sizes the scratch slots for blocks of up to maxBlock samples and publishes them.
    void prepareScratch (int maxBlock)
    {
        scratch.setSize (1 + 2 * (numSlots - 1), maxBlock, false, true, false);
        juce::dsp::AudioBlock<float> all (scratch);
        md.audioBlockSlots[0] = all.getSubsetChannelBlock (0, 1);
        for (size_t s = 1; s < (size_t) numSlots; ++s)
            md.audioBlockSlots[s] = all.getSubsetChannelBlock (1 + 2 * (s - 1), 2);
    }

    // The unit's tree "F" + id, created under the master tree when missing.
    juce::ValueTree unitTree (int fxId)
    {
        const auto id = VoFxEngineBase::unitTreeId (fxId);
        auto t = masterTree.getChildWithName (id);
        if (! t.isValid())
        {
            t = juce::ValueTree (id);
            masterTree.appendChild (t, nullptr);
        }
        return t;
    }

    std::unique_ptr<VoFxEngineBase> create (int fxId) { return FxUnitRegistry::create (fxId, masterTree, md); }

    // Writes the (name, value) pairs into the unit's tree, builds the unit and prepares it,
    // with the scratch slots, for stereo blocks of up to maxBlock samples at `rate`.
    template <typename Props>
    std::unique_ptr<VoFxEngineBase> build (int fxId, const Props& props, double rate, int maxBlock)
    {
        prepareScratch (maxBlock);
        auto tree = unitTree (fxId);
        for (const auto& [name, value] : props)
            tree.setProperty (name, value, nullptr);
        auto engine = create (fxId);
        engine->prepare ({ rate, (juce::uint32) maxBlock, 2 });
        return engine;
    }

    // Runs l (and r, unless channels is 1) through the unit in place, `block` samples at a
    // time, each block followed by updateDispSig as in a lane.
    static void run (VoFxEngineBase& engine, float* l, float* r, size_t length, int block, int channels = 2)
    {
        for (size_t start = 0; start < length; start += (size_t) block)
        {
            const auto n = std::min ((size_t) block, length - start);
            float* chans[] = { l + start, r + start };
            juce::dsp::AudioBlock<float> b (chans, (size_t) channels, n);
            engine.process (juce::dsp::ProcessContextReplacing<float> (b));
            engine.updateDispSig();
        }
    }

    juce::UndoManager undoManager;
    std::unique_ptr<MasterData> hub = std::make_unique<MasterData> (&undoManager); // large: on the heap
    MasterData& md = *hub;
    juce::ValueTree masterTree { "mastertree" };
    juce::AudioBuffer<float> scratch;
};

// Small deterministic generator for test signals and random settings.
class TestRandom
{
public:
    explicit TestRandom (uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    uint64_t next() noexcept
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }

    float uniform() noexcept { return (float) (next() >> 40) * (1.0f / 16777216.0f); }  // 0..1
    float bipolar() noexcept { return 2.0f * uniform() - 1.0f; }                        // -1..1
    int below (int n) noexcept { return (int) (next() % (uint64_t) n); }

private:
    uint64_t state;
};
} // namespace vo::test
