/*
 * Checks the shared lookup data against fixed expected values: the SharedTable curves through a
 * test fixture that holds a SharedTablesHandle, the Scurve shapes, the WaveTables shapes, the
 * SharedFuncs logarithmic maps, and the sharing of one table set between handles. Each lookup is
 * checked at chosen points of its input range. Separate cases feed out-of-range, infinite and NaN
 * inputs and out-of-range curve or shape numbers. These must land on the ends of a table, or at
 * the input 0, and never give a non-finite value.
 */
#include "engine/Scurve.h"
#include "engine/SharedFuncs.h"
#include "engine/SharedTable.h"
#include "engine/SharedTablesHandle.h"
#include "engine/WaveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The hostile inputs for the clamping cases below.
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
constexpr float infF = std::numeric_limits<float>::infinity();

// Relative tolerance with an absolute floor, for values that span 1e-4 to 2e4.
void expectNear (float actual, double expected, const char* what, int index, float x)
{
    // The floor decides for small values, the relative part for large ones. Expected 20000 allows
    // 0.4, while expected 0.01 would allow only 2e-7 and is raised to 1e-5.
    const double tol = std::max (1e-5, std::abs (expected) * 2e-5);
    EXPECT_NEAR (actual, expected, tol) << what << " " << index << " at " << x;
}

// Each test gets a fresh handle. `st` is initialised from `handle`, so `handle` must stay declared
// first. Members are built in declaration order, and swapping them would bind `st` to an
// unconstructed handle.
class SharedTableTest : public ::testing::Test
{
protected:
    SharedTablesHandle handle;
    const SharedTable& st = handle.table();
};
} // namespace

// Every curve at the ends of its input range and at its centre. The centre lies between
// points 63 and 64, so the lookup returns their mean rather than the curve's own value.
TEST_F (SharedTableTest, CurvesAtEndsAndCentre)
{
    // The expected outputs per curve index at the lowest input, the centre input and the input 1.
    struct Row { int index; double atLow, atCentre, atHigh; };
    const Row rows[] = {
        { 0, 0.01, 1.101419, 20 },          { 1, 0.01, 0.5554365, 10 },      { 2, 0.01, 3.503742, 64 },
        { 3, 0.0001, 0.01971433, 0.5 },     { 4, 0.0001, 0.1366305, 1 },     { 5, 0.005, 0.04404032, 1 },
        { 6, 0.01, 0.2478648, 1 },          { 7, 1, 0.5, 0 },                { 8, 1, 0.1374425, 0 },
        { 9, 1, 0.8625575, 0 },             { 10, 0, 0.5, 1 },               { 11, 0, 0.1374425, 1 },
        { 12, 0, 0.8625575, 1 },            { 13, 0, 0.5, 1 },               { 14, 0, 0.7071013, 1 },
        { 15, 1.333333, 0.6777733, 1.333333 }, { 16, 0, 0.2871874, 1 },      { 17, 0, 0.5, 1 },
        { 18, 0, 0.05459825, 1 },           { 19, 0, 0.18276, 0.9989599 },   { 20, 0.005, 0.1137163, 0.38 },
        { 21, -1, 0, 1 },                   { 22, -1, 0, 1 },                { 23, 0, 0.233275, 1 },
        { 24, 0.1, 0.6445279, 5 },          { 25, 20, 141.4381, 1000 },      { 26, 20, 154.9395, 1200 },
        { 27, 20, 126.5044, 800 },          { 28, 20, 173.2301, 1500 },      { 29, 20, 161.2669, 1300 },
        { 30, 20, 316.3025, 5000 },         { 31, 500, 3240.721, 21000 },    { 32, 500, 3162.611, 20000 },
        { 33, 800, 4000.321, 20000 },       { 34, 1000, 4472.447, 20000 },   { 35, 100, 1449.459, 21000 },
        { 36, 300, 2449.825, 20000 },       { 37, 50, 1000.278, 20000 },     { 38, 50, 774.777, 12000 },
        { 39, 50, 158.1204, 500 },
    };
    // Ties the row count to the number of curves, so a new curve fails to compile until it gets a
    // row here.
    static_assert (std::size (rows) == SharedTable::numCurves);

    for (const auto& r : rows)
    {
        // These three curves take input from -1 to 1, so their low end is -1 and their centre is
        // 0.
        const bool bipolar = r.index == 13 || r.index == 21 || r.index == 22;
        const float lo = bipolar ? -1.0f : 0.0f;
        const float mid = bipolar ? 0.0f : 0.5f;
        expectNear (st.processSample (r.index, lo), r.atLow, "table", r.index, lo);
        expectNear (st.processSample (r.index, mid), r.atCentre, "table", r.index, mid);
        expectNear (st.processSample (r.index, 1.0f), r.atHigh, "table", r.index, 1.0f);
    }
}

TEST_F (SharedTableTest, NamedCurvesSelectTheirTables)
{
    // The named constants pick indices 0, 25 and 39 of the table array itself, not copies.
    EXPECT_EQ (&st.table (SharedTable::rate20Hz), &st.tables[0]);
    EXPECT_EQ (&st.table (SharedTable::hz20to1000), &st.tables[25]);
    EXPECT_EQ (&st.table (SharedTable::hz50to500), &st.tables[39]);
    // The table curve and the function it samples agree at the top of the range.
    EXPECT_NEAR (st.processSample (SharedTable::logLin20, 1.0f), SharedFuncs::getLogScaledLin (1.0f), 1e-6);
}

// Inputs clamp to the table's range, and NaN reads as input 0. That is the low end of a unipolar
// curve (25 gives 20) and the centre of a bipolar one (13 gives 0.5). Indices clamp to 0..39.
TEST_F (SharedTableTest, AnyInputStaysInsideTheTable)
{
    struct Case { int index; float x; float expected; };
    const Case cases[] = {
        { 25, 1.5f, 1000.0f }, { 25, -0.2f, 20.0f }, { 25, infF, 1000.0f }, { 25, -infF, 20.0f },
        { 25, qnan, 20.0f },    { 0, qnan, 0.01f },    { 21, qnan, 0.0f },     { 13, qnan, 0.5f },
        { 13, -3.0f, 0.0f },   { 7, 2.0f, 0.0f },    { 7, 1.0000001f, 0.0f },
        { -4, 1.0f, 20.0f },   // index below 0 reads table 0
        { 57, 0.0f, 50.0f },   // index above 39 reads table 39
    };
    for (const auto& c : cases)
    {
        const float y = st.processSample (c.index, c.x);
        // A finite result is required for every case, including NaN and infinite inputs.
        EXPECT_TRUE (std::isfinite (y));
        EXPECT_NEAR (y, c.expected, std::abs (c.expected) * 1e-5f + 1e-6f) << c.index << " at " << c.x;
    }
}

TEST_F (SharedTableTest, VShapeHoldsTheVNotTheCentreSpike)
{
    // The value at 0.5 matches the centre row of curve 15. Because the lookup averages points 63
    // and 64, both neighbours must stay below 0.7 rather than rising to a spike.
    EXPECT_NEAR (st.processSample (SharedTable::vShape, 0.5f), 0.6777733f, 1e-5f);
    EXPECT_LT (st.table (SharedTable::vShape).point (63), 0.7f);
    EXPECT_LT (st.table (SharedTable::vShape).point (64), 0.7f);
}

TEST_F (SharedTableTest, NoteNames)
{
    struct Case { int note; const char* name; };
    // Twelve notes per octave, with note 24 as C0 and octaves below zero prefixed by a minus sign.
    // So 0 is -C2 and 60 is C3. Notes outside 0..127 clamp to -C2 and G8.
    const Case cases[] = {
        { 0, "-C2" }, { 11, "-B2" }, { 12, "-C1" }, { 13, "-C#1" }, { 24, "C0" }, { 60, "C3" },
        { 69, "A3" }, { 70, "A#3" }, { 127, "G8" }, { -5, "-C2" }, { 300, "G8" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (st.noteName (c.note), juce::String (c.name)) << c.note;
    // The precomputed name array gives the same text as the lookup.
    EXPECT_EQ (st.noteNames[69], juce::String ("A3"));
}

TEST (ScurveTest, CurvesAtEndsCentreAndQuarter)
{
    struct Row { int index; double atCentre, atQuarter; };
    // Every shape runs from 0 at input 0 to 1 at input 1, checked at both ends in the loop. The
    // rows give the quarter and centre values.
    const Row rows[] = {
        { Scurve::smooth23, 0.4061349, 0.1031064 }, { Scurve::cube, 0.1250233, 0.01563367 },
        { Scurve::fourth, 0.06252325, 0.003910564 }, { Scurve::smooth16, 0.6106918, 0.2546696 },
        { Scurve::smooth32, 0.2546935, 0.03296625 }, { Scurve::exp256, 0.05883848, 0.01176749 },
    };
    Scurve s;
    for (const auto& r : rows)
    {
        expectNear (s.processSample (r.index, 0.0f), 0.0, "scurve", r.index, 0.0f);
        expectNear (s.processSample (r.index, 0.25f), r.atQuarter, "scurve", r.index, 0.25f);
        expectNear (s.processSample (r.index, 0.5f), r.atCentre, "scurve", r.index, 0.5f);
        expectNear (s.processSample (r.index, 1.0f), 1.0, "scurve", r.index, 1.0f);
    }
    // The double version matches the float centre to within 1e-12, and NaN input gives exactly 0.
    EXPECT_NEAR (s.smooth23Double.processSample (0.5), 0.4061348850773301, 1e-12);
    EXPECT_EQ (s.smooth23Double.processSample (std::numeric_limits<double>::quiet_NaN()), 0.0);
    // An index past the end reads the last table, exp256.
    EXPECT_EQ (&s.table (99), &s.tables[Scurve::exp256]);
}

TEST (WaveTablesTest, ShapesAtChosenPhases)
{
    struct Case { int shape; float phase; float expected; };
    // Expected values per shape at chosen phases. Shape numbers start at 1 and clamp to 1..40.
    const Case cases[] = {
        { 1, 0.0f, 0.0f },         { 1, 0.5f, 0.999798f },    { 1, 1.0f, 0.0f },        { 1, 0.25f, 0.420038f },
        { 3, 0.25f, 0.499697f },   { 3, 0.75f, 0.999395f },   { 5, 0.25f, 0.5f },       { 5, 0.5f, 0.992126f },
        { 5, 0.75f, 0.5f },        { 8, 0.125f, 0.5f },       { 8, 0.625f, 0.25f },     { 9, 0.5f, 0.999541f },
        { 9, 0.25f, 0.125171f },   { 11, 0.25f, 0.499313f },  { 11, 0.75f, 0.998625f }, { 13, 0.3f, 0.3f },
        { 14, 0.3f, 0.7f },        { 15, 0.2f, 0.371428f },   { 15, 0.5f, 0.5f },       { 15, 0.9f, 0.814286f },
        { 16, 0.2f, 0.628572f },   { 17, 0.25f, 0.0f },       { 17, 0.5f, 0.5f },       { 17, 0.75f, 1.0f },
        { 19, 0.5f, 0.5f },        { 19, 0.1f, 0.0f },        { 19, 0.9f, 1.0f },       { 21, 0.3f, 0.333333f },
        { 21, 0.6f, 0.666666f },   { 22, 0.3f, 0.666666f },   { 22, 0.6f, 0.333333f },  { 24, 0.5f, 0.499998f },
        { 25, 0.25f, 0.499885f },  { 25, 0.75f, 0.999771f },  { 27, 0.25f, 0.999771f }, { 31, 0.25f, 0.499606f },
        { 31, 0.75f, 0.999211f },  { 33, 0.25f, 0.499313f },  { 36, 0.785f, 0.999934f }, { 36, 1.0f, 0.79385f },
        { 38, 0.41f, 0.999939f },  { 38, 1.0f, 0.0228143f },  { 39, 0.292f, 0.999863f }, { 39, 1.0f, 0.000165706f },
        { 40, 0.7f, 0.7f },
        { 0, 0.5f, 0.999798f },    // shape numbers below 1 read shape 1
        { 41, 0.7f, 0.7f },        // above 40 read shape 40
    };
    WaveTables w;
    for (const auto& c : cases)
        EXPECT_NEAR (w.processSample (c.shape, c.phase), c.expected, 2e-5f) << "shape " << c.shape << " at " << c.phase;
}

TEST (WaveTablesTest, EveryShapeIsUnipolarForAnyPhase)
{
    WaveTables w;
    const float phases[] = { qnan, -infF, -0.5f, 0.0f, 0.123f, 0.5f, 0.777f, 1.0f, 1.5f, infF };
    // Shapes are numbered from 1 up to and including numShapes. Any phase, even NaN or infinite,
    // must give a value in 0..1.
    for (int n = 1; n <= WaveTables::numShapes; ++n)
        for (float p : phases)
        {
            const float y = w.processSample (n, p);
            EXPECT_TRUE (y >= 0.0f && y <= 1.0f) << "shape " << n << " at " << p << " gave " << y;
        }
}

TEST (SharedFuncsTest, LogarithmicMaps)
{
    struct Case { float x, lo, hi; double expected; };
    // The cutoff is lo x (hi / lo)^x, with x clamped to 0..1 and NaN reading as 0. For example, 20
    // x 1000^0.5 = 632.4555 and 50 x 240^0.5 = 774.5967. For the 0..100 case the lower bound reads
    // as 1 Hz, giving 100^0.5 = 10.
    const Case cutoffs[] = {
        { 0.5f, 20, 20000, 632.4555 }, { 0.0f, 20, 20000, 20 },   { 1.0f, 20, 20000, 20000 },
        { 0.5f, 50, 12000, 774.5967 }, { 1.5f, 20, 20000, 20000 }, { -1.0f, 20, 20000, 20 },
        { qnan, 20, 20000, 20 },        { 0.5f, 0, 100, 10 },       // bounds that are not positive read 1 Hz
    };
    for (const auto& c : cutoffs)
        EXPECT_NEAR (SharedFuncs::getLogScaledFilterCutoff (c.x, c.lo, c.hi), c.expected, c.expected * 1e-6)
            << c.x << " " << c.lo << ".." << c.hi;

    struct LinCase { float x; double expected; };
    // The linear log curve runs from 0 to 0.9989599, clamps outside 0..1, and reads NaN as 0.
    const LinCase lins[] = { { 0.0f, 0.0 }, { 0.5f, 0.1827436 }, { 1.0f, 0.9989599 }, { 2.0f, 0.9989599 },
                             { -1.0f, 0.0 }, { qnan, 0.0 } };
    for (const auto& c : lins)
        EXPECT_NEAR (SharedFuncs::getLogScaledLin (c.x), c.expected, 1e-6) << c.x;

    // The same curve kept in double: the float one is it rounded; the clamps are the same.
    for (const float x : { 0.0f, 0.2f, 0.5f, 0.98f, 1.0f, 2.0f, -1.0f, qnan })
        EXPECT_EQ ((float) SharedFuncs::getLogScaledLinDouble ((double) x), SharedFuncs::getLogScaledLin (x)) << x;
    EXPECT_NEAR (SharedFuncs::getLogScaledLinDouble (0.98), 0.93797535833, 1e-11) << "the [4/4] Pade exponential, not e^x";
}

TEST (SharedTablesHandleTest, HandlesShareOneSetThatLivesWithTheLastHandle)
{
    // The first handle is heap-held so that it outlives the second, scoped handle.
    auto first = std::make_unique<SharedTablesHandle>();
    const SharedTable* table = &first->table();
    const WaveTables* waves = &first->waves();
    {
        SharedTablesHandle second;
        // A second handle returns the very same table, scurve and wave objects as the first, not a
        // new set.
        EXPECT_EQ (&second.table(), table);
        EXPECT_EQ (&second.scurve(), &first->scurve());
        EXPECT_EQ (&second.waves(), waves);
    }
    // Still alive after the second handle went away.
    EXPECT_NEAR (first->table().processSample (SharedTable::rate20Hz, 1.0f), 20.0f, 1e-4f);
    // Shape 17 at phase 0.75 gives 1, as in the wave table test. This shows the set is still
    // usable once only the first handle is left.
    EXPECT_NEAR (first->waves().processSample (17, 0.75f), 1.0f, 1e-6f);
}
