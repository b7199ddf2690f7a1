#include "core/FxNameData.h"
#include "core/LevTracker.h"
#include "engine/FxUnitRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace
{
class LevTrackerTest : public ::testing::Test
{
protected:
    LevTracker tracker;
    juce::AudioBuffer<float> block { 2, 64 };

    // One block with the given peak per channel (a single sample at the peak, the rest lower).
    void feed (float peakL, float peakR)
    {
        block.clear();
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            block.setSample (0, i, 0.5f * peakL * std::sin ((float) i));
            block.setSample (1, i, 0.5f * peakR * std::cos ((float) i));
        }
        block.setSample (0, 17, peakL);
        block.setSample (1, 40, -peakR);
        tracker.trackBuffer (block);
    }

    void feed (float peak) { feed (peak, peak); }
};
} // namespace

TEST_F (LevTrackerTest, StartsAtTheFloorAndSilenceKeepsIt)
{
    EXPECT_EQ (tracker.getLevel (0), LevTracker::floorDb);
    feed (0.0f);
    EXPECT_EQ (tracker.getLevel (0), -100.0f);
    EXPECT_EQ (tracker.getLevel (1), -100.0f);
    feed (1.0e-6f); // -120 dB reads as the floor
    EXPECT_EQ (tracker.getLevel (0), -100.0f);
}

TEST_F (LevTrackerTest, RisesAtOnceAndFallsByAShareOfTheDifferencePerBlock)
{
    feed (1.0f);
    EXPECT_NEAR (tracker.getLevel (0), 0.0f, 1e-6f);
    feed (0.0f);
    EXPECT_NEAR (tracker.getLevel (0), -4.0810525f, 1e-4f);
    feed (0.0f);
    EXPECT_NEAR (tracker.getLevel (0), -7.9955551f, 1e-4f);

    // From -40 dB a block peaking at 0.5 jumps straight to -6.02 dB.
    LevTracker fresh;
    juce::AudioBuffer<float> b (2, 8);
    b.clear();
    b.setSample (0, 3, 0.01f);
    for (int i = 0; i < 400 && fresh.getLevel (0) < -40.0f + 1e-3f; ++i)
        fresh.trackBuffer (b);
    EXPECT_NEAR (fresh.getLevel (0), -40.0f, 1e-3f);
    b.setSample (0, 3, -0.5f);
    fresh.trackBuffer (b);
    EXPECT_NEAR (fresh.getLevel (0), -6.0206f, 1e-3f);
}

TEST_F (LevTrackerTest, ChannelsAreTrackedSeparately)
{
    feed (1.0f, 0.1f);
    EXPECT_NEAR (tracker.getLevel (0), 0.0f, 1e-5f);
    EXPECT_NEAR (tracker.getLevel (1), -20.0f, 1e-4f);
    EXPECT_EQ (tracker.getLevel (2), LevTracker::floorDb);
    EXPECT_EQ (tracker.getLevel (-1), LevTracker::floorDb);
}

TEST_F (LevTrackerTest, SilenceAfterALoudBlockReturnsExactlyToTheFloor)
{
    feed (1.0f);
    int blocks = 0;
    while (tracker.getLevel (0) > LevTracker::floorDb && blocks < 2000)
    {
        feed (0.0f);
        ++blocks;
    }
    EXPECT_EQ (tracker.getLevel (0), LevTracker::floorDb);
    EXPECT_EQ (tracker.getLevel (1), LevTracker::floorDb);
    // About 24 blocks per e-fold of the 100 dB distance: well under 2000 blocks.
    EXPECT_GT (blocks, 200);
    EXPECT_LT (blocks, 400);

    // A steady level is reached exactly as well, not approached forever.
    feed (1.0f);
    for (int i = 0; i < 1000; ++i)
        feed (0.1f);
    EXPECT_EQ (tracker.getLevel (0), 20.0f * std::log10 (0.1f));
}

TEST_F (LevTrackerTest, OddBuffersAreSafe)
{
    juce::AudioBuffer<float> empty (2, 0);
    feed (1.0f);
    tracker.trackBuffer (empty); // an empty block counts as silence
    EXPECT_NEAR (tracker.getLevel (0), -4.0810525f, 1e-4f);

    juce::AudioBuffer<float> wide (4, 16);
    wide.clear();
    wide.setSample (3, 0, 1.0f); // channels past the second are ignored
    LevTracker t;
    t.trackBuffer (wide);
    EXPECT_EQ (t.getLevel (0), LevTracker::floorDb);

    juce::AudioBuffer<float> bad (2, 4);
    bad.clear();
    bad.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
    bad.setSample (0, 1, 0.25f);
    bad.setSample (1, 0, std::numeric_limits<float>::infinity());
    t.trackBuffer (bad);
    EXPECT_NEAR (t.getLevel (0), 20.0f * std::log10 (0.25f), 1e-4f);
    EXPECT_TRUE (std::isfinite (t.getLevel (1)));

    // NaN inside a long block (the part scanned many samples at a time) is skipped too,
    // wherever it falls among the running maxima.
    // A NaN after the peak in the same running maximum is the case that catches a swapped max.
    const std::pair<int, int> nanAndPeak[] = { { 0, 21 }, { 49, 1 }, { 63, 15 }, { 17, 40 }, { 33, 17 } };
    for (const auto& [nanAt, peakAt] : nanAndPeak)
    {
        juce::AudioBuffer<float> longBad (2, 64);
        longBad.clear();
        longBad.setSample (0, nanAt, std::numeric_limits<float>::quiet_NaN());
        longBad.setSample (0, peakAt, -0.5f);
        LevTracker fresh;
        fresh.trackBuffer (longBad);
        EXPECT_NEAR (fresh.getLevel (0), 20.0f * std::log10 (0.5f), 1e-4f) << nanAt;
    }

    t.reset();
    EXPECT_EQ (t.getLevel (1), LevTracker::floorDb);
}

TEST (FxNameDataTest, NamesByTypeAndUnitId)
{
    FxNameData names;
    struct Case { int type; const char* name; };
    const Case cases[] = {
        { 10, "Simple\nDelay" }, { 19, "BBP\nFlanger" }, { 31, "OD/Dist" }, { 35, "Pitch\nShifter" },
        { 43, "Tremverb" },      { 50, "Bass\nMod" },    { 51, "Scope" },   { 9, "" }, { 52, "" }, { -10, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (names.getName (c.type), juce::String (c.name)) << c.type;

    EXPECT_EQ (names.getNameOfUnit (10100), juce::String ("Simple\nDelay"));
    EXPECT_EQ (names.getNameOfUnit (51399), juce::String ("Scope"));
    EXPECT_EQ (names.names[0], juce::String ("Simple\nDelay"));
    for (const auto& n : names.names)
        EXPECT_TRUE (n.isNotEmpty());
}

// Every type with texts has an engine row of the same code, and no engine row lacks texts.
TEST (FxNameDataTest, TheTypeTextsAndTheEngineRowsNameTheSameTypes)
{
    for (int type = 0; type < 100; ++type)
        EXPECT_EQ (FxNameData::textsOf (type) != nullptr, FxUnitRegistry::find (type) != nullptr) << type;
    for (const auto& row : fxTypeTexts)
        EXPECT_TRUE (juce::String (row.title).isNotEmpty() && juce::String (row.chooserText).isNotEmpty()) << row.code;
}
