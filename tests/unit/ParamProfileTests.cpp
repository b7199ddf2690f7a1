/*
 * Checks the parameter profile that VoParamBase::makeProfile builds, and the processor that
 * publishes it. The fixture builds a fresh profile for each test. textOf looks up an id and calls
 * that parameter's value-to-text function. The table test compares every profile entry, in order,
 * with a literal row. The processor test reads values back, queries one published parameter and
 * drives the undo manager.
 */
#include "core/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One expectation: a parameter id, the raw value handed to its text function, and the exact text
// it must produce.
struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

class ParamProfileTest : public ::testing::Test
{
protected:
    // gtest constructs the fixture anew for each test, so no test sees another's profile.
    ZiZEDEV3_PrmProf prof = VoParamBase::makeProfile();

    juce::String textOf (const char* id, float v) const
    {
        // An unknown id fails the EXPECT and returns an empty string, so the comparison fails as
        // well instead of indexing the table at -1.
        const int i = prof.indexOf (id);
        EXPECT_GE (i, 0) << id;
        return i < 0 ? juce::String() : prof.valueToText[(size_t) i] (v, 0);
    }
};
} // namespace

TEST_F (ParamProfileTest, ValueTextsMatchTheirKinds)
{
    // The cases sit on both sides of each threshold: C_a reads ON at 0.5 and OFF at 0.49. The gain
    // texts are linear from -12 dB at 0 to +12 dB at 1, so 0.51 gives 0.24 and reads 0.2dB. The
    // band texts fit a sweep from 20 at 0 to 20000 at 1, where 0.5 gives 632.5 and reads 632. A_a
    // at 0.999 reads 99, not 100.
    const TextCase cases[] = {
        { "Z_a", 1.0f, "2Band" },     { "Z_a", 2.0f, "3Band" },      { "Z_a", 0.0f, "1Band" },
        { "Z_d", 0.3333f, "199" },    { "Z_d", 0.5f, "632" },        { "Z_e", 1.0f, "20000" },
        { "Z_k", 0.0f, "20" },        { "Z_h", 3.0f, "Routing4" },   { "Z_g", 1.0f, "Routing2" },
        { "C_a", 0.5f, "ON" },        { "C_a", 0.49f, "OFF" },       { "C_d", 0.5f, "0.0dB" },
        { "C_d", 0.0f, "-12.0dB" },   { "C_l", 1.0f, "12.0dB" },     { "C_h", 0.51f, "0.2dB" },
        { "Z_i", -60.0f, "-60.0dB" }, { "Z_j", 6.0f, "6.0dB" },      { "Z_i", -0.125f, "-0.1dB" },
        { "Z_p", 1.0f, "100%" },      { "C_m", 0.505f, "50%" },      { "A_a", 0.999f, "99" },
        { "A_h", 0.0f, "0" },         { "Z_q", 1.0f, "ON" },         { "Z_q", 0.0f, "OFF" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.id, c.value), juce::String (c.text)) << c.id << " at " << c.value;
}

TEST_F (ParamProfileTest, TableOfIdsRangesDefaultsAndDiscreteness)
{
    // A step of 0 marks a continuous range; a non-zero step is the range interval.
    struct Row { const char* id; const char* name; float start, end, step, def; };
    const Row rows[] = {
        { "Z_a", "Band Select", 0, 2, 1, 2 },       { "Z_d", "Band Low/Mid", 0, 1, 0, 0.3333f },
        { "Z_e", "Band Mid/Hi", 0, 1, 0, 0.6666f }, { "Z_k", "Band Low/Hi", 0, 1, 0, 0.5f },
        { "Z_g", "2Band Routing", 0, 1, 1, 0 },     { "Z_h", "1Band Routing", 0, 3, 1, 0 },
        { "C_a", "Hi Band Mute", 0, 1, 1, 0 },      { "C_b", "Hi Band Solo", 0, 1, 1, 0 },
        { "C_c", "Hi Band Bypass", 0, 1, 1, 0 },    { "C_d", "Hi Band Gain", 0, 1, 0, 0.5f },
        { "C_e", "Mid Band Mute", 0, 1, 1, 0 },     { "C_f", "Mid Band Solo", 0, 1, 1, 0 },
        { "C_g", "Mid Band Bypass", 0, 1, 1, 0 },   { "C_h", "Mid Band Gain", 0, 1, 0, 0.5f },
        { "C_i", "Lo Band Mute", 0, 1, 1, 0 },      { "C_j", "Lo Band Solo", 0, 1, 1, 0 },
        { "C_k", "Lo Band Bypass", 0, 1, 1, 0 },    { "C_l", "Lo Band Gain", 0, 1, 0, 0.5f },
        { "Z_i", "In Gain", -60, 6, 0.125f, 0 },    { "Z_j", "Out Gain", -60, 6, 0.125f, 0 },
        { "A_a", "Macro1", 0, 1, 0, 0 },            { "A_b", "Macro2", 0, 1, 0, 0 },
        { "A_c", "Macro3", 0, 1, 0, 0 },            { "A_d", "Macro4", 0, 1, 0, 0 },
        { "A_e", "Macro5", 0, 1, 0, 0 },            { "A_f", "Macro6", 0, 1, 0, 0 },
        { "A_g", "Macro7", 0, 1, 0, 0 },            { "A_h", "Macro8", 0, 1, 0, 0 },
        { "C_m", "Hi Band Mix", 0, 1, 0, 1 },       { "C_n", "Mid Band Mix", 0, 1, 0, 1 },
        { "C_o", "Lo Band Mix", 0, 1, 0, 1 },       { "Z_p", "Master Mix", 0, 1, 0, 1 },
        { "Z_q", "Master Power", 0, 1, 1, 1 },
    };
    // Asserting the count first stops the test before the loop, so a profile of a different size
    // fails here rather than indexing past either table.
    ASSERT_EQ ((int) std::size (rows), ZiZEDEV3_PrmProf::numParams);
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        SCOPED_TRACE (rows[i].id);
        EXPECT_EQ (prof.IDs[i], rows[i].id);
        EXPECT_EQ (prof.names[i], rows[i].name);
        EXPECT_EQ (prof.ranges[i].start, rows[i].start);
        EXPECT_EQ (prof.ranges[i].end, rows[i].end);
        EXPECT_EQ (prof.ranges[i].interval, rows[i].step);
        // A skew of 1 keeps every range linear between start and end.
        EXPECT_EQ (prof.ranges[i].skew, 1.0f);
        EXPECT_EQ (prof.defaults[i], rows[i].def);
        EXPECT_TRUE (prof.labels[i].isEmpty());
    }
    // The vector comparison is order-sensitive, so this list must match the profile's order
    // exactly, not just its contents. It names the selectors and routings (0, 4, 5), the stepped
    // gains (18, 19), every mute, solo and bypass, and Master Power (32).
    EXPECT_EQ (prof.discreteIndexes, (std::vector<int> { 0, 4, 5, 18, 19, 6, 7, 8, 10, 11, 12, 14, 15, 16, 32 }));
    EXPECT_TRUE (prof.nonAutomatableIndexes.empty());
}

TEST (VoParamBaseTest, ProcessorPublishesParametersAndUndoState)
{
    AudioPluginAudioProcessor p;
    // One id per profile row: 33, the same count as the table above.
    ASSERT_EQ (p.idList.size(), 33);

    float v = -1.0f;
    // Index 1 is Z_d, whose default in the table is 0.3333.
    p.getValueFromValueTree (v, 1);
    EXPECT_FLOAT_EQ (v, 0.3333f);
    p.getValueFromValueTree (v, 99); // out of range: untouched
    EXPECT_FLOAT_EQ (v, 0.3333f);

    auto* gain = p.apvts.getParameter ("Z_i");
    ASSERT_NE (gain, nullptr);
    // The range -60 to 6 in steps of 0.125 has 66 / 0.125 = 528 intervals, hence 529 steps.
    EXPECT_EQ (gain->getNumSteps(), 529);
    EXPECT_TRUE (gain->isDiscrete());

    // No undoable change has been made yet. The test calls updateUndoRedoValues before each read
    // of canUndo or canRedo.
    p.updateUndoRedoValues();
    EXPECT_FALSE ((bool) p.canUndo.getValue());

    p.undoManager.beginNewTransaction();
    // Setting a property through the undo manager inside a new transaction records one undoable
    // action; undoing it then leaves one redoable action.
    p.apvts.state.setProperty ("probe", 1, &p.undoManager);
    p.updateUndoRedoValues();
    EXPECT_TRUE ((bool) p.canUndo.getValue());
    EXPECT_FALSE ((bool) p.canRedo.getValue());
    p.undoManager.undo();
    p.updateUndoRedoValues();
    EXPECT_TRUE ((bool) p.canRedo.getValue());
}
