/*
 * Tests the step-sequencer operations on a small value tree: a master tree holding an effect tree
 * and a sequencer tree that share the number 17100. The tests cover finding the sequencer tree,
 * reading its shape and connection lists, randomising with mode 1 and resetting with other modes.
 * They also check how those edits land in the undo manager and in what order random draws are
 * used.
 */
#include "core/StepSeqOps.h"

#include "TreeBuilders.h"

#include <gtest/gtest.h>

using namespace vo::stepseq;

namespace
{
class StepSeqOpsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        master.appendChild (juce::ValueTree ("F17100"), nullptr); // an effect tree with the same number
        master.appendChild (seq, nullptr);
        // Starts every test with an empty history, so each canUndo check sees only that test's own
        // actions.
        undo.clearUndoHistory();
    }

    // Step 0 maps to the suffix 10, so key ('j', 4) gives j14.
    juce::String key (char letter, int step) const { return juce::String::charToString (letter) + juce::String (10 + step); }

    // Counts only properties whose names start with h, i or j, the three per-step families, so
    // other properties such as x are ignored.
    int countStepProperties() const
    {
        int n = 0;
        for (int i = 0; i < seq.getNumProperties(); ++i)
            n += juce::String ("hij").containsChar (seq.getPropertyName (i).toString()[0]) ? 1 : 0;
        return n;
    }

    juce::ValueTree master { "mastertree" };
    juce::ValueTree seq { "M17100" };
    juce::UndoManager undo { 4096, 64 };
    juce::Random random { 1234 };
};
} // namespace

TEST_F (StepSeqOpsTest, FindsOnlyTheSourceTree)
{
    EXPECT_EQ (getStpSqTree (master, 17100), seq);
    EXPECT_FALSE (getStpSqTree (master, 17101).isValid());
    EXPECT_EQ (master.getNumChildren(), 2); // nothing created
}

TEST_F (StepSeqOpsTest, ListsReadWholeNumbers)
{
    // Text is read as its leading integer ("-2x" gives -2, "+4" gives 4, "abc" gives 0) and 6.9 is
    // cut to 6. For links, "0.9" reads as 0 and so false, while j24 is link index 14, the last
    // one.
    vo::test::setProperties (seq, { { "i10", 3.0 }, { "i11", "5" }, { "i12", "abc" }, { "i13", "-2x" }, { "i14", "+4" },
                                    { "i15", 6.9 }, { "j10", 1.0 }, { "j11", "0.9" }, { "j12", true }, { "j24", 2 } });

    std::array<int, numSteps> shapes;
    // Filled with 99 so the expected zeros prove that steps without a property are overwritten.
    shapes.fill (99);
    getStpSeqStpShpList (master, 17100, shapes);
    const std::array<int, numSteps> expectedShapes { 3, 5, 0, -2, 4, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ (shapes, expectedShapes);

    std::array<bool, numConnections> links;
    links.fill (true);
    getStpSeqStpCnctList (master, 17100, links);
    std::array<bool, numConnections> expectedLinks {};
    expectedLinks[0] = expectedLinks[2] = expectedLinks[14] = true;
    EXPECT_EQ (links, expectedLinks);

    shapes.fill (99);
    links.fill (true);
    // No tree numbered 17999 exists, so both lists come back all zero or all false.
    getStpSeqStpShpList (master, 17999, shapes);
    getStpSeqStpCnctList (master, 17999, links);
    EXPECT_EQ (shapes, (std::array<int, numSteps> {}));
    EXPECT_EQ (links, (std::array<bool, numConnections> {}));
}

TEST_F (StepSeqOpsTest, RandomiseWritesAllStepsAsOneUndoStep)
{
    seq.setProperty ("x", 1.0, &undo); // an earlier edit in an earlier transaction
    undo.beginNewTransaction();

    stpSqRndRst (master, 17100, 1, random, &undo);

    // 16 h values, 16 i values and 15 j links, because there is one link fewer than there are
    // steps.
    EXPECT_EQ (countStepProperties(), 47);
    for (int s = 0; s < numSteps; ++s)
    {
        const double v = seq[juce::Identifier (key ('h', s))];
        const double shape = seq[juce::Identifier (key ('i', s))];
        EXPECT_GE (v, 0.0);
        EXPECT_LT (v, 1.0);
        EXPECT_GE (shape, 0.0);
        EXPECT_LE (shape, 6.0);
        EXPECT_EQ (shape, std::floor (shape));
        if (s < numConnections)
        {
            const double link = seq[juce::Identifier (key ('j', s))];
            EXPECT_TRUE (link == 0.0 || link == 1.0);
        }
    }

    // One undo removes every step property but keeps x, so the whole randomise was a single
    // transaction.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (countStepProperties(), 0);
    EXPECT_TRUE (seq.hasProperty ("x"));
}

TEST_F (StepSeqOpsTest, RandomDrawsFollowTheStepOrderEvenWithoutATree)
{
    juce::Random reference (1234);
    // Without a tree, nothing is written or created, yet the generator still advances.
    stpSqRndRst (master, 17999, 1, random, &undo);
    EXPECT_FALSE (undo.canUndo());
    EXPECT_EQ (master.getNumChildren(), 2);

    // Each step draws a float for h and an int below 7 for the shape, and each of the first 15
    // steps also draws an int below 2 for the link. Equal next draws confirm the same number of
    // draws.
    for (int s = 0; s < numSteps; ++s)
    {
        reference.nextFloat();
        reference.nextInt (7);
        if (s < numConnections)
            reference.nextInt (2);
    }
    EXPECT_EQ (random.nextInt64(), reference.nextInt64());

    // The values written for an existing tree are those draws, in that order.
    juce::Random replay (99), drawn (99);
    stpSqRndRst (master, 17100, 1, replay, nullptr);
    for (int s = 0; s < numSteps; ++s)
    {
        EXPECT_EQ ((double) seq[juce::Identifier (key ('h', s))], (double) drawn.nextFloat());
        EXPECT_EQ ((double) seq[juce::Identifier (key ('i', s))], (double) drawn.nextInt (7));
        if (s < numConnections)
        {
            EXPECT_EQ ((double) seq[juce::Identifier (key ('j', s))], (double) drawn.nextInt (2));
        }
    }
}

TEST_F (StepSeqOpsTest, ResetOfZeroStepsAddsNoUndoAction)
{
    // Zeros as a loaded state holds them (texts) and as the editor writes them (numbers).
    for (int s = 0; s < numSteps; ++s)
    {
        seq.setProperty (key ('h', s), s % 2 ? juce::var ("0") : juce::var (0.0), nullptr);
        seq.setProperty (key ('i', s), "0.0", nullptr);
        if (s < numConnections)
            seq.setProperty (key ('j', s), 0, nullptr);
    }
    undo.beginNewTransaction();
    // Mode 0 resets, and since every value already equals zero as a number, nothing changes and no
    // undo action is recorded.
    stpSqRndRst (master, 17100, 0, random, &undo);
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (StepSeqOpsTest, AnyModeButOneResets)
{
    // Modes 0, 2 and -1 all reset, so only mode 1 randomises.
    for (const int mode : { 0, 2, -1 })
    {
        // Randomises without undo so that only the reset lands in the history, and canUndo then
        // shows the reset changed values.
        stpSqRndRst (master, 17100, 1, random, nullptr);
        undo.beginNewTransaction();
        stpSqRndRst (master, 17100, mode, random, &undo);
        for (int s = 0; s < numSteps; ++s)
        {
            EXPECT_EQ ((double) seq[juce::Identifier (key ('h', s))], 0.0);
            EXPECT_EQ ((double) seq[juce::Identifier (key ('i', s))], 0.0);
        }
        EXPECT_TRUE (undo.canUndo());
    }
}
