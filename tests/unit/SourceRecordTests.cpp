/*
 * Checks how the modulation-source records turn a name and a float into their atomic fields: a
 * modulatable value's base, source and depth slots and modulated flag, the sequencers' step ranges
 * and indexed arrays, the shaper's pending flag, the rack-wide display refresh, and the rack's
 * routing of prefixed ids to one record. Most records are built on a ModSrcData rack, so a fixture
 * gives each test a fresh one. Each test then writes through setParamVal or handleParamVals and
 * reads the fields back.
 */
#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class SourceRecordTest : public ::testing::Test
{
protected:
    // Declared before the rack, whose constructor is given its address, so it is built first and
    // destroyed last.
    juce::UndoManager undoManager;
    std::unique_ptr<ModSrcData> rackPtr = std::make_unique<ModSrcData> (&undoManager);
    ModSrcData& rack = *rackPtr;
};
} // namespace

TEST (MyParamTest, SlotsDepthsAndModulatedFlag)
{
    // Expected state after each write. A digit names a slot half: 1 sets source1 and 2 sets depth1
    // in percent, so 50 reads 0.5. A source id keeps only its integer part, so 0.9 reads 0.
    struct Step { const char* name; float value; float base, depth1; int source1; bool modulated; };
    // Applied in order to one value that starts at 0.3.
    const Step steps[] = {
        { "f2", 50.0f, 0.3f, 0.5f, 0, false },     // depth without a source: not modulated
        { "f1", 10100.0f, 0.3f, 0.5f, 10100, true },
        { "f2", 0.0f, 0.3f, 0.0f, 10100, false },   // depth 0 clears the flag
        { "f1", 0.9f, 0.3f, 0.0f, 0, false },       // source ids are truncated
        { "f", 0.7f, 0.7f, 0.0f, 0, false },        // no digit: the base value
        { "f0", 0.25f, 0.25f, 0.0f, 0, false },
        { "f7", 0.9f, 0.25f, 0.0f, 0, false },      // no such slot
        { "f2", std::numeric_limits<float>::quiet_NaN(), 0.25f, 0.0f, 0, false },
        { "f2", -250.0f, 0.25f, -1.0f, 0, false },  // depth kept to -100..100 %
    };

    MyParam<float> p (0.3f);
    // The steps build on each other: the depth-0 step keeps source1 at 10100 from the step before
    // it, and the -250 step reads -1.0 yet stays unmodulated because source1 is 0 by then.
    for (const auto& s : steps)
    {
        p.handleParamVals (s.name, s.value);
        EXPECT_FLOAT_EQ (p.value.load(), s.base) << s.name << " = " << s.value;
        EXPECT_FLOAT_EQ (p.depth1.load(), s.depth1) << s.name << " = " << s.value;
        EXPECT_EQ (p.source1.load(), s.source1) << s.name << " = " << s.value;
        EXPECT_EQ (p.modulated.load(), s.modulated) << s.name << " = " << s.value;
    }

    // Any active slot makes the value modulated.
    p.handleParamVals ("f5", 17100.0f);
    // Digits 5 and 6 address slot 3: f5 has just set source3, and f6 writes -20 %, which reads
    // -0.2. Slot 3 alone, with slot 1 empty, makes the value modulated.
    p.handleParamVals ("f6", -20.0f);
    EXPECT_FLOAT_EQ (p.depth3.load(), -0.2f);
    EXPECT_TRUE (p.modulated.load());
}

TEST_F (SourceRecordTest, StepSeqFirstAndLastStepStayOrdered)
{
    struct Case { float first0, last0; const char* name; float value; int first, last; };
    const Case cases[] = {
        { 0, 15, "k", 12.0f, 12, 15 },
        { 0, 8, "k", 12.0f, 12, 12 },
        { 5, 15, "l", 3.0f, 3, 3 },
        { 5, 15, "l", 9.7f, 5, 9 },
        { 0, 15, "k", 40.0f, 15, 15 },  // kept to the sixteen steps
        { 3, 15, "l", -2.0f, 0, 0 },
    };
    for (const auto& c : cases)
    {
        StepSeqData d (rack);
        d.setParamVal ("l", c.last0);
        d.setParamVal ("k", c.first0);
        // Moving one end past the other drags the other end along: first 12 against last 8 stores
        // 12..12, and last 3 against first 5 stores 3..3. 9.7 truncates to 9, and -2 stops at step
        // 0.
        d.setParamVal (c.name, c.value);
        EXPECT_EQ (d.firstStep.load(), c.first) << c.name << " = " << c.value;
        EXPECT_EQ (d.lastStep.load(), c.last) << c.name << " = " << c.value;
    }
}

TEST_F (SourceRecordTest, StepArraysAreAddressedByTheirLastTwoDigits)
{
    StepSeqData d (rack);
    // The two digits less 10 give the index: h10 is step 0, h25 is step 15, i17 is shape 7 and j24
    // is connection 14.
    d.setParamVal ("h10", 0.4f);
    d.setParamVal ("h25", 0.9f);
    d.setParamVal ("i17", 4.0f);
    d.setParamVal ("j24", 1.0f);
    EXPECT_FLOAT_EQ (d.stepValues[0].load(), 0.4f);
    EXPECT_FLOAT_EQ (d.stepValues[15].load(), 0.9f);
    EXPECT_EQ (d.stepShapes[7].load(), 4);
    EXPECT_TRUE (d.stepConnections[14].load());

    // Outside the arrays: nothing is written anywhere.
    for (auto* name : { "h09", "h26", "h5", "h", "i26", "i99", "j25", "j-1" })
        d.setParamVal (name, 1.0f);
    for (int i = 0; i < 16; ++i)
    {
        // Unwritten cells still read 0, so none of the rejected names landed anywhere.
        EXPECT_FLOAT_EQ (d.stepValues[(size_t) i].load(), i == 0 ? 0.4f : (i == 15 ? 0.9f : 0.0f)) << i;
        EXPECT_EQ (d.stepShapes[(size_t) i].load(), i == 7 ? 4 : 0) << i;
    }
    // Connections have fifteen cells, so j24 is the last one and j25 falls outside.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (d.stepConnections[(size_t) i].load(), i == 14) << i;

    GateSeqData g;
    g.setParamVal ("g10", 1.0f);
    // A gate reads on for 0.6 as it does for 1.0, at both ends of the range, while g09 and g26
    // fall outside it.
    g.setParamVal ("g25", 0.6f);
    g.setParamVal ("g26", 1.0f);
    g.setParamVal ("g09", 1.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (g.gates[(size_t) i].load(), i == 0 || i == 15) << i;

    // The last position: the sequence walks lastPos + 1 positions, at least two and at most
    // the sixteen cells.
    EXPECT_EQ (g.lastPos.load(), 16);
    struct LastPos { float value; int stored; };
    // Written values are truncated and held to 1..15, and NaN lands on 1. The starting 16 is a
    // value that no write can store.
    for (const auto c : { LastPos { 7.0f, 7 }, LastPos { -1.0f, 1 }, LastPos { 0.0f, 1 }, LastPos { 16.0f, 15 },
                          LastPos { 1.0e9f, 15 }, LastPos { std::nanf (""), 1 } })
    {
        g.setParamVal ("h0", c.value);
        EXPECT_EQ (g.lastPos.load(), c.stored) << c.value;
    }
}

// Shape numbers outside the seven shapes read 0, the flat shape.
TEST_F (SourceRecordTest, StepShapesOutsideTheTableReadFlat)
{
    StepSeqData d (rack);
    struct Case { float value; int shape; };
    const Case cases[] = { { 6.0f, 6 }, { 6.9f, 6 }, { 3.0f, 3 }, { 7.0f, 0 }, { 16.0f, 0 },
                           { -1.0f, 0 }, { 1.0e9f, 0 }, { -1.0e9f, 0 }, { std::nanf (""), 0 } };
    for (const auto& c : cases)
    {
        // Priming the cell with shape 5 shows that a 0 comes from the out-of-table value, not from
        // a cell left at 0.
        d.setParamVal ("i13", 5.0f);
        d.setParamVal ("i13", c.value);
        EXPECT_EQ (d.stepShapes[3].load(), c.shape) << c.value;
    }
}

TEST_F (SourceRecordTest, ShaperPointFlagRisesOnAnyValue)
{
    ShaperData d (rack);
    // The flag starts raised. The test lowers it by hand so that each later write must raise it
    // again, even a write of 0.
    EXPECT_TRUE (d.pointsPending());
    d.pointsChanged = false;
    d.setParamVal ("Z", 0.0f);
    EXPECT_TRUE (d.pointsPending());
    d.pointsChanged = false;
    d.setParamVal ("Z", 1.0f);
    EXPECT_TRUE (d.pointsPending());
}

TEST_F (SourceRecordTest, BipolarSwitchesRaiseTheDisplayRefresh)
{
    LfoData lfo (rack);
    RndData rnd (rack);
    StepSeqData stp (rack);
    ShaperData shp (rack);
    TwodLfoData twod;

    // Lowers the rack's shared flag, writes one value, and reports whether that write raised the
    // flag again.
    const auto raises = [this] (auto& record, const char* name, float v)
    {
        rack.modDisplayRefresh = false;
        record.setParamVal (name, v);
        return rack.modDisplayRefresh.load();
    };

    EXPECT_TRUE (raises (lfo, "c", 1.0f));
    EXPECT_TRUE (lfo.bipolar.load());
    // Switching bipolar off raises the flag just as switching it on does.
    EXPECT_TRUE (raises (rnd, "c", 0.0f));
    EXPECT_TRUE (raises (stp, "c", 1.0f));
    EXPECT_TRUE (raises (shp, "c", 1.0f));
    EXPECT_FALSE (raises (lfo, "a", 0.0f));
    EXPECT_FALSE (raises (twod, "c", 3.0f)); // the 2-D LFO's "c" is its figure
    EXPECT_EQ (twod.figure.load(), 3);
}

TEST_F (SourceRecordTest, RecordsMapLettersToFields)
{
    LfoData lfo (rack);
    // Wave numbers are truncated, so 7.9 becomes 7. h2 is the level's depth1 in percent, so 30
    // reads 0.3. The unknown and empty names leave rate at the 0.3 it was built with.
    lfo.setParamVal ("d", 7.9f);
    lfo.setParamVal ("i", 0.25f);
    lfo.setParamVal ("h2", 30.0f);
    lfo.setParamVal ("z", 1.0f); // unknown letter
    lfo.setParamVal ("", 1.0f);
    EXPECT_EQ (lfo.wave1.load(), 7);
    EXPECT_FLOAT_EQ (lfo.phase1.load(), 0.25f);
    EXPECT_FLOAT_EQ (lfo.level.depth1.load(), 0.3f);
    EXPECT_FLOAT_EQ (lfo.rate.value.load(), 0.3f);

    EnvfData env;
    EXPECT_FLOAT_EQ (env.threshold.value.load(), 0.8728f);
    env.setParamVal ("i", 2.0f);
    env.setParamVal ("d0", 0.1f);
    env.setParamVal ("g", 0.5f);
    EXPECT_EQ (env.filterType.load(), 2);
    EXPECT_FLOAT_EQ (env.filterFreq.value.load(), 0.1f);
    EXPECT_FALSE (env.dynamicMode.load());

    XyData xy;
    xy.setParamVal ("c0", 0.8f);
    EXPECT_FLOAT_EQ (xy.y.value.load(), 0.8f);
    EXPECT_FLOAT_EQ (xy.x.value.load(), 0.5f);
}

TEST_F (SourceRecordTest, RackAddressesRecordsByKindAndIndex)
{
    // The part after the underscore is a kind letter, a record index and an optional slot digit.
    // f_C72 reaches rndData[7].smooth depth1 with 40 % = 0.4, and b_I02 reaches
    // spareData[0].paramB depth1.
    rack.setParamVal ("a_A7", 0.0f);
    EXPECT_FALSE (rack.lfoData[7].power.load());
    rack.setParamVal ("f_C72", 40.0f);
    EXPECT_FLOAT_EQ (rack.rndData[7].smooth.depth1.load(), 0.4f);
    rack.setParamVal ("k_F3", 9.0f);
    EXPECT_EQ (rack.stepSeqData[3].firstStep.load(), 9);
    rack.setParamVal ("a_I1", 0.0f);
    EXPECT_FALSE (rack.spareData[1].on.load());
    rack.setParamVal ("b_I02", 50.0f);
    EXPECT_FLOAT_EQ (rack.spareData[0].paramB.depth1.load(), 0.5f);

    // Ids that name no record change nothing.
    for (auto* id : { "a_A8", "a_B4", "a_D9", "a_H4", "a_I2", "a_J0", "a_a0", "a_A", "a" })
        rack.setParamVal (id, 0.0f);
    // Every LFO except index 7 is still powered, which also shows that power starts on.
    for (const auto& r : rack.lfoData)
        EXPECT_EQ (r.power.load(), &r != &rack.lfoData[7]);
    for (const auto& r : rack.twodLfoData)
        EXPECT_TRUE (r.power.load());
    for (const auto& r : rack.envfData)
        EXPECT_TRUE (r.power.load());
    for (const auto& r : rack.shaperData)
        EXPECT_TRUE (r.power.load());
    EXPECT_TRUE (rack.spareData[0].on.load());
}
