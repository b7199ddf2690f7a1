/*
 * Checks how a parameter hub bound to a master ValueTree decodes parameter ids and tree properties
 * into its atomic fields. Values arrive either through setParamVal or through property writes on
 * the tree the hub listens to; the id's prefix and later characters pick the field, lane or macro,
 * and out-of-range parts are clamped. Order texts become id lists per lane or for the rack, and
 * the rack's re-reads raise their flags only after a restarting 100 ms timer fires, so timing
 * tests pump the message loop. Each test gets a fresh hub and tree, and cases reset the fields
 * they check before each run.
 */
#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vo::test::idsOf;

namespace
{
// Fed in to check that NaN values land on defined numbers (0 for band mode, crossover and mix)
// rather than passing through.
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();

// BoundHub is a base, so the hub exists and is bound to the tree before md is initialised from it.
class MasterDataTest : public ::testing::Test, protected vo::test::BoundHub
{
protected:
    MasterData& md = *hub;

    // Clears every lane's flag so that a case sees only the flag its own write raises.
    void clearLaneFlags()
    {
        for (auto& lane : md.fxData)
            lane.orderChanged = false;
    }
};
} // namespace

TEST_F (MasterDataTest, StartsFromItsDefaultsBeforeAnyParameterArrives)
{
    EXPECT_EQ (md.bpm.load(), 120.0f);
    EXPECT_FLOAT_EQ (md.bpmRecip.load(), 1.0f / 120.0f);
    EXPECT_EQ (md.bandMode.load(), 2);
    EXPECT_TRUE (md.masterPower.load());
    EXPECT_FALSE (md.latencyChanged.load());
    for (int lane = 0; lane < 3; ++lane)
    {
        EXPECT_EQ (md.fxData[(size_t) lane].laneIndex, lane);
        EXPECT_EQ (md.fxData[(size_t) lane].gain.load(), 0.0f);
        EXPECT_EQ (md.fxData[(size_t) lane].mix.load(), 1.0f);
    }
    EXPECT_TRUE (md.modSrcData.modDisplayRefresh.load());
    EXPECT_EQ (md.modSigMap.get (10100), 0.0f);
    // get on an absent id returns 0 and leaves the map without that id.
    EXPECT_FALSE (md.modSigMap.contains (10100)) << "a read must not insert";
}

TEST_F (MasterDataTest, LaneOrderTextsParseIntoIds)
{
    std::vector<int> sixtyFour;
    juce::String longText ("FX:");
    // Builds 70 ids from 10100 to 10169, one blank apart; only the first 64 are expected back.
    for (int i = 0; i < 70; ++i)
    {
        longText << (i ? " " : "") << (10100 + i);
        if (i < 64)
            sixtyFour.push_back (10100 + i);
    }

    struct Case { juce::String text; std::vector<int> ids; };
    const Case cases[] = {
        { "FX:10100 12100", { 10100, 12100 } },
        { "FX:10100  12100", { 10100, 0, 12100 } },   // two blanks: an empty token reads 0
        { "", {} },
        { "FX:", {} },
        { "10100 12100", { 0, 12100 } },              // no prefix: the first three characters are lost
        { "FX: 10100", { 0, 10100 } },
        { "FX:10100\t12100\n", { 10100, 12100, 0 } },
        { "FX:abc 7", { 0, 7 } },
        { longText, sixtyFour },                      // ids past 64 are dropped
    };

    for (const auto& c : cases)
    {
        // ValueTree notifies listeners only when a value actually changes, so this different text
        // first makes sure the case's own write is heard, even when it repeats the previous case's
        // text.
        tree.setProperty ("Z_c1", "FX:99", nullptr);
        clearLaneFlags();
        tree.setProperty ("Z_c1", c.text, nullptr);

        EXPECT_EQ (idsOf (md.fxData[1].fxOrder), c.ids) << "text '" << c.text << "'";
        EXPECT_TRUE (md.fxData[1].orderChanged.load()) << "text '" << c.text << "'";
        EXPECT_FALSE (md.fxData[0].orderChanged.load() || md.fxData[2].orderChanged.load());
    }
}

TEST_F (MasterDataTest, LaneDigitOfTheOrderIdIsClamped)
{
    struct Case { const char* id; int lane; };
    // Lane digits above 2 are kept at 2; a non-digit or missing digit gives lane 0.
    const Case cases[] = { { "Z_c0", 0 }, { "Z_c1", 1 }, { "Z_c2", 2 }, { "Z_c7", 2 }, { "Z_cx", 0 }, { "Z_c", 0 } };

    // Each lane gets a distinct list, so the check below can tell which lane re-read its text.
    tree.setProperty ("Z_c0", "FX:100", nullptr);
    tree.setProperty ("Z_c1", "FX:101", nullptr);
    tree.setProperty ("Z_c2", "FX:102", nullptr);

    for (const auto& c : cases)
    {
        clearLaneFlags();
        // The value plays no part: a lane order id makes the hub re-read that lane's text from the
        // tree.
        md.setParamVal (c.id, 0.0f);
        for (int lane = 0; lane < 3; ++lane)
            EXPECT_EQ (md.fxData[(size_t) lane].orderChanged.load(), lane == c.lane) << c.id << " lane " << lane;
        EXPECT_EQ (idsOf (md.fxData[(size_t) c.lane].fxOrder), std::vector<int> { 100 + c.lane }) << c.id;
    }
}

TEST_F (MasterDataTest, MasterValuesFollowTheirIds)
{
    struct Case
    {
        const char* id;
        float value;
        int bandMode, routing2, routing1;
        float xLowMid, inGain, mix;
        bool power, latency;
    };
    // Baseline after reset: bandMode 2, routings 0, xoverLowMid 0.3333, gains 0, mix 1, power on.
    const Case cases[] = {
        { "Z_a", 1.9f, 1, 0, 0, 0.3333f, 0, 1, true, true },
        { "Z_aX", 0.0f, 0, 0, 0, 0.3333f, 0, 1, true, true },  // four characters: third one decides
        { "Z_a00", 0.0f, 2, 0, 0, 0.3333f, 0, 1, true, false }, // five characters: nothing
        { "Z_a", 7.0f, 2, 0, 0, 0.3333f, 0, 1, true, true },    // mode kept to 0..2
        { "Z_a", qnan, 0, 0, 0, 0.3333f, 0, 1, true, true },
        { "Z_g", 1.0f, 2, 1, 0, 0.3333f, 0, 1, true, true },
        { "Z_h", 3.5f, 2, 0, 3, 0.3333f, 0, 1, true, true },
        { "Z_d", 0.25f, 2, 0, 0, 0.25f, 0, 1, true, false },
        { "Z_d", qnan, 2, 0, 0, 0.0f, 0, 1, true, false },
        { "Z_i", -80.0f, 2, 0, 0, 0.3333f, -60, 1, true, false },
        { "Z_p", 0.3f, 2, 0, 0, 0.3333f, 0, 0.3f, true, false },
        { "Z_q", 0.5f, 2, 0, 0, 0.3333f, 0, 1, false, false },  // only above 0.5 is on
        { "Z_f", 1.0f, 2, 0, 0, 0.3333f, 0, 1, true, false },   // view property: nothing
        { "B_a", 1.0f, 2, 0, 0, 0.3333f, 0, 1, true, false },
        { "D_a", 1.0f, 2, 0, 0, 0.3333f, 0, 1, true, false },
    };

    for (const auto& c : cases)
    {
        // Resets every checked field to the baseline, so each case starts from the same state.
        md.bandMode = 2; md.routing2Band = 0; md.routing1Band = 0; md.xoverLowMid = 0.3333f;
        md.inGainDb = 0.0f; md.masterMix = 1.0f; md.masterPower = true; md.latencyChanged = false;

        md.setParamVal (c.id, c.value);

        EXPECT_EQ (md.bandMode.load(), c.bandMode) << c.id << " " << c.value;
        EXPECT_EQ (md.routing2Band.load(), c.routing2) << c.id;
        EXPECT_EQ (md.routing1Band.load(), c.routing1) << c.id;
        EXPECT_FLOAT_EQ (md.xoverLowMid.load(), c.xLowMid) << c.id;
        EXPECT_FLOAT_EQ (md.inGainDb.load(), c.inGain) << c.id;
        EXPECT_FLOAT_EQ (md.masterMix.load(), c.mix) << c.id;
        EXPECT_EQ (md.masterPower.load(), c.power) << c.id;
        EXPECT_EQ (md.latencyChanged.load(), c.latency) << c.id << " " << c.value;
    }
}

TEST_F (MasterDataTest, LaneControlsFollowTheirLastLetter)
{
    struct Case { const char* id; float value; int lane; bool mute, solo, bypass; float gain, mix; };
    // Switches turn on only above 0.5; gain is capped at 1 (2.0 gives 1.0); NaN mix gives 0.
    const Case cases[] = {
        { "C_a", 0.5f, 0, false, false, false, 0.0f, 1.0f }, // 0.5 stays off
        { "C_a", 0.51f, 0, true, false, false, 0.0f, 1.0f },
        { "C_f", 1.0f, 1, false, true, false, 0.0f, 1.0f },
        { "C_k", 1.0f, 2, false, false, true, 0.0f, 1.0f },
        { "C_h", 0.75f, 1, false, false, false, 0.75f, 1.0f },
        { "C_l", 2.0f, 2, false, false, false, 1.0f, 1.0f },
        { "C_o", 0.2f, 2, false, false, false, 0.0f, 0.2f },
        { "C_m", qnan, 0, false, false, false, 0.0f, 0.0f },
        { "C_p", 1.0f, 0, false, false, false, 0.0f, 1.0f },  // after o: nothing
        { "C_p", 1.0f, 2, false, false, false, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        // Every lane is reset, but only the case's lane is checked.
        for (auto& l : md.fxData)
        {
            l.mute = false; l.solo = false; l.bypass = false; l.gain = 0.0f; l.mix = 1.0f;
        }
        md.setParamVal (c.id, c.value);

        const auto& l = md.fxData[(size_t) c.lane];
        EXPECT_EQ (l.mute.load(), c.mute) << c.id << " " << c.value;
        EXPECT_EQ (l.solo.load(), c.solo) << c.id;
        EXPECT_EQ (l.bypass.load(), c.bypass) << c.id;
        EXPECT_FLOAT_EQ (l.gain.load(), c.gain) << c.id;
        EXPECT_FLOAT_EQ (l.mix.load(), c.mix) << c.id;
    }
}

TEST_F (MasterDataTest, MacroIndexIsClamped)
{
    struct Case { const char* id; float value; int macro; };
    // Letters a to h pick macros 0 to 7, later letters stay at 7 and a non-letter gives 0; 1.5 is
    // stored as 1.
    const Case cases[] = { { "A_a", 0.1f, 0 }, { "A_c", 0.2f, 2 }, { "A_h", 0.3f, 7 },
                           { "A_z", 0.4f, 7 }, { "A_0", 0.5f, 0 }, { "A_b", 1.5f, 1 } };

    for (const auto& c : cases)
    {
        // -1 marks every macro the write must leave alone.
        for (auto& m : md.macroVals)
            m = -1.0f;
        md.setParamVal (c.id, c.value);
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ (md.macroVals[(size_t) i].load(), i == c.macro ? juce::jmin (c.value, 1.0f) : -1.0f)
                << c.id << " macro " << i;
    }
}

TEST_F (MasterDataTest, MasterTreeCannotMoveHostParameters)
{
    // Properties of the master tree named like host parameters (or anything else that is
    // not one of the tree's own properties) are ignored.
    const char* crafted[] = { "Z_a", "Z_q", "Z_i", "Z_g", "C_a", "C_d", "A_a", "Z_c", "Z_bx", "Z_cx", "X" };
    // A later write of Z_q as 0 would switch power off if these names reached the hub.
    for (auto* name : crafted)
        tree.setProperty (name, 1.0f, nullptr);
    tree.setProperty ("Z_q", 0.0f, nullptr);

    EXPECT_EQ (md.bandMode.load(), 2);
    EXPECT_FALSE (md.latencyChanged.load());
    EXPECT_TRUE (md.masterPower.load());
    EXPECT_EQ (md.inGainDb.load(), 0.0f);
    EXPECT_EQ (md.routing2Band.load(), 0);
    EXPECT_FALSE (md.fxData[0].mute.load());
    EXPECT_EQ (md.fxData[0].gain.load(), 0.0f);
    EXPECT_EQ (md.macroVals[0].load(), 0.0f);
    EXPECT_FALSE (md.fxData[0].orderChanged.load());
    // None of these writes may start the rack's chain timer either.
    EXPECT_FALSE (md.modSrcData.isTimerRunning (ModSrcData::chainTimerId));

    // The tree's own properties do reach the hub.
    tree.setProperty ("Z_c2", "FX:5", nullptr);
    EXPECT_TRUE (md.fxData[2].orderChanged.load());
    tree.setProperty ("Z_b", "MOD:10100", nullptr);
    EXPECT_TRUE (md.modSrcData.isTimerRunning (ModSrcData::chainTimerId));
    EXPECT_EQ (idsOf (md.modSrcData.modOrder), std::vector<int> { 10100 });
}

TEST_F (MasterDataTest, UnitTreeChangesDoNotReachTheHub)
{
    // JUCE reports property changes in child trees to a parent's listeners as well, so the hub
    // hears these writes and must ignore them because they come from a tree other than the master
    // tree.
    juce::ValueTree unit ("F10100");
    tree.addChild (unit, -1, nullptr);
    juce::ValueTree source ("M10100");
    tree.addChild (source, -1, nullptr);

    unit.setProperty ("Z_c0", "FX:1 2", nullptr);
    source.setProperty ("Z_b", "MOD:1", nullptr);
    unit.setProperty ("a", 0.0f, nullptr);

    EXPECT_FALSE (md.fxData[0].orderChanged.load());
    EXPECT_TRUE (idsOf (md.fxData[0].fxOrder).empty());
    EXPECT_FALSE (md.modSrcData.isTimerRunning (ModSrcData::chainTimerId));
    EXPECT_TRUE (idsOf (md.modSrcData.modOrder).empty());
}

TEST_F (MasterDataTest, ScopeQueueIndexIsUnitIdModHundredClamped)
{
    // The index is the id mod 100, kept to 0..15: 51115 gives 15, 51199 gives 99 and so 15, 51203
    // gives 3, and -7 gives 0.
    EXPECT_EQ (&md.scopeBufferFor (51100), &md.scopeBuffers[0]);
    EXPECT_EQ (&md.scopeBufferFor (51115), &md.scopeBuffers[15]);
    EXPECT_EQ (&md.scopeBufferFor (51199), &md.scopeBuffers[15]);
    EXPECT_EQ (&md.scopeBufferFor (51203), &md.scopeBuffers[3]);
    EXPECT_EQ (&md.scopeBufferFor (-7), &md.scopeBuffers[0]);
}

//==============================================================================
TEST_F (MasterDataTest, RackOrderRereadsRaiseTheRebuildFlagsOnceAfterTheLast)
{
    auto& rack = md.modSrcData;
    // The third text has two blanks, so its middle token reads 0.
    const juce::String texts[] = { "MOD:10100", "MOD:10100 11100", "MOD:10100  17100" };

    double lastWrite = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        tree.setProperty ("Z_b", texts[i], nullptr);
        lastWrite = juce::Time::getMillisecondCounterHiRes();
        // Each write re-reads the order at once, but the flags wait for the timer; 30 ms of
        // messages between writes restarts it before it can fire.
        EXPECT_FALSE (rack.modChainChanged.load()) << "re-read " << i;
        if (i < 2)
            vo::test::pumpMessages (30);
    }
    EXPECT_EQ (idsOf (rack.modOrder), (std::vector<int> { 10100, 0, 17100 }));
    // The last text is already parsed and the chain timer is armed at 100 ms.
    EXPECT_EQ (rack.getTimerInterval (ModSrcData::chainTimerId), 100);

    // Waits for the flags for at most 2 s after the last write.
    while (! rack.modChainChanged.load() && juce::Time::getMillisecondCounterHiRes() - lastWrite < 2000.0)
        vo::test::pumpMessages (5);

    ASSERT_TRUE (rack.modChainChanged.load());
    EXPECT_TRUE (rack.modOrderChanged.load());
    // The timer restarts on every re-read: the flags come about 100 ms after the third one,
    // not 100 ms after the first (which would be about 40 ms after the third).
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - lastWrite, 90.0);

    // With the flags cleared, 250 ms more of messages must raise nothing, because the chain timer
    // stops after firing once.
    rack.modChainChanged = false;
    rack.modOrderChanged = false;
    vo::test::pumpMessages (250);
    EXPECT_FALSE (rack.modChainChanged.load());
    EXPECT_FALSE (rack.modOrderChanged.load());
    EXPECT_FALSE (rack.isTimerRunning (ModSrcData::chainTimerId));
}

TEST_F (MasterDataTest, RackReorderTimerRereadsTheOrder)
{
    auto& rack = md.modSrcData;
    tree.setProperty ("Z_b", "MOD:13100", nullptr);
    rack.modChainChanged = false;
    // Clearing the flag and stopping the chain timer leaves the reorder timer as the only thing
    // that can raise the flag.
    rack.stopTimer (ModSrcData::chainTimerId);

    // A later text that reached the tree without a notification is picked up by timer 1.
    tree.removeListener (&md);
    tree.setProperty ("Z_b", "MOD:14100 15100", nullptr);
    tree.addListener (&md);
    // Without a notification the list still holds the earlier text.
    EXPECT_EQ (idsOf (rack.modOrder), std::vector<int> { 13100 });

    // A 1 ms reorder timer; the loop waits up to about 2 s for it to re-read the text and raise
    // the chain flag.
    rack.startTimer (ModSrcData::reorderTimerId, 1);
    for (int i = 0; i < 400 && ! rack.modChainChanged.load(); ++i)
        vo::test::pumpMessages (5);

    EXPECT_EQ (idsOf (rack.modOrder), (std::vector<int> { 14100, 15100 }));
    EXPECT_TRUE (rack.modChainChanged.load());
    // The reorder timer stops after its one run.
    EXPECT_FALSE (rack.isTimerRunning (ModSrcData::reorderTimerId));
}

TEST_F (MasterDataTest, EmptyRackOrderEmptiesTheList)
{
    tree.setProperty ("Z_b", "MOD:10100 20100", nullptr);
    EXPECT_EQ (idsOf (md.modSrcData.modOrder).size(), 2u);
    // An empty text clears the list instead of leaving the previous ids.
    tree.setProperty ("Z_b", "", nullptr);
    EXPECT_TRUE (idsOf (md.modSrcData.modOrder).empty());
    tree.setProperty ("Z_b", "10100 12100", nullptr); // no prefix: four characters lost
    EXPECT_EQ (idsOf (md.modSrcData.modOrder), (std::vector<int> { 0, 12100 }));
}
