#include "engine/CalcUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
constexpr float infF = std::numeric_limits<float>::infinity();
} // namespace

// Each rate division with its name; the rate at 120 BPM (a 2 s bar) is 1 / (2 s x bars).
TEST (CalcUtilsTest, SyncedRateDivisionsAt120Bpm)
{
    struct Row { int index; const char* name; double bars; };
    const Row rows[] = {
        { 0, "64", 64 },        { 1, "32", 32 },        { 2, "16", 16 },         { 3, "12", 12 },
        { 4, "8", 8 },          { 5, "6", 6 },          { 6, "4", 4 },           { 7, "3", 3 },
        { 8, "2", 2 },          { 9, "1.5", 1.5 },      { 10, "1", 1 },          { 11, "3/4", 0.75 },
        { 12, "1/2", 0.5 },     { 13, "3/8", 0.375 },   { 14, "1/3", 0.333333 }, { 15, "5/16", 0.3125 },
        { 16, "1/4", 0.25 },    { 17, "3/16", 0.1875 }, { 18, "1/6", 0.166666 }, { 19, "1/8", 0.125 },
        { 20, "1/12", 0.083333 }, { 21, "1/16", 0.0625 }, { 22, "1/24", 0.041666 }, { 23, "1/32", 0.03125 },
        { 24, "1/48", 0.020833 }, { 25, "1/64", 0.015625 },
    };
    static_assert (std::size (rows) == CalcUtils::numRateDivisions);

    for (const auto& r : rows)
    {
        // A norm in the middle of the division's step selects it.
        const float norm = ((float) r.index + 0.5f) / 25.5f;
        EXPECT_EQ (CalcUtils::getSyncedRateIndex (norm), r.index);
        EXPECT_STREQ (CalcUtils::getSyncedRateName (r.index), r.name);
        const double expected = 1.0 / (2.0 * r.bars);
        EXPECT_NEAR (CalcUtils::getSyncedRateHz2 (norm, 120.0f), expected, expected * 1e-6) << r.name;
    }
}

TEST (CalcUtilsTest, SyncedRateFiguresFloorAndFallbacks)
{
    struct Case { float norm, bpm; double hz; };
    const Case cases[] = {
        { 0.5f, 120.0f, 1.0 },            // index 12: half a bar of 2 s
        { 0.196f, 120.0f, 1.0 / 16.0 },   // index 4: 8 bars
        { 0.2f, 120.0f, 1.0 / 12.0 },     // index 5: 6 bars
        { 1.0f, 120.0f, 32.0 },           // index 25: 1/64 bar
        { 1.0f, 10.0f, 32.0 / 12.0 },     // the 10 BPM floor: a 24 s bar
        { 1.0f, 5.0f, 32.0 / 12.0 },      // below the floor counts as 10 BPM
        { 1.0f, -60.0f, 32.0 / 12.0 },
        { 1.0f, qnan, 32.0 / 12.0 },
        { 1.0f, infF, 32.0 / 12.0 },
        { 0.0f, 10.0f, 1.0 / (24.0 * 64.0) },
        { 0.5f, 10.5f, 10.5 / 120.0 },    // just above the floor is used as it is
        { -0.01f, 120.0f, 1.0 / 128.0 },  // truncation toward zero: still index 0
        { -0.04f, 120.0f, 1.0 },          // index -1: outside the table
        { 26.0f / 25.5f, 120.0f, 1.0 },   // index 26: outside the table
        { qnan, 120.0f, 1.0 },
        { infF, 120.0f, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (CalcUtils::getSyncedRateHz2 (c.norm, c.bpm), c.hz, c.hz * 1e-6) << c.norm << " at " << c.bpm;

    EXPECT_EQ (CalcUtils::getSyncedRateIndex (1.0f), 25);
    EXPECT_EQ (CalcUtils::getSyncedRateIndex (2.0f), 25);
    EXPECT_EQ (CalcUtils::getSyncedRateIndex (-1.0f), 0);
    EXPECT_EQ (CalcUtils::getSyncedRateIndex (qnan), 0);
    EXPECT_EQ (CalcUtils::getSyncedRateIndex (0.3f), 7); // "3"
    EXPECT_STREQ (CalcUtils::getSyncedRateName (-1), "64");
    EXPECT_STREQ (CalcUtils::getSyncedRateName (99), "1/64");
}

TEST (CalcUtilsTest, SyncedDelayDivisions)
{
    struct Row { int division; const char* name; double factor; };
    const Row rows[] = {
        { 0, "1/128", 1.875 },     { 1, "1/96", 2.49996 },   { 2, "1/64", 3.75 },       { 3, "1/48", 4.99998 },
        { 4, "1/32", 7.5 },        { 5, "1/24", 9.999996 },  { 6, "1/16", 15 },         { 7, "1/12", 19.999979 },
        { 8, "1/8", 30 },          { 9, "1/6", 39.999958 },  { 10, "3/16", 45 },        { 11, "1/4", 60 },
        { 12, "5/16", 75 },        { 13, "1/3", 79.999985 }, { 14, "3/8", 90 },         { 15, "1/2", 120 },
        { 16, "3/4", 180 },        { 17, "1/1", 240 },
    };
    static_assert (std::size (rows) == CalcUtils::numDelayDivisions);

    for (const auto& r : rows)
    {
        EXPECT_STREQ (CalcUtils::getSyncedDelayName (r.division), r.name);
        EXPECT_NEAR (CalcUtils::getSyncedDelayTime3 (r.division, 1.0f / 120.0f), r.factor / 120.0, r.factor * 1e-8)
            << r.name;
    }
}

TEST (CalcUtilsTest, SyncedDelayFiguresAndFallbacks)
{
    EXPECT_NEAR (CalcUtils::getSyncedDelayTime3 (11, 1.0f / 120.0f), 0.5, 1e-6);
    EXPECT_NEAR (CalcUtils::getSyncedDelayTime3 (17, 1.0f / 60.0f), 4.0, 1e-6);
    // No tempo floor here: 5 BPM gives a 48 s bar.
    EXPECT_NEAR (CalcUtils::getSyncedDelayTime3 (17, 1.0f / 5.0f), 48.0, 1e-5);
    EXPECT_EQ (CalcUtils::getSyncedDelayTime3 (-1, 1.0f / 120.0f), 0.0f);
    EXPECT_EQ (CalcUtils::getSyncedDelayTime3 (18, 1.0f / 120.0f), 0.0f);
    EXPECT_EQ (CalcUtils::getSyncedDelayTime3 (5, qnan), 0.0f);
    EXPECT_EQ (CalcUtils::getSyncedDelayTime3 (5, infF), 0.0f);
    EXPECT_STREQ (CalcUtils::getSyncedDelayName (40), "1/1");
}

namespace
{
// A parameter and a bus with the slots of one case set the way the unit tree and the
// modulation sources set them.
struct ModCase
{
    struct Slot { int source; float value; float depthPercent; };

    vo::ModSigMap bus;
    MyParam<float> param;

    explicit ModCase (const std::vector<Slot>& slots)
    {
        int k = 1;
        for (const auto& s : slots)
        {
            if (s.source > 0)
                bus.set (s.source, s.value);
            param.handleParamVals ("f" + juce::String (2 * k - 1), (float) s.source);
            param.handleParamVals ("f" + juce::String (2 * k), s.depthPercent);
            ++k;
        }
    }

    float run (float start = 0.0f) const
    {
        float sum = start;
        CalcUtils::modSigHandler (sum, bus, param);
        return sum;
    }
};
} // namespace

TEST (ModSigHandlerTest, SumsSlotsWithTheirDepthsAndClamps)
{
    struct Case { std::vector<ModCase::Slot> slots; float expected; };
    const Case cases[] = {
        { { { 10100, 0.8f, 100 }, { 10101, 0.6f, 50 } }, 1.0f },                        // 1.1 clamps to 1
        { { { 10100, 0.4f, 100 }, { 10101, 0.6f, 50 } }, 0.7f },
        { { { 10100, 0.8f, -100 }, { 10101, 0.6f, -50 } }, -1.0f },                      // clamps to -1
        { { { 10100, 0.8f, -25 } }, -0.2f },                                               // a negative depth inverts
        { { { 10100, -0.5f, 100 }, { 10101, 0.5f, -100 }, { 13100, 0.25f, 100 } }, -0.75f },
        { { { 10100, 0.5f, 40 }, { 10100, 0.5f, 40 }, { 10100, 0.5f, 40 } }, 0.6f },     // one source, three slots
        { { { 0, 0.0f, 0 }, { 11100, 0.5f, 100 } }, 0.5f },                               // only slot 2 assigned
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ModCase (c.slots).run(), c.expected, 1e-6f) << "case " << (&c - cases);
}

TEST (ModSigHandlerTest, MissingSourceReadsZeroAndIsNotInserted)
{
    ModCase c ({ { 10100, 0.5f, 100 } });
    c.param.handleParamVals ("f3", 14100); // not on the bus
    c.param.handleParamVals ("f4", 100);
    EXPECT_NEAR (c.run(), 0.5f, 1e-6f);
    EXPECT_FALSE (c.bus.contains (14100));
}

TEST (ModSigHandlerTest, AddsToTheGivenSumAndLeavesUnmodulatedValuesAlone)
{
    // Modulated: the slots add to the running sum before the clamp.
    EXPECT_NEAR (ModCase ({ { 10100, 0.5f, 100 } }).run (0.25f), 0.75f, 1e-6f);
    EXPECT_NEAR (ModCase ({ { 10100, 0.5f, 100 } }).run (0.75f), 1.0f, 1e-6f);

    // Not modulated (depth 0): the sum is untouched, not even clamped.
    ModCase idle ({ { 10100, 0.5f, 0 } });
    EXPECT_FALSE (idle.param.modulated.load());
    EXPECT_EQ (idle.run (3.0f), 3.0f);
}

TEST (ModSigHandlerTest, NonFiniteBusValuesStayBounded)
{
    EXPECT_EQ (ModCase ({ { 10100, qnan, 100 } }).run(), 0.0f);
    EXPECT_EQ (ModCase ({ { 10100, std::numeric_limits<float>::infinity(), 100 } }).run(), 1.0f);
}
