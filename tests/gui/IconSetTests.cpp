/*
 * Checks the icon tables against their expected geometry. Step waves, gate-direction grids, 2D LFO
 * figures and stored SVG icons are read through their shared tables or loaders. Each path is then
 * checked in one of two ways: flattened by `subPaths` into point lists and compared point by point
 * with `near`, or drawn by `renderFilled` and probed pixel by pixel. Out-of-range indexes are
 * checked by comparing addresses, which shows that a clamped lookup returns the very same stored
 * path as the nearest valid entry.
 */
#include "gui/icons/TwodLfoShapeHelper.h"
#include "gui/icons/VoIconPaths.h"
#include "gui/icons/VoShapeSets.h"
#include "modulation/VoTwodLfoEngine.h"

#include "GuiTestSupport.h"

#include <algorithm>
#include <vector>

using namespace vo::test;

namespace
{
using Points = std::vector<juce::Point<float>>;

// The sub-paths of a path made of straight segments, as lists of points.
std::vector<Points> subPaths (const juce::Path& path)
{
    std::vector<Points> out;
    // Only sub-path starts and straight segments are recorded. Any other element type is skipped,
    // so a curve segment would leave no point in the result.
    for (juce::Path::Iterator it (path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            out.push_back ({ { it.x1, it.y1 } });
        else if (it.elementType == juce::Path::Iterator::lineTo)
            out.back().push_back ({ it.x1, it.y1 });
    }
    return out;
}

::testing::AssertionResult near (juce::Point<float> got, juce::Point<float> expected, float tol = 0.01f)
{
    // The tolerance is applied to each axis separately, so the accepted region is a square around
    // the expected point rather than a circle.
    if (std::abs (got.x - expected.x) <= tol && std::abs (got.y - expected.y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not near (" << expected.x << ", "
                                         << expected.y << ")";
}

juce::Image renderFilled (const juce::Path& path, int w, int h)
{
    // Uses a cleared software image, so unpainted pixels stay fully transparent and every pixel
    // can be read back directly. `fillFitted` maps the path onto the whole image box.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    VoIcons::fillFitted (g, path, { 0.0f, 0.0f, (float) w, (float) h });
    return image;
}
} // namespace

TEST (StepWaveData, HumpRunsAcrossTheBoxInOneHundredAndOneSteps)
{
    juce::SharedResourcePointer<VoStepWaveData> waves;
    // The table works in a 0..100 box with y growing downward. Entry 0 is one hump of 101 points
    // that rises from the bottom-left corner to the top at x = 50 and falls back to the
    // bottom-right corner.
    const auto full = subPaths (waves->get (0));
    ASSERT_EQ (full.size(), 1u);
    ASSERT_EQ (full[0].size(), 101u);
    EXPECT_TRUE (near (full[0].front(), { 0, 100 }));
    EXPECT_TRUE (near (full[0][50], { 50, 0 }));
    EXPECT_TRUE (near (full[0].back(), { 100, 100 }));

    // Entry 1 holds two humps of 101 points each, meeting at the bottom at x = 50. The first hump
    // peaks at x = 25.
    const auto pair = subPaths (waves->get (1));
    ASSERT_EQ (pair.size(), 2u);
    for (const auto& sub : pair)
        EXPECT_EQ (sub.size(), 101u);
    EXPECT_TRUE (near (pair[0].back(), { 50, 100 }));
    EXPECT_TRUE (near (pair[1].front(), { 50, 100 }));
    EXPECT_TRUE (near (pair[0][50], { 25, 0 }));

    // Entry 2: the left hump at half height, the right one full.
    const auto lowLeft = subPaths (waves->get (2));
    ASSERT_EQ (lowLeft.size(), 2u);
    EXPECT_TRUE (near (lowLeft[0][50], { 25, 50 }));
    EXPECT_TRUE (near (lowLeft[1][50], { 75, 0 }));
}

TEST (StepWaveData, HalfHeightPairsKeepTheFullHeightThroughTheirMarker)
{
    juce::SharedResourcePointer<VoStepWaveData> waves;
    // Entry 27 has a third sub-path that starts at the top. It keeps the path bounds at 0..100 in
    // height, so fitting the path into a box does not stretch the half-height humps to full
    // height.
    const auto& low = waves->get (27);
    const auto subs = subPaths (low);
    ASSERT_EQ (subs.size(), 3u);
    EXPECT_TRUE (near (subs[2].front(), { 50, 0 }));
    EXPECT_FLOAT_EQ (low.getBounds().getY(), 0.0f);
    EXPECT_FLOAT_EQ (low.getBounds().getBottom(), 100.0f);

    // Both humps reach only half the height; each starts with a doubled bottom point.
    for (int k = 0; k < 2; ++k)
    {
        float top = 100.0f;
        for (auto p : subs[(size_t) k])
            top = std::min (top, p.y);
        EXPECT_NEAR (top, 50.0f, 0.01f);
        EXPECT_EQ (subs[(size_t) k][0], subs[(size_t) k][1]);
    }
    EXPECT_TRUE (near (subs[0].front(), { 0, 100 }));
    // The humps end half a unit before x = 50 and x = 100, not exactly on the cell edges.
    EXPECT_NEAR (subs[0].back().x, 49.5f, 1.0e-4f);
    EXPECT_NEAR (subs[1].back().x, 99.5f, 1.0e-4f);

    // Fitted into a box, the low pair stays at half the box height and the full pair fills it.
    const auto lowImage = renderFilled (VoIcons::strokeOutline (low, 2.0f), 80, 80);
    EXPECT_EQ (countPixelsUnlike (lowImage, { 0, 0, 80, 35 }, 0), 0);
    const auto fullImage = renderFilled (VoIcons::strokeOutline (waves->get (29), 2.0f), 80, 80);
    EXPECT_GT (countPixelsUnlike (fullImage, { 0, 0, 80, 10 }, 0), 0);
}

TEST (StepWaveData, CurveEndsAndCornersFollowTheTable)
{
    juce::SharedResourcePointer<VoStepWaveData> waves;
    // Curves are drawn with 101 points. Point counts of 2 to 8 show entries made of straight
    // corner segments, and `last` records where each entry ends.
    const struct
    {
        int entry;
        juce::Point<float> first, last;
        size_t points;
    } cases[] = {
        { 36, { 0, 100 }, { 99, 18.9f }, 101 },     { 39, { 0, 100 }, { 99, 99.98f }, 101 },
        { 12, { 0, 100 }, { 100, 0 }, 2 },          { 16, { 0, 100 }, { 100, 0 }, 4 },
        { 18, { 0, 100 }, { 100, 0 }, 6 },          { 21, { 0, 0 }, { 100, 100 }, 8 },
        { 23, { 0, 0 }, { 100, 100 }, 4 },          { 4, { 0, 100 }, { 100, 100 }, 101 },
    };
    for (const auto& c : cases)
    {
        const auto subs = subPaths (waves->get (c.entry));
        ASSERT_EQ (subs.size(), 1u) << c.entry;
        EXPECT_EQ (subs[0].size(), c.points) << c.entry;
        EXPECT_TRUE (near (subs[0].front(), c.first)) << c.entry;
        EXPECT_TRUE (near (subs[0].back(), c.last, 0.02f)) << c.entry;
    }
    // Entry 18 has six points. Its third point lies at one third of the width and half the height,
    // which matches the corners in the table.
    EXPECT_TRUE (near (subPaths (waves->get (18))[0][2], { 33.33f, 50 }, 1.0e-4f));
    EXPECT_TRUE (near (subPaths (waves->get (4))[0][50], { 50, 0 }));

    // Indexes outside the table give the nearest entry.
    EXPECT_EQ (&waves->get (-3), &waves->get (0));
    EXPECT_EQ (&waves->get (1000), &waves->get (39));
}

TEST (GateDirData, StepOrdersAreSpiralsOverAllSixteenCells)
{
    // Cells are numbered row by row on a 4 x 4 grid, so the row is the index divided by 4 and the
    // column is the index modulo 4. Order 1 runs along the top row, down the right column, back
    // along the bottom row and up, then spirals inwards and ends at cell 9.
    const VoGateDirData::Order first { 0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9 };
    EXPECT_EQ (VoGateDirData::order (1), first);
    EXPECT_EQ (VoGateDirData::order (1)[12], 5);
    EXPECT_EQ (VoGateDirData::order (1)[15], 9);

    for (int n = 1; n <= VoGateDirData::numOrders; ++n)
    {
        auto cells = VoGateDirData::order (n);
        // Each step moves to a neighbouring cell of the grid.
        for (size_t i = 1; i < cells.size(); ++i)
            EXPECT_EQ (std::abs (cells[i] / 4 - cells[i - 1] / 4) + std::abs (cells[i] % 4 - cells[i - 1] % 4), 1)
                << "order " << n << " step " << i;
        // Once sorted, the order must read 0..15, which proves each cell appears exactly once.
        std::sort (cells.begin(), cells.end());
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ (cells[(size_t) c], c) << "order " << n;
    }
    // Index 0 reads order 1 and index 9 reads order 4.
    EXPECT_EQ (VoGateDirData::order (0), VoGateDirData::order (1));
    EXPECT_EQ (VoGateDirData::order (9), VoGateDirData::order (4));
}

TEST (GateDirData, MirroredIconsShowAsMirrorImages)
{
    juce::SharedResourcePointer<VoGateDirData> gates;
    // Icons 1, 3, 5, 7 and 8 extend left of x = 0, as the mirrored icons do. The others start at x
    // = 0 or to its right.
    for (int k : { 1, 3, 5, 7, 8 })
        EXPECT_LT (gates->get (k).getBounds().getX(), 0.0f) << k;
    for (int k : { 0, 2, 4, 6, 9 })
        EXPECT_GE (gates->get (k).getBounds().getX(), 0.0f) << k;

    constexpr int size = 60;
    for (int k : { 0, 2, 4, 6 })
    {
        const auto plain = renderFilled (gates->get (k), size, size);
        const auto mirrored = renderFilled (gates->get (k + 1), size, size);
        int lit = 0, differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const int a = plain.getPixelAt (x, y).getAlpha();
                // Each pixel of the plain icon is compared with the pixel at the horizontally
                // flipped position in its mirrored partner. A pixel counts as lit above alpha 128
                // and as differing when the two alphas are more than 40 apart. With 1000 lit
                // pixels, at most 21 may differ.
                const int b = mirrored.getPixelAt (size - 1 - x, y).getAlpha();
                lit += a > 128 ? 1 : 0;
                differing += std::abs (a - b) > 40 ? 1 : 0;
            }
        EXPECT_GT (lit, 100) << k;
        EXPECT_LT (differing, lit / 50 + 2) << k;
    }

    // The icons are contours: the middle of a thick stroke stays empty.
    const auto rows = renderFilled (gates->get (0), 100, 100);
    EXPECT_GT (rows.getPixelAt (50, 17).getAlpha(), 128);
    EXPECT_LT (rows.getPixelAt (50, 20).getAlpha(), 128);
    EXPECT_EQ (&gates->get (-1), &gates->get (0));
    EXPECT_EQ (&gates->get (10), &gates->get (9));
}

TEST (TwodLfoShapes, FiguresFollowTheEngineAndTheBox)
{
    juce::Path circle;
    // Figure 4 with shape 0 and size 1 in a 100 x 100 box is a circle of 101 points. It starts at
    // the right (100, 50), reaches the top by point 25 and closes back on its start.
    TwodLfoShapeHelper::createShapePath (circle, 4, 100.0f, 100.0f, 0.0f, 0.0f, 1.0f);
    const auto subs = subPaths (circle);
    ASSERT_EQ (subs.size(), 1u);
    ASSERT_EQ (subs[0].size(), 101u);
    EXPECT_TRUE (near (subs[0][0], { 100, 50 }));
    EXPECT_TRUE (near (subs[0][25], { 50, 0 }));
    EXPECT_TRUE (near (subs[0][50], { 0, 50 }));
    EXPECT_TRUE (near (subs[0][100], { 100, 50 }));

    // Size, offset and box: the circle at half size in a 200 x 80 box shifted by 5.
    juce::Path small;
    // The centre is the box centre moved by 5 on both axes, (105, 45). The radii are 0.5 times
    // half of each side, 50 and 20, which gives (155, 45) for point 0 and (105, 25) for point 25.
    TwodLfoShapeHelper::createShapePath (small, 4, 200.0f, 80.0f, 5.0f, 0.0f, 0.5f);
    EXPECT_TRUE (near (subPaths (small)[0][0], { 155, 45 }));
    EXPECT_TRUE (near (subPaths (small)[0][25], { 105, 25 }));

    // Shape 0.25 flattens the circle into the diagonal.
    juce::Path diagonal;
    TwodLfoShapeHelper::createShapePath (diagonal, 4, 100.0f, 100.0f, 0.0f, 0.25f, 1.0f);
    const auto diagonalPoints = subPaths (diagonal);
    for (auto p : diagonalPoints[0])
        EXPECT_NEAR (p.x, p.y, 1.0e-3f);

    // Every figure's points are the engine's points.
    for (int f = 0; f < TwodLfoShapeHelper::numFigures; ++f)
    {
        juce::Path p;
        TwodLfoShapeHelper::createShapePath (p, f, 100.0f, 100.0f, 0.0f, 0.3f, 1.0f);
        const auto pts = subPaths (p)[0];
        ASSERT_EQ (pts.size(), 101u);
        double x = 0, y = 0;
        // Point 37 of 101 is sampled at phase 0.37. The engine counts figures from 1 and scales
        // the shape by its own factor. Engine coordinates run from -1 to 1 and are mapped into the
        // 100-unit box with y flipped.
        VoTwodLfoEngine::figurePoint (f + 1, (double) (0.01f * 37), 0.3 * VoTwodLfoEngine::shapeFactor (f + 1), x, y);
        EXPECT_TRUE (near (pts[37], { (float) (x * 50 + 50), (float) (50 - y * 50) }, 0.05f)) << f;
    }

    juce::Path none;
    // Figures -1 and 6 both leave the path empty.
    TwodLfoShapeHelper::createShapePath (none, -1, 100.0f, 100.0f, 0.0f, 0.0f, 1.0f);
    TwodLfoShapeHelper::createShapePath (none, 6, 100.0f, 100.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE (none.isEmpty());
}

TEST (TwodLfoShapes, IconsAreOutlinesOfTheFigures)
{
    juce::SharedResourcePointer<VoTdWaveData> figures;
    // The circle's outline: 1 wide around the radius-50 circle, empty inside.
    const auto& circle = figures->get (4);
    // The icon is the circle stroked 1 unit wide, so its bounds reach half a unit past each side
    // of 0..100 and the centre stays outside the filled area.
    EXPECT_NEAR (circle.getBounds().getX(), -0.5f, 0.05f);
    EXPECT_NEAR (circle.getBounds().getRight(), 100.5f, 0.05f);
    EXPECT_FALSE (circle.contains (50.0f, 50.0f));
    EXPECT_TRUE (circle.contains (50.0f, 0.2f));
    // Lookups are clamped: 9 gives the same path as 5 and -2 the same as 0.
    EXPECT_EQ (&figures->get (9), &figures->get (5));
    EXPECT_EQ (&figures->get (-2), &figures->get (0));
}

TEST (StoredIcons, EveryIconLoadsAndTheArrowsAreTheirTriangles)
{
    for (const auto& named : VoIcons::allStoredIcons)
    {
        // Each stored icon must load into a non-empty path with positive and finite bounds.
        const auto p = VoIcons::load (*named.blob);
        const auto b = p.getBounds();
        EXPECT_FALSE (p.isEmpty()) << named.name;
        EXPECT_GT (b.getWidth(), 0.0f) << named.name;
        EXPECT_GT (b.getHeight(), 0.0f) << named.name;
        EXPECT_TRUE (std::isfinite (b.getRight()) && std::isfinite (b.getBottom())) << named.name;
    }

    const auto left = VoIcons::load (VoIcons::lArrowSvgData);
    // The left arrow fills a 1000 x 1200 box. It covers a point near its right edge at mid-height
    // but not the top-left corner, so its point faces left. The right arrow is the reverse.
    EXPECT_EQ (left.getBounds(), juce::Rectangle<float> (0, 0, 1000, 1200));
    EXPECT_TRUE (left.contains (900, 600));
    EXPECT_FALSE (left.contains (100, 100));
    const auto right = VoIcons::load (VoIcons::rArrowSvgData);
    EXPECT_TRUE (right.contains (100, 600));
    EXPECT_FALSE (right.contains (900, 100));
}

TEST (StoredIcons, FittingIntoAnEmptyBoxDrawsNothing)
{
    const auto p = VoIcons::load (VoIcons::svgAdd);
    // A box with zero width gives no transform and a box with zero height gives an empty path.
    // Otherwise the fitted path stays inside the box, within 0.01.
    EXPECT_FALSE (VoIcons::fitTransform (p, { 0, 0, 0, 10 }).has_value());
    EXPECT_TRUE (VoIcons::fitted (p, { 5, 5, 10, 0 }).isEmpty());
    const auto inBox = VoIcons::fitted (p, { 10, 20, 30, 30 });
    EXPECT_TRUE (juce::Rectangle<float> (10, 20, 30, 30).expanded (0.01f).contains (inBox.getBounds()));
}
