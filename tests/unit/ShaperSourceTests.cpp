#include "SourceEngineRig.h"

#include "modulation/CurveShaper.h"
#include "modulation/ModEngineMain.h"
#include "modulation/ModShaperHandler.h"
#include "modulation/VoShaperEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

//==============================================================================
// The segment curve: y0 + (e^(t g) - 1) / (e^g - 1) x (y1 - y0) with g from the bend,
// mirrored for negative bends.
TEST (CurveShaper, ValuesForSeveralBends)
{
    struct Case { float k; float at250, at500, at900; };
    const Case cases[] = {
        { 0.0f, 0.35f, 0.5f, 0.74f },
        { 0.0005f, 0.35f, 0.5f, 0.74f }, // below 0.001: straight
        { 0.1f, 0.3172733f, 0.4541002f, 0.7220336f },
        { 0.5f, 0.2389936f, 0.3178605f, 0.643316f },
        { 1.0f, 0.2f, 0.2f, 0.2037962f }, // g = 50.63: flat, then a steep end
        { -0.5f, 0.5226261f, 0.6821395f, 0.7875899f },
        { -1.0f, 0.7999981f, 0.8f, 0.8f },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (CurveShaper::process (250.0f, 0.0f, 0.2f, 1000.0f, 0.8f, c.k), c.at250, 1.0e-6f) << "bend " << c.k;
        EXPECT_NEAR (CurveShaper::process (500.0f, 0.0f, 0.2f, 1000.0f, 0.8f, c.k), c.at500, 1.0e-6f) << "bend " << c.k;
        EXPECT_NEAR (CurveShaper::process (900.0f, 0.0f, 0.2f, 1000.0f, 0.8f, c.k), c.at900, 1.0e-6f) << "bend " << c.k;
        EXPECT_NEAR (CurveShaper::process (0.0f, 0.0f, 0.2f, 1000.0f, 0.8f, c.k), 0.2f, 1.0e-6f) << "starts at y0";
        EXPECT_NEAR (CurveShaper::process (1000.0f, 0.0f, 0.2f, 1000.0f, 0.8f, c.k), 0.8f, 1.0e-6f) << "ends at y1";
    }
}

TEST (CurveShaper, NegativeBendMirrorsThePositiveOne)
{
    for (float k : { 0.05f, 0.3f, 0.8f })
        for (float x : { 10.0f, 120.0f, 333.0f, 480.0f })
        {
            const float up = CurveShaper::process (x, 0.0f, 0.1f, 500.0f, 0.7f, k);
            const float mirrored = CurveShaper::process (500.0f - x, 0.0f, 0.1f, 500.0f, 0.7f, -k);
            EXPECT_NEAR (mirrored, 0.8f - up, 1.0e-6f) << k << " at " << x;
        }
}

// Every bend, width and position gives a finite value inside the segment's range: bends are
// limited to -1..1, a segment is at least one unit wide and x is taken within it.
TEST (CurveShaper, StaysFiniteAndInsideTheSegment)
{
    EXPECT_NEAR (CurveShaper::process (100.4f, 100.0f, 0.3f, 100.4f, 0.9f, 0.0f), 0.54f, 1.0e-5f) << "width 1, not 0.4";
    EXPECT_EQ (CurveShaper::process (300.0f, 0.0f, 0.0f, 1000.0f, 1.0f, 5.0f), CurveShaper::process (300.0f, 0.0f, 0.0f, 1000.0f, 1.0f, 1.0f));

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float k : { -1.0e30f, -1.0f, -0.999f, -1.0e-30f, 0.0f, 0.001f, 1.0f, 1.05f, 1.0e30f, nan, inf, -inf })
        for (float x : { -1.0e9f, -1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 1.0e9f, nan })
        {
            const float y = CurveShaper::process (x, 0.0f, 0.25f, 1.0f, 0.75f, k);
            ASSERT_TRUE (y >= 0.25f && y <= 0.75f) << "bend " << k << " at " << x << " gives " << y;
        }
}

TEST (CurveShaper, MapCurveKeepsTheAnchorsAndShrinksSmallBends)
{
    struct Case { float v, mapped; };
    for (const auto c : { Case { 0.0f, 0.0f }, Case { 0.5f, 0.5f }, Case { 1.0f, 1.0f }, Case { -0.5f, -0.5f },
                          Case { -1.0f, -1.0f }, Case { 0.1f, 0.028f }, Case { -0.2f, -0.104f }, Case { 3.0f, 1.0f } })
        EXPECT_NEAR (CurveShaper::mapCurve (c.v), c.mapped, 1.0e-6f) << c.v;
    EXPECT_EQ (CurveShaper::mapCurve (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

//==============================================================================
namespace
{
constexpr int shaperId = 19100, rampId = 19101;
const char* const endMarker = "-1.,-1.,-1.";

using Texts = std::vector<std::string>;

float triangle (float p) { return p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p; }

class ShaperTest : public ::testing::Test, protected vo::test::SourceEngineRig<VoShaperEngine>
{
protected:
    // The editor tree of a source, holding the point texts S1, S2, ... as the editor saves them.
    juce::ValueTree storeShape (int id, const Texts& texts)
    {
        auto unit = vo::test::setSourceProps (tree, id, {});
        ModShaperHandler::checkEditorTree ("edtrvt", unit);
        auto editor = unit.getChildWithName ("edtrvt");
        editor.removeAllProperties (nullptr);
        for (size_t i = 0; i < texts.size(); ++i)
            editor.setProperty ("S" + juce::String ((int) i + 1), juce::String (texts[i]), nullptr);
        editor.setProperty ("Z", 1, nullptr);
        return editor;
    }

    // A shaper and a ramp reference (a shaper without a shape) with the same settings, both
    // settled at phase 0, so the reference's output is the shaper's phase.
    void buildPair (vo::test::Props props)
    {
        build (shaperId, props);
        ramp = make (rampId, props);
        settle();
        run (*ramp, 1);
        ramp->reset();
    }

    // Runs both for n samples in blocks of `block`; calls check (phase, shaped) per sample.
    void compare (int n, const std::function<void (float, float)>& check, int block = 512)
    {
        for (int done = 0; done < n; done += block)
        {
            run (block);
            run (*ramp, block);
            for (int i = 0; i < block; ++i)
                check (ramp->getOutBlock().getSample (0, i), out (i));
        }
    }

    // Largest difference from `shape` (of the phase) over one 10 Hz cycle.
    float deviationFrom (const std::function<float (float)>& shape)
    {
        float worst = 0.0f;
        compare (4800, [&] (float p, float y) { worst = std::max (worst, std::abs (y - shape (p))); });
        return worst;
    }

    static constexpr float tenHertz = 1.0f; // the Rate knob's top: 10 cycles per second
    std::unique_ptr<VoShaperEngine> ramp;
};
} // namespace

// The list (0, 0, 0), (0.5, 1, 0) is a triangle: 0 to 1 over the first half, back to 0 over
// the second; the last segment closes onto the first point's level.
TEST_F (ShaperTest, HandedOverTriangle)
{
    buildPair ({ { "d0", tenHertz } });
    EXPECT_LT (deviationFrom ([] (float p) { return p; }), 1.0e-6f) << "no list: the bare ramp";

    auto editor = storeShape (shaperId, {});
    const vo::ShaperPoint points[] = { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f } };
    ModShaperHandler::handOver (*hub, shaperId, editor, points, 2);
    EXPECT_LT (deviationFrom (triangle), 1.0e-5f);
}

// A project reopened without an editor: the source reads the saved points of its editor
// tree when it is built, so the shape plays from the first block.
TEST_F (ShaperTest, SavedShapePlaysWithoutAnEditor)
{
    storeShape (shaperId, { "0,0.2,0", "0.5,0.8,0", endMarker });
    buildPair ({ { "d0", tenHertz } });
    ASSERT_FALSE (hub->shaperPointMap.contains (shaperId)) << "no editor handed anything over";
    EXPECT_EQ (source->getNumPoints(), 2);
    EXPECT_LT (deviationFrom ([] (float p) { return 0.2f + 0.6f * triangle (p); }), 1.0e-5f);
}

// The same through the modulation engine: sources built from the rack order, and rebuilt
// after a state load, play the saved shapes of their trees.
TEST_F (ShaperTest, ModulationEnginePlaysTheSavedShapeAfterBuildAndReload)
{
    const vo::test::Props props = { { "d0", tenHertz } };
    vo::test::setSourceProps (tree, shaperId, props);
    vo::test::setSourceProps (tree, rampId, props);
    storeShape (shaperId, { "0,1,0", "0.25,0,0", "0.5,1,0", "0.75,0,0", endMarker }); // two triangles per cycle

    ModEngineMain engine (tree, data(), tables);
    engine.prepare ({ 48000.0, 512, 2 });
    const int ids[] = { shaperId, rampId };
    hub->modSrcData.modOrder.write (ids, 2);
    hub->modSrcData.modChainChanged = true;
    engine.updateModChain();

    auto check = [&] (const char* when) {
        engine.process (1);
        engine.reset();
        const auto& sources = engine.getSources();
        ASSERT_EQ (sources.size(), 2u);
        float worst = 0.0f;
        for (int b = 0; b < 10; ++b)
        {
            engine.process (480);
            for (int i = 0; i < 480; ++i)
            {
                const float p = sources[1]->getOutBlock().getSample (0, i);
                const float expected = 1.0f - triangle (std::fmod (2.0f * p, 1.0f));
                worst = std::max (worst, std::abs (sources[0]->getOutBlock().getSample (0, i) - expected));
            }
        }
        EXPECT_LT (worst, 2.0e-5f) << when;
    };

    check ("built from the order");
    hub->modSrcData.modReload = true;
    engine.updateModChain();
    check ("rebuilt after a reload");
}

// The editor's hand-off replaces the saved shape at the next block; a "Z" change without a
// stored list keeps what the source plays.
TEST_F (ShaperTest, EditorHandOffReplacesTheSavedShape)
{
    auto editor = storeShape (shaperId, { "0,0.2,0", "0.5,0.8,0", endMarker });
    buildPair ({ { "d0", tenHertz } });

    editor.setProperty ("Z", 0, nullptr);
    EXPECT_LT (deviationFrom ([] (float p) { return 0.2f + 0.6f * triangle (p); }), 1.0e-5f);

    const vo::ShaperPoint flat[] = { { 0.003f, 0.4f, 0.0f }, { 0.6f, 0.4f, 0.5f } };
    ModShaperHandler::handOver (*hub, shaperId, editor, flat, 2);
    EXPECT_LT (deviationFrom ([] (float) { return 0.4f; }), 1.0e-6f) << "two points at one level: a constant";
}

// A first point after x = 0 holds its level before it, which joins the closing segment.
TEST_F (ShaperTest, LevelBeforeALateFirstPointHolds)
{
    storeShape (shaperId, { "0.5,1,0", "0.75,0,0", endMarker });
    buildPair ({ { "d0", tenHertz } });
    EXPECT_LT (deviationFrom ([] (float p) {
                   if (p < 0.5f) return 1.0f;
                   if (p < 0.75f) return 1.0f - 4.0f * (p - 0.5f);
                   return 4.0f * (p - 0.75f);
               }),
               1.0e-5f);
}

TEST_F (ShaperTest, BendsCurveTheSegments)
{
    storeShape (shaperId, { "0,0,1", "0.5,1,-0.5", endMarker });
    buildPair ({ { "d0", tenHertz } });
    EXPECT_LT (deviationFrom ([] (float p) {
                   return p < 0.5f ? CurveShaper::process (1000.0f * p, 0.0f, 0.0f, 500.0f, 1.0f, 1.0f)
                                   : CurveShaper::process (1000.0f * p, 500.0f, 1.0f, 1000.0f, 0.0f, -0.5f);
               }),
               5.0e-5f) << "the reference phase carries the Level's 0.9999999; the k = 1 end is steep";
}

// Bipolar with Level 0.5 stays within -0.25..0.25; power off publishes 0 and the polarity.
TEST_F (ShaperTest, PolarityLevelAndPower)
{
    storeShape (shaperId, { "0,0,0", "0.5,1,0", endMarker });
    build (shaperId, { { "d0", tenHertz }, { "c", 1 }, { "g0", 0.5f } });
    settle();
    float lo = 1.0f, hi = -1.0f;
    for (int b = 0; b < 10; ++b)
    {
        run (480);
        for (int i = 0; i < 480; ++i)
        {
            lo = std::min (lo, out (i));
            hi = std::max (hi, out (i));
        }
    }
    EXPECT_NEAR (lo, -0.25f, 1.0e-3f);
    EXPECT_NEAR (hi, 0.25f, 1.0e-3f);
    EXPECT_EQ (polarity (shaperId), 1);

    set ("a", 0);
    set ("c", 0);
    run (64);
    EXPECT_EQ (bus(), 0.0f);
    EXPECT_EQ (polarity (shaperId), 0) << "published while off";
}

//==============================================================================
// Malformed saved shapes and hand-offs: whatever the texts hold, the output stays finite and
// inside its range; a list that is empty, has one point or holds a NaN or infinity plays the
// bare ramp.
TEST_F (ShaperTest, MalformedPointTextsNeverProduceNonFiniteOutput)
{
    struct Case { Texts texts; bool playsRamp; };
    const Case cases[] = {
        { { "nan,0.5,0", "0.5,1,0", endMarker }, true },
        { { "0,inf,0", "0.5,1,0", endMarker }, true },
        { { "0,0,nan", "0.5,1,0", endMarker }, true },
        { { "0,0,0", "inf,1,0", endMarker }, true },
        { { "0,0,0", "0.5,1,-inf", endMarker }, true },
        { { "-inf,0,0", "0.5,1,0", endMarker }, true },   // ends before the first point
        { { "0.3", endMarker }, true },                   // one point
        { { "", "", endMarker }, true },                  // none
        { {}, true },
        { { "0,0,1e30", "0.5,1,-1e30", endMarker }, false }, // bends limited to -1..1
        { { "0.5,1,0", "0,0,0", endMarker }, false },     // unsorted
        { { "0,-3,0", "0.5,9,0", endMarker }, false },    // levels limited to 0..1
        { { "0,0,0", "7,0.5,0", endMarker }, false },     // x limited to 0..1
        { { "abc,def,ghi", "0.5,1,0", endMarker }, false }, // no numbers: 0
        { { "0,0,0,9,9", "0.5,1,0,x", endMarker }, false }, // extra fields
        { { "0,0.5", "0.5", endMarker }, false },         // missing fields: 0
        { { "1e-45,1,1", "1e-40,0,-1", "0.5,1e-38,0.5", endMarker }, false }, // denormals
        { { "0,0,0", "0,1,1", "0,0.5,-1", endMarker }, false }, // vertical steps only
        { { "0,0,1", "0.0000001,1,1", "0.0000002,0,-1", endMarker }, false }, // narrower than 1/1000
        { { "0,1,0", "0.5,1,0", endMarker }, false },     // constant
        { { "0.9999999,0.3,1", "1,0.9,-1", endMarker }, false },
    };

    for (const auto& c : cases)
    {
        const auto where = ::testing::Message() << "texts " << ::testing::PrintToString (c.texts);

        // Saved in the tree, read when the source is built.
        storeShape (shaperId, c.texts);
        buildPair ({ { "d0", tenHertz } });
        const float fromRamp = deviationFrom ([] (float p) { return p; });
        if (c.playsRamp)
            EXPECT_LT (fromRamp, 1.0e-6f) << where;
        else
            EXPECT_GT (fromRamp, 1.0e-3f) << where;

        // Handed over by an editor, with every stage that could spread a bad value on.
        std::vector<vo::ShaperPoint> parsed;
        for (const auto& t : c.texts)
        {
            vo::ShaperPoint p;
            ModShaperHandler::getPointVals (p, t);
            parsed.push_back (p);
        }
        constexpr int editedId = 19102;
        auto editor = storeShape (editedId, {});
        build (editedId, { { "d0", 0.8f }, { "c", 1 }, { "e0", 1.0f }, { "f0", 0.3f }, { "g0", 1.0f } });
        ModShaperHandler::handOver (*hub, editedId, editor, parsed.data(), (int) parsed.size());
        for (int b = 0; b < 20; ++b)
        {
            run (500);
            for (int i = 0; i < 500; ++i)
                ASSERT_TRUE (std::isfinite (out (i)) && out (i) >= -0.5f && out (i) <= 0.5f) << where << " sample " << i;
        }
        ASSERT_TRUE (std::isfinite (bus()));
    }
}

// At most 256 points are played; any finite values are safe.
TEST_F (ShaperTest, LongRandomListsStaySafe)
{
    juce::Random random (99);
    std::vector<vo::ShaperPoint> points (400);
    for (auto& p : points)
        p = { (random.nextFloat() - 0.3f) * 3.0f, (random.nextFloat() - 0.5f) * 1.0e6f, (random.nextFloat() - 0.5f) * 40.0f };

    auto editor = storeShape (shaperId, {});
    build (shaperId, { { "d0", 1.0f } });
    ModShaperHandler::handOver (*hub, shaperId, editor, points.data(), (int) points.size());
    for (int b = 0; b < 20; ++b)
    {
        run (512);
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (out (i) >= 0.0f && out (i) <= 1.0f);
    }
    EXPECT_EQ (source->getNumPoints(), ModShaperHandler::maxPoints);
}
