#include "DataModelTestSupport.h"
#include "ShaperPointChecks.h"

#include "modulation/ModShaperHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
using Point = vo::ShaperPoint;
using Points = std::vector<Point>;

using vo::test::describe;

class ShaperFormatTest : public ::testing::Test, protected vo::test::BoundHub
{
protected:
    ShaperFormatTest()
    {
        unit = juce::ValueTree ("M19100");
        tree.appendChild (unit, nullptr);
        ModShaperHandler::checkEditorTree ("edtrvt", unit);
        editor = unit.getChildWithName ("edtrvt");
    }

    void store (std::initializer_list<std::pair<const char*, const char*>> props)
    {
        for (const auto& [name, text] : props)
            editor.setProperty (name, text, nullptr);
    }

    Points recall()
    {
        Points points;
        ModShaperHandler::recallStateFromVt (editor, points, &undoManager);
        return points;
    }

    juce::String text (const char* name) const { return editor.getProperty (name).toString(); }

    juce::ValueTree unit, editor;
};
} // namespace

TEST_F (ShaperFormatTest, CheckEditorTreeAddsTheChildOnce)
{
    ASSERT_TRUE (editor.isValid());
    ModShaperHandler::checkEditorTree ("edtrvt", unit);
    EXPECT_EQ (unit.getNumChildren(), 1);
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (ShaperFormatTest, GetPointValsReadsThreeNumbers)
{
    struct Case { const char* text; Point expected; };
    const Case cases[] = {
        { "0.5,1.,0.", { 0.5f, 1.0f, 0.0f } },
        { "0.25,0.333333,-0.9", { 0.25f, 0.333333f, -0.9f } },
        { "-1.,-1.,-1.", { -1.0f, -1.0f, -1.0f } },
        { " 0.1, 0.2 ,0.3", { 0.1f, 0.2f, 0.3f } },
        { "1e-2,2.5e-1,5E-1", { 0.01f, 0.25f, 0.5f } },
        { "abc,0.5,x", { 0.0f, 0.5f, 0.0f } },   // no number reads 0
        { "0.1,0.2,0.3,0.4,0.5", { 0.1f, 0.2f, 0.3f } }, // fields after the third are ignored
        { "0.7", { 0.7f, 0.0f, 0.0f } },          // missing fields read 0
        { "0.7,", { 0.7f, 0.0f, 0.0f } },
        { "", { 0.0f, 0.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        Point p { 9.0f, 9.0f, 9.0f };
        ModShaperHandler::getPointVals (p, c.text);
        EXPECT_FLOAT_EQ (p.x, c.expected.x) << c.text;
        EXPECT_FLOAT_EQ (p.y, c.expected.y) << c.text;
        EXPECT_FLOAT_EQ (p.curve, c.expected.curve) << c.text;
    }
}

// A new shaper's editor tree gets the default triangle: "0.,0.,0.", "0.5,1.,0." and the
// end marker.
TEST_F (ShaperFormatTest, EmptyTreeGetsTheDefaultShape)
{
    const auto points = recall();
    EXPECT_TRUE ((points == Points { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f } })) << describe (points);
    EXPECT_EQ (text ("S1"), "0.,0.,0.");
    EXPECT_EQ (text ("S2"), "0.5,1.,0.");
    EXPECT_EQ (text ("S3"), "-1.,-1.,-1.");
}

// One point is not a shape: the read rewrites the default through the undo manager.
TEST_F (ShaperFormatTest, SinglePointIsReplacedByTheDefaultUndoably)
{
    store ({ { "S1", "0,0.5,0" }, { "S2", "-1.,-1.,-1." } });
    undoManager.beginNewTransaction();
    const auto points = recall();
    EXPECT_EQ (points.size(), 2u);
    EXPECT_EQ (text ("S1"), "0.,0.,0.");

    undoManager.undo();
    EXPECT_EQ (text ("S1"), "0,0.5,0");
    EXPECT_EQ (text ("S2"), "-1.,-1.,-1.");
    EXPECT_FALSE (editor.hasProperty ("S3"));
}

// Empty points are skipped; the list ends at the end marker, stale points after it stay
// unread.
TEST_F (ShaperFormatTest, ReadSkipsEmptyPointsAndStopsAtTheMarker)
{
    store ({ { "S1", "0,0,0" }, { "S2", "" }, { "S3", "0.5,1,0" }, { "S4", "-1.,-1.,-1." }, { "S5", "0.7,0.2,0" },
             { "S6", "0.9,0.9,0" }, { "Z", "1" } });
    const auto points = recall();
    EXPECT_TRUE ((points == Points { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f } })) << describe (points);
    EXPECT_EQ (text ("S5"), "0.7,0.2,0") << "stale points are left alone";

    std::vector<Point> buffer (4);
    EXPECT_EQ (ModShaperHandler::readPoints (editor, buffer.data(), 1), 1) << "the reader never writes past its room";
    EXPECT_EQ (ModShaperHandler::readPoints (juce::ValueTree(), buffer.data(), 4), 0);
}

// Texts are the framework's number-to-text conversion: six significant digits, no trailing
// zeros; writing and reading back gives the same points.
TEST_F (ShaperFormatTest, WrittenPointsReadBack)
{
    EXPECT_EQ (ModShaperHandler::pointText ({ 0.25f, 1.0f, 0.0f }), "0.25,1,0");
    EXPECT_EQ (ModShaperHandler::pointText ({ 1.0f / 3.0f, 0.5f, -0.5f }), "0.333333,0.5,-0.5");

    const Points points = { { 0.0f, 0.125f, 0.5f }, { 0.25f, 1.0f, -1.0f }, { 0.5f, 0.5f, 0.0f }, { 0.75f, 0.0625f, 0.25f } };
    store ({ { "S5", "0.9,0.9,0" }, { "S6", "0.95,0.1,0" } }); // an older, longer list
    ModShaperHandler::writePoints (editor, points.data(), (int) points.size(), &undoManager);
    EXPECT_EQ (text ("S5"), "-1.,-1.,-1.");
    EXPECT_TRUE (recall() == points);
}

// A stored point is rewritten only when it reads as other numbers: the default shape's
// literal texts stay, so writing an unchanged list back adds nothing to the undo history.
TEST_F (ShaperFormatTest, WritingTheSameNumbersKeepsTheStoredTexts)
{
    store ({ { "S1", "0.,0.,0." }, { "S2", "0.5,1.,0." }, { "S3", "-1.,-1.,-1." } });
    const Points same = { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f } };
    ModShaperHandler::writePoints (editor, same.data(), (int) same.size(), &undoManager);
    EXPECT_EQ (text ("S1"), "0.,0.,0.");
    EXPECT_EQ (text ("S2"), "0.5,1.,0.");
    EXPECT_FALSE (undoManager.canUndo());

    const Points bent = { { 0.0f, 0.0f, 1.0f }, { 0.5f, 1.0f, 0.0f } };
    ModShaperHandler::writePoints (editor, bent.data(), (int) bent.size(), &undoManager);
    EXPECT_EQ (text ("S1"), "0,0,1");
    EXPECT_EQ (text ("S2"), "0.5,1.,0.");
    EXPECT_EQ (text ("S3"), "-1.,-1.,-1.");
    ASSERT_TRUE (undoManager.undo());
    EXPECT_EQ (text ("S1"), "0.,0.,0.");
}

// The hand-off: the list goes into shaperPointMap (a first x below 0.006 at 0, the tree
// keeps its text), then "Z" alternates 1, 0, 1 outside the undo history.
TEST_F (ShaperFormatTest, HandOverStoresTheListThenTogglesZ)
{
    store ({ { "S1", "0.004,0,0" }, { "S2", "0.5,1,0" }, { "S3", "-1.,-1.,-1." } });
    const auto points = recall();

    for (int expectedZ : { 1, 0, 1 })
    {
        ModShaperHandler::handOver (*hub, 19100, editor, points.data(), (int) points.size());
        EXPECT_EQ ((int) editor.getProperty ("Z"), expectedZ);
    }
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (text ("S1"), "0.004,0,0");

    std::vector<Point> stored ((size_t) ModShaperHandler::maxPoints);
    const int n = hub->shaperPointMap.find (19100)->read (stored.data());
    stored.resize ((size_t) n);
    EXPECT_TRUE ((stored == Points { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f } })) << describe (stored);
}

TEST (ShaperSanitise, LimitsSortsAndRejectsNonFiniteLists)
{
    Points p = { { 0.5f, 2.0f, 3.0f }, { 0.003f, -1.0f, -7.0f }, { 0.5f, 0.25f, 0.0f }, { 1.5f, 0.5f, 0.1f } };
    ASSERT_EQ (ModShaperHandler::sanitise (p.data(), (int) p.size()), 4);
    EXPECT_TRUE ((p == Points { { 0.0f, 0.0f, -1.0f }, { 0.5f, 1.0f, 1.0f }, { 0.5f, 0.25f, 0.0f }, { 1.0f, 0.5f, 0.1f } }))
        << describe (p) << ": points of equal x keep their order";

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const Point bad : { Point { nan, 0, 0 }, Point { 0, inf, 0 }, Point { 0, 0, -inf } })
    {
        Points q = { { 0.0f, 0.0f, 0.0f }, bad };
        EXPECT_EQ (ModShaperHandler::sanitise (q.data(), 2), 0);
    }
    EXPECT_EQ (ModShaperHandler::sanitise (nullptr, 3), 0);
    Points many (300, Point { 0.5f, 0.5f, 0.0f });
    EXPECT_EQ (ModShaperHandler::sanitise (many.data(), (int) many.size()), ModShaperHandler::maxPoints);
}

//==============================================================================
namespace
{
enum class Kind { steps, peaks, plateaus };

// Which generator wrote a random shape: plateaus come as pairs sharing a level, each pair
// starting where the previous one ended (2N - 1 points); peaks start at (0, 0, 0) and
// return to 0 after every peak but the last (2N points); steps have one point per cell.
Kind kindOf (const Points& p)
{
    const size_t n = p.size();
    bool plateau = n % 2 == 1 && n >= 7;
    for (size_t i = 0; plateau && i + 1 < n; i += 2)
        plateau = p[i].y == p[i + 1].y && p[i].curve == 0.0f && (i + 2 >= n || p[i + 1].x == p[i + 2].x);
    if (plateau)
        return Kind::plateaus;

    bool peaks = n % 2 == 0 && p[0].x == 0.0f && p[0].y == 0.0f && p[0].curve == 0.0f;
    for (size_t i = 2; peaks && i < n; i += 2)
        peaks = p[i].y == 0.0f;
    return peaks ? Kind::peaks : Kind::steps;
}
} // namespace

// Random shapes: ascending x from 0 within the cycle, levels in 0..1, curves within 0.9;
// each generator keeps its own rules, and one undo restores the previous shape exactly.
TEST_F (ShaperFormatTest, RandomShapesFollowTheirRules)
{
    ModShaperHandler handler;
    std::set<Kind> seen;

    for (int run = 0; run < 150; ++run)
    {
        const auto before = recall();
        handler.randomize (editor, &undoManager);
        const auto p = recall();
        const auto where = describe (p);

        ASSERT_GE (p.size(), 4u) << where;
        EXPECT_EQ (p.front().x, 0.0f) << where;
        for (size_t i = 0; i < p.size(); ++i)
        {
            ASSERT_TRUE (p[i].x >= 0.0f && p[i].x <= 1.0f && p[i].y >= 0.0f && p[i].y <= 1.0f) << where;
            ASSERT_LE (std::abs (p[i].curve), 0.9f) << where;
            if (i > 0)
            {
                ASSERT_GE (p[i].x, p[i - 1].x) << where;
            }
        }
        EXPECT_EQ (text (("S" + juce::String ((int) p.size() + 1)).toRawUTF8()), "-1.,-1.,-1.");

        const auto kind = kindOf (p);
        seen.insert (kind);
        if (kind == Kind::plateaus)
        {
            EXPECT_EQ (p.front().y, p.back().y) << "starts and ends at the base level: " << where;
            for (size_t i = 2; i < p.size(); i += 2)
                EXPECT_NE (p[i].y, p[i - 1].y) << "neighbouring plateaus differ: " << where;
            for (size_t i = 2; i + 1 < p.size(); i += 2)
                EXPECT_NE (p[i].y, p.front().y) << "inner plateaus differ from the base: " << where;
        }
        else if (kind == Kind::peaks)
        {
            EXPECT_GT (p.back().y, 0.0f) << "the last cell keeps its peak: " << where;
            EXPECT_LT (p.back().x, 1.0f + 1.0e-6f) << where;
        }
        else
        {
            for (size_t i = 1; i < p.size(); ++i)
                EXPECT_GT (p[i].x, p[i - 1].x) << "one step per cell: " << where;
        }

        undoManager.undo();
        EXPECT_TRUE (recall() == before) << "one undo restores the previous shape";
        handler.randomize (editor, &undoManager); // move on from a fresh shape
    }
    EXPECT_EQ (seen.size(), 3u) << "all three generators appear";
}

// Tests that drive the plug-in from outside fix the dice with VO_DICE_SEED: two handlers then
// throw the same shapes in turn, each throw another; a value that is no whole number of 1 to 18
// digits is not taken, and the throws are random as in use.
TEST (ShaperDice, AFixedSeedRepeatsTheThrows)
{
    const auto throws = []
    {
        ModShaperHandler handler;
        juce::ValueTree shape ("edtrvt");
        std::vector<juce::String> texts;
        for (int i = 0; i < 3; ++i)
        {
            handler.randomize (shape, nullptr);
            texts.push_back (shape.toXmlString());
        }
        return texts;
    };
    const struct
    {
        const char* value;
        bool fixed;
    } cases[] = { { "4711", true }, { "0", true }, { "123456789012345678", true }, { nullptr, false }, { "", false },
                  { "12x", false }, { "-5", false }, { " 7", false }, { "1234567890123456789", false } };

    const char* before = std::getenv ("VO_DICE_SEED");
    const std::string kept = before != nullptr ? before : "";
    for (const auto& c : cases)
    {
        if (c.value != nullptr)
            setenv ("VO_DICE_SEED", c.value, 1);
        else
            unsetenv ("VO_DICE_SEED");
        const auto first = throws(), second = throws();
        EXPECT_EQ (first == second, c.fixed) << (c.value != nullptr ? c.value : "(unset)");
        if (c.fixed)
        {
            EXPECT_TRUE (first[0] != first[1] && first[1] != first[2]) << c.value;
        }
    }
    if (before != nullptr)
        setenv ("VO_DICE_SEED", kept.c_str(), 1);
    else
        unsetenv ("VO_DICE_SEED");
}
