/*
 * Tests VoFxEngineBase through RecordingEngine, which logs each setParamVal call and treats
 * parameter "a" as its power switch, using an FxTestRig that supplies the master ValueTree,
 * MasterData and scratch blocks. The tests cover replay of stored properties at construction,
 * listening only to the unit's own child tree, making a missing tree and rebinding after a state
 * load, and the needs-update and was-off flags across blocks. They also cover scratch blocks taken
 * on prepare, slider ramp lengths, sanitising samples, and the registry that builds each type from
 * an id. An id is the type times 1000 plus 100 or more, so 24100 is a unit of type 24.
 */
#include "FxTestRig.h"


#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
using vo::test::FxTestRig;

// An engine that records what reaches it.
class RecordingEngine : public VoFxEngineBase
{
public:
    // The replay is called from this constructor because a virtual call made inside the base
    // constructor would not reach this class's setParamVal override.
    RecordingEngine (int id, juce::ValueTree& tree, MasterData& md) : VoFxEngineBase (id, tree, md)
    {
        loadUnitStateFromVt (unitVt);
    }

    void setParamVal (const juce::String& name, float value) override
    {
        calls.emplace_back (name, value);
        if (name == "a")
            power = isOn (value);
    }

    void process (const juce::dsp::ProcessContextReplacing<float>&) override
    {
        // takeNeedsUpdate runs only when checkPower lets the block through; this is what clears
        // getNeedsUpdate in the tests.
        if (checkPower (power.load()))
            takeNeedsUpdate();
    }

    // Counting resets and setting needsUpdate lets the power test see that the block turning power
    // back on both resets and takes the update in that same block.
    void reset() override
    {
        ++resets;
        needsUpdate = true;
    }

    // Steps a slider takes from its value to a new target.
    static int stepsToReach (juce::SmoothedValue<float>& s)
    {
        s.setTargetValue (s.getTargetValue() + 1.0f);
        int n = 0;
        while (s.isSmoothing())
        {
            s.getNextValue();
            ++n;
        }
        return n;
    }

    using VoFxEngineBase::slider0;
    using VoFxEngineBase::slider1;
    using VoFxEngineBase::workBlk3;
    using VoFxEngineBase::workBlk4;
    using VoFxEngineBase::workBlk5;
    using VoFxEngineBase::modSigBlk;

    // Every setParamVal call in the order received, whether it came from the replay at
    // construction or from a later tree change.
    std::vector<std::pair<juce::String, float>> calls;
    vo::Relaxed<bool> power { true };
    int resets = 0;
};

class FxEngineBaseTest : public ::testing::Test
{
protected:
    // Scratch blocks must exist before any engine is made, since construction already points
    // workBlk5 into them.
    FxEngineBaseTest() { rig.prepareScratch (64); }

    std::unique_ptr<RecordingEngine> make (int id) { return std::make_unique<RecordingEngine> (id, rig.masterTree, rig.md); }

    // The buffer's content does not matter; only the flags that one 16-sample block changes are
    // checked.
    void processOneBlock (VoFxEngineBase& e)
    {
        juce::AudioBuffer<float> buf (2, 16);
        buf.clear();
        juce::dsp::AudioBlock<float> block (buf);
        e.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    FxTestRig rig;
};
} // namespace

// Properties are replayed in tree order. Text takes its numeric prefix ("12.5dB" gives 12.5, "
// -3" gives −3), text without one gives 0, and true gives 1. The was-off flag stays false because
// no block has run yet, even though "a" is 0.
TEST_F (FxEngineBaseTest, ConstructionReplaysTheStoredPropertiesInTreeOrder)
{
    auto t = rig.unitTree (24100);
    t.setProperty ("a", 0, nullptr);
    t.setProperty ("X0", 0.25, nullptr);
    t.setProperty ("c", "12.5dB", nullptr);   // text with a numeric prefix
    t.setProperty ("d", "dB12", nullptr);     // text without one
    t.setProperty ("e", true, nullptr);
    t.setProperty ("f", "  -3", nullptr);

    auto e = make (24100);
    const std::vector<std::pair<juce::String, float>> expected {
        { "a", 0.0f }, { "X0", 0.25f }, { "c", 12.5f }, { "d", 0.0f }, { "e", 1.0f }, { "f", -3.0f },
    };
    EXPECT_EQ (e->calls, expected);
    EXPECT_TRUE (e->getNeedsUpdate());
    EXPECT_FALSE (e->getWasOff());
}

// The same property set on the sibling unit and a property on the master tree must not reach e;
// only the one change on F51100 is logged. The display key is the id times 100.
TEST_F (FxEngineBaseTest, ListensToItsOwnTreeOnly)
{
    rig.unitTree (51100);
    rig.unitTree (51101);
    auto e = make (51100);
    EXPECT_EQ (e->getUnitTree().getType().toString(), "F51100");
    EXPECT_EQ (e->getDispKeyBase(), 5110000);
    EXPECT_EQ (e->getTypeCode(), 51);
    EXPECT_EQ (e->getNumLatency(), 0);

    e->calls.clear();
    rig.unitTree (51100).setProperty ("b0", 0.75, nullptr);
    rig.unitTree (51101).setProperty ("b0", 0.5, nullptr);
    rig.masterTree.setProperty ("Z_a", 1, nullptr);
    ASSERT_EQ (e->calls.size(), 1u);
    EXPECT_EQ (e->calls[0].first, "b0");
    EXPECT_EQ (e->calls[0].second, 0.75f);
}

TEST_F (FxEngineBaseTest, AMissingTreeIsMadeEmptyAndARebindFollowsTheLoadedOne)
{
    // A unit listed without its tree runs with its defaults, bound to an empty tree made for
    // it outside the history, and hears what is written into that tree later.
    auto e = make (30123);
    auto t = rig.masterTree.getChildWithName ("F30123");
    ASSERT_TRUE (t.isValid());
    EXPECT_EQ (e->getUnitTree(), t);
    EXPECT_EQ (t.getNumProperties(), 0);
    EXPECT_TRUE (e->calls.empty());
    EXPECT_TRUE (e->getNeedsUpdate());
    t.setProperty ("a", 0, nullptr);
    ASSERT_EQ (e->calls.size(), 1u);
    EXPECT_EQ (e->calls[0].first, "a");

    // A state load replaces the master tree's children; the lane rebinds its units.
    rig.masterTree.removeAllChildren (nullptr);
    juce::ValueTree loaded ("F30123");
    loaded.setProperty ("b0", 0.5, nullptr);
    rig.masterTree.appendChild (loaded, nullptr);
    e->calls.clear();
    t.setProperty ("b0", 0.9, nullptr); // still bound to the old tree until the rebind
    // The rebind replays the loaded tree's b0 = 0.5 as the second call; the first call is the 0.9
    // written while the old tree was still bound.
    e->rebindUnitTree (rig.masterTree);
    t.setProperty ("b0", 0.1, nullptr); // no longer heard
    ASSERT_EQ (e->calls.size(), 2u);
    EXPECT_EQ (e->calls[1], std::make_pair (juce::String ("b0"), 0.5f));
}

// prepare leaves needsUpdate set; the first block with power on clears it. While power is off,
// blocks set wasOff but never reset.
TEST_F (FxEngineBaseTest, NeedsUpdateAndWasOffFollowTheBlocks)
{
    rig.unitTree (48100).setProperty ("a", 1, nullptr);
    auto e = make (48100);
    e->prepare ({ 48000.0, 64, 2 });
    EXPECT_TRUE (e->getNeedsUpdate());
    processOneBlock (*e);
    EXPECT_FALSE (e->getNeedsUpdate());

    rig.unitTree (48100).setProperty ("a", 0, nullptr);
    processOneBlock (*e);
    EXPECT_TRUE (e->getWasOff());
    processOneBlock (*e);
    EXPECT_EQ (e->resets, 0);

    rig.unitTree (48100).setProperty ("a", 1, nullptr);
    processOneBlock (*e);
    EXPECT_FALSE (e->getWasOff());
    EXPECT_EQ (e->resets, 1);          // the first block with power on again resets
    EXPECT_FALSE (e->getNeedsUpdate()); // ... and recomputes in that very block
    processOneBlock (*e);
    EXPECT_EQ (e->resets, 1);

    e->loadUnitStateFromVt (rig.unitTree (48100));
    EXPECT_TRUE (e->getNeedsUpdate());
}

// modSigBlk maps to slot 1 and workBlk3 to workBlk5 map to slots 3 to 5 of md.audioBlockSlots.
// After the scratch is re-allocated, the engine sees the new pointers only once prepare runs
// again.
TEST_F (FxEngineBaseTest, PrepareTakesTheCurrentScratchBlocks)
{
    auto e = make (10100);
    EXPECT_EQ (e->workBlk5.getChannelPointer (0), rig.md.audioBlockSlots[5].getChannelPointer (0));

    // The processor re-allocates its scratch memory when the host's block size changes.
    rig.prepareScratch (256);
    e->prepare ({ 44100.0, 256, 2 });
    EXPECT_EQ (e->modSigBlk.getChannelPointer (1), rig.md.audioBlockSlots[1].getChannelPointer (1));
    EXPECT_EQ (e->workBlk3.getChannelPointer (0), rig.md.audioBlockSlots[3].getChannelPointer (0));
    EXPECT_EQ (e->workBlk4.getChannelPointer (0), rig.md.audioBlockSlots[4].getChannelPointer (0));
    EXPECT_EQ (e->workBlk5.getNumSamples(), 256u);
    EXPECT_EQ (e->getSpec().sampleRate, 44100.0);
}

TEST_F (FxEngineBaseTest, SlidersRampAsTheirRatesDemand)
{
    struct Case
    {
        double rate;
        int slider0Steps, slider1Steps;
    };
    // slider1 takes rate / 1000 steps. slider0 takes rate × 0.064 steps up to 512: 4000 gives 256,
    // while 8000 and 48000 both give 512.
    for (const auto c : { Case { 4000.0, 256, 4 }, Case { 8000.0, 512, 8 }, Case { 48000.0, 512, 48 } })
    {
        auto e = make (10100);
        e->prepare ({ c.rate, 64, 2 });
        e->prepareSliders();
        EXPECT_EQ (e->slider0.getCurrentValue(), 0.0f);
        EXPECT_EQ (e->slider1.getCurrentValue(), 1.0f);
        EXPECT_EQ (RecordingEngine::stepsToReach (e->slider0), c.slider0Steps) << c.rate;
        EXPECT_EQ (RecordingEngine::stepsToReach (e->slider1), c.slider1Steps) << c.rate;

        e->slider0.setTargetValue (0.3f);
        // resetSliders jumps each slider to its target, so slider0 stops smoothing at exactly 0.3.
        e->resetSliders();
        EXPECT_FALSE (e->slider0.isSmoothing());
        EXPECT_EQ (e->slider0.getCurrentValue(), 0.3f);
    }
}

TEST (FxEngineSanitise, NonFiniteAndSubnormalSamplesBecomeZero)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    // NaN, both infinities and subnormals such as 1e-40 and −FLT_TRUE_MIN become 0. FLT_MIN, the
    // smallest normal value, and large finite values pass unchanged.
    const std::pair<float, float> cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { inf, 0.0f }, { -inf, 0.0f },
        { 1.0e-40f, 0.0f }, { -FLT_TRUE_MIN, 0.0f }, { FLT_MIN, FLT_MIN }, { -0.5f, -0.5f },
        { 1.0e6f, 1.0e6f }, { FLT_MAX, FLT_MAX }, { 0.0f, 0.0f },
    };

    juce::AudioBuffer<float> buf (2, (int) std::size (cases));
    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        EXPECT_EQ (VoFxEngineBase::sanitise (cases[i].first), cases[i].second) << i;
        buf.setSample (1, i, cases[i].first);
    }
    // The block overload must match the per-sample results; only channel 1 is loaded and checked.
    VoFxEngineBase::sanitise (juce::dsp::AudioBlock<float> (buf));
    for (int i = 0; i < (int) std::size (cases); ++i)
        EXPECT_EQ (buf.getSample (1, i), cases[i].second) << i;
}

//==============================================================================
TEST_F (FxEngineBaseTest, RegistryBuildsEveryTypeFromItsId)
{
    // Every type in the registry's range must be found, carry its own type code and a create
    // function, and build an engine with the id it was given.
    for (int type = FxUnitRegistry::firstType; type <= FxUnitRegistry::lastType; ++type)
    {
        const auto* info = FxUnitRegistry::find (type);
        ASSERT_NE (info, nullptr) << type;
        EXPECT_EQ (info->typeCode, type);

        auto e = rig.create (type * 1000 + 100);
        ASSERT_NE (e, nullptr) << type;
        EXPECT_EQ (e->getFxId(), type * 1000 + 100);
        EXPECT_EQ (e->getTypeCode(), type);
        EXPECT_NE (info->create, nullptr) << type << " has its own engine";
    }

    EXPECT_STREQ (FxUnitRegistry::find (10)->engineName, "SmpDlEngine");
    EXPECT_STREQ (FxUnitRegistry::find (26)->engineName, "ThrBndEQEngine");
    EXPECT_STREQ (FxUnitRegistry::find (40)->engineName, "LimiterEngine");
    EXPECT_STREQ (FxUnitRegistry::find (51)->engineName, "ScopeEngine");

    // Each of these ids falls outside the registry: 52000 and 52999 are type 52, 9999 is type 9,
    // and 0 and −10100 are out of range too.
    for (const int id : { 52000, 9999, 0, -10100, 51999 + 1000 })
        EXPECT_EQ (rig.create (id), nullptr) << id;
    EXPECT_EQ (FxUnitRegistry::find (9), nullptr);
    EXPECT_EQ (FxUnitRegistry::find (52), nullptr);
}

// Two units of type 24 with opposite power settings; after one block each, only the first is off,
// and each stays bound to its own tree.
TEST_F (FxEngineBaseTest, RegistryUnitsOfOneTypeAreIndependent)
{
    rig.unitTree (24100).setProperty ("a", 0, nullptr);
    rig.unitTree (24101).setProperty ("a", 1, nullptr);
    auto first = rig.create (24100);
    auto second = rig.create (24101);
    for (auto* e : { first.get(), second.get() })
    {
        e->prepare ({ 48000.0, 64, 2 });
        processOneBlock (*e);
    }
    EXPECT_TRUE (first->getWasOff());
    EXPECT_FALSE (second->getWasOff());
    EXPECT_EQ (first->getUnitTree().getType().toString(), "F24100");
    EXPECT_EQ (second->getUnitTree().getType().toString(), "F24101");
}

