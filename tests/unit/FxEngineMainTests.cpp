// The effect lane: gain, mix, mute, solo and bypass with the pass-dry rules, the rebuild
// fades and their lengths, unit reuse, reload and limits, and the dry path's alignment.
#include "EngineTestSupport.h"
#include "RtCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

using vo::test::EngineRig;
using vo::test::ProbeUnit;

namespace
{
class LaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int k = 0; k < 3; ++k)
        {
            lanes[(size_t) k] = std::make_unique<FxEngineMain> (k, rig.masterTree, rig.md);
            lanes[(size_t) k]->setUnitFactory (&ProbeUnit::create);
        }
        prepare (44100.0);
    }

    void TearDown() override { EXPECT_EQ (violations.total(), 0) << "the audio thread allocated, locked or waited"; }

    void prepare (double rate)
    {
        sampleRate = rate;
        rig.prepareScratch (blockSize);
        for (auto& lane : lanes)
            lane->prepare ({ rate, (juce::uint32) blockSize, 2 });
    }

    FxEngineMain& lane (int k) { return *lanes[(size_t) k]; }

    // Runs lane k on a constant input for `numSamples` samples (whole blocks), doing the
    // message thread's work before every block, and returns channel 0 of the output.
    // Counts how often a block raised latencyChanged.
    std::vector<float> run (int k, int numSamples, float input = 1.0f)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int done = 0; done < numSamples; done += blockSize)
        {
            lane (k).handleMessageThreadWork();
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), input, blockSize);

            rig.md.latencyChanged = false;
            juce::dsp::AudioBlock<float> block (buffer);
            {
                vo::test::ScopedRtCheck rt;
                lane (k).process (juce::dsp::ProcessContextReplacing<float> (block));
                const auto v = rt.stop();
                violations.allocations += v.allocations;
                violations.deallocations += v.deallocations;
                violations.locks += v.locks;
                violations.blockingCalls += v.blockingCalls;
            }
            if (rig.md.latencyChanged.load())
                ++latencyRaises;
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return out;
    }

    // The impulse response of lane k over `length` samples (after `settle` samples of silence).
    std::vector<float> impulseResponse (int k, int length, int settle = 8192)
    {
        run (k, settle, 0.0f);
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int done = 0; done < length; done += blockSize)
        {
            buffer.clear();
            if (done == 0)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, 0, 1.0f);
            juce::dsp::AudioBlock<float> block (buffer);
            lane (k).process (juce::dsp::ProcessContextReplacing<float> (block));
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return out;
    }

    std::vector<int> unitIds (int k)
    {
        std::vector<int> ids;
        for (int i = 0; i < lane (k).getNumUnits(); ++i)
            ids.push_back (lane (k).getUnit (i)->getFxId());
        return ids;
    }

    static int firstIndex (const std::vector<float>& v, int from, auto&& pred)
    {
        for (int i = from; i < (int) v.size(); ++i)
            if (pred (v[(size_t) i]))
                return i;
        return -1;
    }

    static constexpr int blockSize = 64;
    EngineRig rig { blockSize };
    std::array<std::unique_ptr<FxEngineMain>, 3> lanes;
    double sampleRate = 44100.0;
    int latencyRaises = 0;
    vo::test::RtViolations violations;
};

//==============================================================================
TEST_F (LaneTest, GainMapsTheNormalisedValueToPlusMinusTwelveDecibels)
{
    const struct { float gain, db; } cases[] = { { 0.0f, -12.0f }, { 0.25f, -6.0f }, { 0.5f, 0.0f }, { 1.0f, 12.0f } };
    for (const auto& c : cases)
    {
        rig.md.fxData[0].gain = c.gain;
        const auto out = run (0, 8192);
        EXPECT_NEAR (vo::test::dbOf (out.back()), c.db, 0.01f) << "gain " << c.gain;
    }
}

TEST_F (LaneTest, RampLengthsFollowTheSampleRate)
{
    const struct { double rate; int fade; } cases[] = { { 44100.0, 1322 }, { 48000.0, 1439 }, { 96000.0, 2879 } };
    for (const auto& c : cases)
    {
        prepare (c.rate);
        EXPECT_EQ (lane (0).getFadeSteps(), c.fade) << c.rate;
    }
    EXPECT_EQ (vo::rampSteps (FxEngineMain::gainRampSeconds, 44100.0), 1763);
}

// Adding a unit to a playing lane: a linear fall to silence over 30 ms, the rebuild, a
// linear rise over 30 ms, and one latency notice; at 44.1 and 48 kHz.
TEST_F (LaneTest, AddingAUnitFadesOutRebuildsAndFadesIn)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        prepare (rate);
        rig.probe (15100, 0);
        run (0, 4096);
        latencyRaises = 0;

        rig.setOrder (0, "15100");
        const auto out = run (0, 8192);
        const int steps = vo::rampSteps (0.03f, rate);

        const int fallStart = firstIndex (out, 0, [] (float x) { return x < 1.0f; });
        const int silent = firstIndex (out, fallStart, [] (float x) { return x == 0.0f; });
        const int riseStart = firstIndex (out, silent, [] (float x) { return x > 0.0f; });
        const int full = firstIndex (out, riseStart, [] (float x) { return x == 1.0f; });
        ASSERT_GE (fallStart, 0);
        EXPECT_EQ (silent - fallStart + 1, steps) << rate;
        EXPECT_EQ (full - riseStart + 1, steps) << rate;
        const int half = steps / 2;
        EXPECT_NEAR (out[(size_t) (fallStart + half)], 1.0f - (float) (half + 1) / (float) steps, 1.0e-4f) << "linear fall";
        // The rebuild runs at the first block that starts silent.
        EXPECT_LT (riseStart - silent, blockSize + 1);

        EXPECT_EQ (unitIds (0), std::vector<int> { 15100 });
        EXPECT_EQ (latencyRaises, 1);
        EXPECT_FALSE (lane (0).isRebuildPending());

        rig.setOrder (0, "");
        run (0, 8192);
        EXPECT_EQ (lane (0).getNumUnits(), 0);
    }
}

TEST_F (LaneTest, AReorderMovesUnitsWithoutBuildingOrDestroyingAny)
{
    rig.setOrder (1, "15100 16100 17100");
    run (1, 8192);
    ASSERT_EQ (unitIds (1), (std::vector<int> { 15100, 16100, 17100 }));
    const auto* first = lane (1).getUnit (0);
    ASSERT_EQ (ProbeUnit::constructed.load(), 3);

    rig.setOrder (1, "17100 15100 16100");
    run (1, 8192);
    EXPECT_EQ (unitIds (1), (std::vector<int> { 17100, 15100, 16100 }));
    EXPECT_EQ (lane (1).getUnit (1), first);
    EXPECT_EQ (ProbeUnit::constructed.load(), 3);
    EXPECT_EQ (ProbeUnit::destroyed.load(), 0);

    // Removing one destroys exactly that one, on the message thread's next round.
    rig.setOrder (1, "15100 16100");
    run (1, 8192);
    lane (1).handleMessageThreadWork();
    EXPECT_EQ (unitIds (1), (std::vector<int> { 15100, 16100 }));
    EXPECT_EQ (ProbeUnit::destroyed.load(), 1);
}

TEST_F (LaneTest, TwoOrderChangesTenMillisecondsApartGiveOneRebuildWithTheFinalOrder)
{
    run (2, 4096);
    latencyRaises = 0;

    rig.setOrder (2, "15100");
    auto out = run (2, 448); // ~10 ms
    const float levelAtSecond = out.back();
    ASSERT_GT (levelAtSecond, 0.6f);
    ASSERT_LT (levelAtSecond, 0.7f);

    rig.setOrder (2, "16100 15100");
    const auto rest = run (2, 8192);
    out.insert (out.end(), rest.begin(), rest.end());

    // The second change restarted the fall from its current level: silence comes a full
    // 30 ms after it, not 30 ms after the first change.
    const int silent = firstIndex (out, 0, [] (float x) { return x == 0.0f; });
    EXPECT_EQ (silent, 448 + lane (2).getFadeSteps() - 1);
    EXPECT_NEAR (out[448 + 661], levelAtSecond * 0.5f, 0.01f);

    EXPECT_EQ (latencyRaises, 1);
    EXPECT_EQ (unitIds (2), (std::vector<int> { 16100, 15100 }));
    // Each id was built once: the second package reused the first one's new unit.
    EXPECT_EQ (ProbeUnit::constructed.load(), 2);
}

TEST_F (LaneTest, OrderLimitsDuplicatesAndNonEffectIds)
{
    juce::String ids = "5100 15100 15100 99100 ";
    for (int i = 0; i < 40; ++i)
        ids << juce::String (16100 + i) << " ";
    rig.setOrder (0, ids);
    run (0, 8192);

    const auto got = unitIds (0);
    ASSERT_EQ ((int) got.size(), FxEngineMain::maxUnits);
    EXPECT_EQ (got[0], 15100);
    EXPECT_EQ (got[1], 16100);
    EXPECT_EQ (got.back(), 16100 + FxEngineMain::maxUnits - 2);
    EXPECT_EQ (ProbeUnit::constructed.load(), FxEngineMain::maxUnits);
}

// After a state load the trees are new: a reload builds every unit again from them; an
// order change alone keeps the units (bound to the trees they had).
TEST_F (LaneTest, ReloadRebuildsEveryUnitFromTheCurrentTrees)
{
    rig.probe (15100, 0, 1.0f);
    rig.setOrder (0, "15100");
    run (0, 8192);
    ASSERT_EQ (ProbeUnit::constructed.load(), 1);

    rig.masterTree.removeChild (rig.masterTree.getChildWithName ("F15100"), nullptr);
    rig.probe (15100, 0, 0.25f);

    rig.md.fxData[0].orderChanged = true;
    auto out = run (0, 8192);
    EXPECT_FLOAT_EQ (out.back(), 1.0f);
    EXPECT_EQ (ProbeUnit::constructed.load(), 1);

    rig.md.fxData[0].orderChanged = true;
    rig.md.fxData[0].reloadUnits = true;
    out = run (0, 8192);
    lane (0).handleMessageThreadWork();
    EXPECT_FLOAT_EQ (out.back(), 0.25f);
    EXPECT_EQ (ProbeUnit::constructed.load(), 2);
    EXPECT_EQ (ProbeUnit::destroyed.load(), 1);
    EXPECT_FALSE (rig.md.fxData[0].reloadUnits.load());
}

// A load's package builds every unit anew and so replaces every package before it that the
// audio thread has not applied: any number of loads with no block between them leave one
// package (the last load's; no limit holds it back), and a load that comes while the lane is
// fading towards an earlier one replaces that one too. The lane plays the last load after one
// rebuild, and every engine built for the loads before it is destroyed on the message side.
TEST_F (LaneTest, ALoadReplacesEveryPackageNotAppliedYet)
{
    const auto load = [&] (const juce::String& ids) {
        rig.setOrder (0, ids);
        rig.md.fxData[0].orderChanged = true;
        rig.md.fxData[0].reloadUnits = true;
        lane (0).handleMessageThreadWork();
    };
    rig.probe (15100, 0, 1.0f);
    rig.probe (16100, 0, 1.0f);

    for (int i = 0; i < 8; ++i)
        load (i % 2 == 0 ? "15100 16100" : "16100 15100");
    rig.probe (15100, 0, 0.25f);
    load ("15100");
    EXPECT_FALSE (rig.md.fxData[0].orderChanged.load()) << "the ninth load's package went out";
    EXPECT_EQ (ProbeUnit::constructed.load(), 8 * 2 + 1);
    EXPECT_EQ (ProbeUnit::destroyed.load(), 8 * 2) << "the packages never taken, destroyed at once";

    auto out = run (0, 8192);
    EXPECT_EQ (unitIds (0), std::vector<int> { 15100 });
    EXPECT_FLOAT_EQ (out.back(), 0.25f);
    EXPECT_EQ (latencyRaises, 1) << "one rebuild";

    // A load while the lane fades towards the one before it (taken, not applied yet).
    latencyRaises = 0;
    load ("16100");
    run (0, blockSize);
    ASSERT_TRUE (lane (0).isRebuildPending());
    rig.probe (16100, 0, 0.5f);
    load ("15100 16100");
    out = run (0, 8192);
    lane (0).handleMessageThreadWork();
    EXPECT_EQ (unitIds (0), (std::vector<int> { 15100, 16100 }));
    EXPECT_FLOAT_EQ (out.back(), 0.25f * 0.5f);
    EXPECT_EQ (latencyRaises, 1) << "the replaced package was never applied";
    EXPECT_EQ (ProbeUnit::constructed.load() - ProbeUnit::destroyed.load(), 2) << "only the lane's units live";
}

// A unit listed without its tree (a state or preset written so) gets an empty one, and what
// an editor writes into it later reaches the unit.
TEST_F (LaneTest, AUnitListedWithoutItsTreeHearsWhatIsWrittenIntoItLater)
{
    rig.setOrder (0, "15100");
    auto out = run (0, 8192);
    ASSERT_EQ (unitIds (0), std::vector<int> { 15100 });
    EXPECT_FLOAT_EQ (out.back(), 1.0f);

    auto made = rig.masterTree.getChildWithName ("F15100");
    ASSERT_TRUE (made.isValid());
    EXPECT_EQ (made.getNumProperties(), 0);
    made.setProperty ("g", 0.5f, nullptr);
    out = run (0, 8192);
    EXPECT_FLOAT_EQ (out.back(), 0.5f);

    // The same after a reload that finds the tree gone.
    rig.masterTree.removeChild (made, nullptr);
    rig.md.fxData[0].orderChanged = true;
    rig.md.fxData[0].reloadUnits = true;
    run (0, 8192);
    rig.masterTree.getChildWithName ("F15100").setProperty ("g", 0.25f, nullptr);
    out = run (0, 8192);
    EXPECT_FLOAT_EQ (out.back(), 0.25f);
}

// With a mix below 1 the dry part is delayed like the wet path, so a latent unit does not
// comb: the lane's impulse response stays one impulse at the lane's total latency.
TEST_F (LaneTest, DryPartFollowsAlignmentAndUnitLatency)
{
    rig.probe (15100, 10);
    rig.setOrder (0, "15100");
    rig.md.fxData[0].mix = 0.5f;
    run (0, 8192);

    for (const int align : { 0, 20, 256, 3000 })
    {
        lane (0).setAlignDelay ((float) align);
        const auto ir = impulseResponse (0, 4096);
        const auto peak = std::max_element (ir.begin(), ir.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ ((int) (peak - ir.begin()), align + 10) << align;
        EXPECT_NEAR (*peak, 1.0f, 1.0e-5f) << align;
        float rest = 0.0f;
        for (const float x : ir)
            rest += x * x;
        EXPECT_NEAR (rest, 1.0f, 1.0e-5f) << "one impulse only, align " << align;
    }

    lane (0).setAlignDelay (10000.0f);
    EXPECT_FLOAT_EQ (lane (0).getAlignDelay(), 8192.0f); // every latency the engine reports
    lane (0).setAlignDelay (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (lane (0).getAlignDelay(), 0.0f);
}

TEST_F (LaneTest, BypassPassesTheInputTimesTheLaneGainWhileUnitsRun)
{
    rig.probe (15100, 0, 0.25f);
    rig.setOrder (0, "15100");
    run (0, 8192);
    rig.md.fxData[0].bypass = true;
    rig.md.fxData[0].gain = 0.75f; // +6 dB
    const auto out = run (0, 8192);
    EXPECT_NEAR (vo::test::dbOf (out.back()), 6.0f, 0.01f);
}

//==============================================================================
// Mute and solo per band mode. Each lane holds a unit at 0.25 so that a processing lane
// ('W'), one passing its input dry ('D') and a silent one ('S') are told apart.
struct MuteCase
{
    const char* what;
    int bandMode, routing;
    std::array<bool, 3> mute, solo, bypass;
    const char* expected;
};

class LaneMuteSoloTest : public LaneTest, public ::testing::WithParamInterface<MuteCase>
{
};

TEST_P (LaneMuteSoloTest, LanesProcessPassDryOrFallSilent)
{
    const auto& c = GetParam();
    auto& md = rig.md;
    md.bandMode = c.bandMode;
    md.routing1Band = c.routing;
    for (int k = 0; k < 3; ++k)
    {
        const int id = 15100 + k;
        rig.probe (id, 0, 0.25f);
        rig.setOrder (k, juce::String (id));
        md.fxData[(size_t) k].mute = c.mute[(size_t) k];
        md.fxData[(size_t) k].solo = c.solo[(size_t) k];
        md.fxData[(size_t) k].bypass = c.bypass[(size_t) k];
    }

    for (int k = 0; k < 3; ++k)
    {
        const auto out = run (k, 8192);
        const float y = out.back();
        const char got = std::abs (y) < 1.0e-6f ? 'S' : (std::abs (y - 1.0f) < 1.0e-4f ? 'D' : (std::abs (y - 0.25f) < 1.0e-4f ? 'W' : '?'));
        EXPECT_EQ (got, c.expected[k]) << c.what << ", lane " << k << " gives " << y;
    }
}

constexpr std::array<bool, 3> none { false, false, false };

INSTANTIATE_TEST_SUITE_P (
    Routings, LaneMuteSoloTest,
    ::testing::Values (
        MuteCase { "one band parallel, nothing set", 0, 0, none, none, none, "WWW" },
        MuteCase { "one band parallel, lane 0 soloed", 0, 0, none, { true, false, false }, none, "WSS" },
        MuteCase { "one band parallel, lane 1 muted", 0, 0, { false, true, false }, none, none, "WSW" },
        MuteCase { "one band parallel, soloed and muted", 0, 0, { true, false, false }, { true, false, false }, none, "SSS" },
        MuteCase { "one band serial, lane 1 soloed", 0, 1, none, { false, true, false }, none, "DWD" },
        MuteCase { "one band serial, all muted", 0, 1, { true, true, true }, none, none, "SSS" },
        MuteCase { "one band serial, two muted", 0, 1, { true, true, false }, none, none, "DDW" },
        MuteCase { "one band routing 2, lane 0 muted", 0, 2, { true, false, false }, none, none, "DWW" },
        MuteCase { "one band routing 3, lane 2 soloed", 0, 3, none, { false, false, true }, none, "DDW" },
        MuteCase { "two bands, lane 1 soloed", 1, 0, none, { false, true, false }, none, "DWD" },
        MuteCase { "two bands, lanes 1 and 2 soloed", 1, 0, none, { false, true, true }, none, "SWW" },
        MuteCase { "two bands, lane 1 muted", 1, 0, { false, true, false }, none, none, "WDW" },
        MuteCase { "two bands, lane 0 muted", 1, 0, { true, false, false }, none, none, "SWW" },
        MuteCase { "two bands, all muted", 1, 0, { true, true, true }, none, none, "SSS" },
        MuteCase { "three bands, lane 2 muted", 2, 0, { false, false, true }, none, none, "WWS" },
        MuteCase { "three bands, lane 1 soloed", 2, 0, none, { false, true, false }, none, "SWS" },
        MuteCase { "bypassed lane", 0, 0, none, none, { false, true, false }, "WDW" },
        MuteCase { "passing dry overrides bypass", 0, 1, { true, false, false }, none, { true, false, false }, "DWW" }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });
} // namespace
