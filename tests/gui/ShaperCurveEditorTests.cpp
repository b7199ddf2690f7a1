// The shaper curve editor on its own at its design size 850 x 213: layout, snapping, the
// write-back into the editor tree and the hand-off, adding and deleting points, undo, and the
// drawing offscreen at 1x and 1.5x. The mouse itself is driven under Xvfb
// (display/ShaperCurveEditorDisplayTests.cpp).
#include "GuiTestSupport.h"
#include "ShaperEditorTestRig.h"
#include "ShaperPointChecks.h"
#include "modulation/CurveShaper.h"

#include <cmath>

using namespace vo::test;

namespace
{
using Rig = ShaperEditorRig;

constexpr juce::uint32 grid64Colour = 0xff2a2a2a, grid16Colour = 0xff3c3c3c, grid4Colour = 0xff898989;
constexpr juce::uint32 outlineColour = 0xff89d2f5, pointColour = 0xffc0c0c0, accent = 0xff7ecef4,
                       pointEdge = 0xff171819;

// A rendered pixel's own colour (unpremultiplied) without its alpha.
juce::uint32 rgbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).withAlpha ((juce::uint8) 255).getARGB();
}

int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

} // namespace

//==============================================================================
TEST (ShaperCurveEditor, DefaultShapeLayout)
{
    Rig rig;
    auto& e = *rig.editor;
    EXPECT_EQ (e.getArea(), juce::Rectangle<float> (9.0f, 8.0f, 832.0f, 192.0f));
    EXPECT_EQ (e.getMargin(), 8);
    EXPECT_FLOAT_EQ (e.getOutlineWidth(), 8.0f * 0.333333f);

    ASSERT_EQ (e.getNumPoints(), 2);
    EXPECT_EQ (rig.centreOf (0), juce::Point<int> (9, 200));
    EXPECT_EQ (rig.centreOf (1), juce::Point<int> (425, 8));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (e.getMainPoint (i).getBounds().getWidth(), 16);
        EXPECT_EQ (e.getCurveHandle (i).getBounds().getWidth(), 16);
    }
    // Handle 0 halfway up the first segment, handle 1 halfway down the closing one.
    EXPECT_EQ (rig.handleCentre (0), juce::Point<int> (216, 104));
    EXPECT_EQ (rig.handleCentre (1), juce::Point<int> (632, 104));

    // The snap grid: 64 columns of 13 and 16 rows of 12 pixels, covering the area exactly.
    ASSERT_EQ (e.getSnapColumns().getNumRectangles(), 64);
    ASSERT_EQ (e.getSnapRows().getNumRectangles(), 16);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (e.getSnapColumns().getRectangle (i), juce::Rectangle<int> (9 + 13 * i, 8, 13, 192));
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ (e.getSnapRows().getRectangle (i), juce::Rectangle<int> (9, 8 + 12 * i, 832, 12));
}

TEST (ShaperCurveEditor, SnappingGoesToTheNearestGridLineHalfwayToTheLeftOrUpper)
{
    Rig rig;
    const auto& columns = rig.editor->getSnapColumns();
    const auto& rows = rig.editor->getSnapRows();
    struct Case { int value; bool horizontal; int expected; };
    const Case cases[] = {
        { -50, true, 9 },  { 9, true, 9 },     { 15, true, 9 },    { 16, true, 22 },   { 425, true, 425 },
        { 834, true, 828 }, { 835, true, 841 }, { 2000, true, 841 }, { 0, false, 8 },   { 14, false, 8 },
        { 15, false, 20 }, { 194, false, 188 }, { 195, false, 200 }, { 900, false, 200 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getSnapPoint (c.value, c.horizontal ? columns : rows, c.horizontal), c.expected)
            << c.value << (c.horizontal ? " across" : " down");
    EXPECT_EQ (getSnapPoint (123, {}, true), 123);
}

// The constrainer moves the centre into the limit box and onto the grid; the size stays.
TEST (ShaperCurveEditor, ConstrainerKeepsCentresInTheBoxAndOnTheGrid)
{
    Rig rig;
    MyConstrainer c;
    c.snapColumns = rig.editor->getSnapColumns();
    c.snapRows = rig.editor->getSnapRows();
    c.limitBox = { 217, 8, 208, 192 }; // between two neighbours' centres
    struct Case { bool lockX, verticalOnly; juce::Point<int> proposed; juce::Point<int> expected; };
    const Case cases[] = {
        { false, false, { 300, 100 }, { 295, 104 } },   // snapped both ways
        { false, false, { 100, 100 }, { 217, 104 } },   // left neighbour's column
        { false, false, { 600, -40 }, { 425, 8 } },     // right neighbour's column, top row
        { false, false, { 419, 300 }, { 425, 200 } },   // bottom row
        { true, false, { 300, 97 }, { 320, 92 } },      // x kept (previous centre 320)
        { false, true, { 300, 97 }, { 320, 97 } },      // handles: x kept, y not snapped
        { false, true, { 300, 500 }, { 320, 200 } },
    };
    for (const auto& k : cases)
    {
        c.lockX = k.lockX;
        c.verticalOnly = k.verticalOnly;
        juce::Rectangle<int> bounds (k.proposed.x - 8, k.proposed.y - 8, 16, 16);
        c.checkBounds (bounds, { 312, 50, 16, 16 }, { 0, 0, 850, 213 }, false, false, false, false);
        EXPECT_EQ (bounds.getCentre(), k.expected) << k.proposed.toString();
        EXPECT_EQ (bounds.getWidth(), 16);
        EXPECT_EQ (bounds.getHeight(), 16);
    }
}

TEST (ShaperCurveEditor, ALargerAreaSnapsNoFurtherThanTheGrid)
{
    Rig rig;
    rig.editor->setSize (1100, 320); // m = 12: area (13, 12, 1074, 291)
    auto& e = *rig.editor;
    ASSERT_EQ (e.getArea(), juce::Rectangle<float> (13.0f, 12.0f, 1074.0f, 291.0f));
    const int gridRight = 13 + 832, gridBottom = 12 + 192;
    e.updatePointDispLimit (1, false);
    auto& last = e.getMainPoint (1);
    EXPECT_EQ (last.constrainer.limitBox.getRight(), 13 + 1074);
    for (const auto proposed : { juce::Point<int> (1080, 300), juce::Point<int> (2000, 2000), juce::Point<int> (860, 215) })
    {
        juce::Rectangle<int> bounds (proposed.x - 12, proposed.y - 12, 24, 24);
        last.constrainer.checkBounds (bounds, last.getBounds(), {}, false, false, false, false);
        EXPECT_EQ (bounds.getCentre(), juce::Point<int> (gridRight, gridBottom)) << proposed.toString();
    }
}

//==============================================================================
// Opening writes back the loaded list 100 ms later: a shape that reads as the same numbers
// keeps its texts, adds no undo step, and is handed over; "Z" flips outside the history.
TEST (ShaperCurveEditor, OpeningAndClosingWithoutAnEditLeavesTheHistoryAsItWas)
{
    Rig rig (Rig::Texts {});
    rig.editor.reset();
    rig.unit.setProperty ("earlier", 1, &rig.undo); // a step the user made before opening
    rig.undo.beginNewTransaction();
    auto stored = rig.tree();
    ModShaperHandler::initEditorVt (stored, nullptr); // a new shaper's stored default

    rig.open();
    ASSERT_TRUE (rig.writtenBack());
    EXPECT_EQ (rig.toggle(), 1);
    EXPECT_EQ (rig.text ("S1"), "0.,0.,0.");
    EXPECT_EQ (rig.text ("S2"), "0.5,1.,0.");
    EXPECT_TRUE (rig.handedOver() == rig.editor->getPoints()) << describe (rig.handedOver());
    rig.editor.reset();

    EXPECT_FALSE (rig.undo.canRedo());
    ASSERT_TRUE (rig.undo.undo());
    EXPECT_FALSE (rig.unit.hasProperty ("earlier"));
    EXPECT_FALSE (rig.undo.canUndo()) << "opening added a step";
    EXPECT_EQ (rig.toggle(), 1) << "Z is no part of the history";
}

TEST (ShaperCurveEditor, AStoredFirstXIsShownAndWrittenAtZero)
{
    Rig rig ({ { "S1", "0.3,0.5,0" }, { "S2", "0.6,1,0.25" }, { "S3", "-1.,-1.,-1." } });
    EXPECT_EQ (rig.centreOf (0), juce::Point<int> (9, 104));
    EXPECT_EQ (rig.centreOf (1), juce::Point<int> (9 + (int) (0.6f * 832.0f), 8));
    ASSERT_TRUE (rig.writtenBack());
    EXPECT_EQ (rig.text ("S1"), "0,0.5,0");
    EXPECT_EQ (rig.text ("S2"), "0.6,1,0.25");
    const auto handed = rig.handedOver();
    ASSERT_EQ (handed.size(), 2u);
    EXPECT_EQ (handed[0].x, 0.0f);
    EXPECT_TRUE (handed == rig.editor->getPoints());
}

// Adding appends or inserts a snapped point; the write-back stores the new list and moves the
// end marker; the list handed over is the drawn one.
TEST (ShaperCurveEditor, AddingWritesThePointsAndMovesTheEndMarker)
{
    struct Case
    {
        Rig::Texts texts;
        juce::Point<int> at;
        std::vector<const char*> expected; // "S1", "S2", ... after the write-back
    };
    const Case cases[] = {
        { Rig::defaultTexts(), { 633, 152 }, { "0.,0.,0.", "0.5,1.,0.", "0.75,0.25,0", "-1.,-1.,-1." } },
        { Rig::defaultTexts(), { 220, 60 }, { "0.,0.,0.", "0.25,0.75,0", "0.5,1,0", "-1.,-1.,-1." } },
        { { { "S1", "0,0,0" }, { "S2", "0.25,1,0.5" }, { "S3", "0.5,0.5,-0.5" }, { "S4", "-1.,-1.,-1." } },
          { 800, 190 }, { "0,0,0", "0.25,1,0.5", "0.5,0.5,-0.5", "0.953125,0.0625,0", "-1.,-1.,-1." } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        Rig rig (c.texts);
        ASSERT_TRUE (rig.writtenBack());
        rig.editor->addNewCtrlPoint (c.at);
        ASSERT_TRUE (rig.writtenBack());
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ (rig.text (("S" + juce::String ((int) k + 1)).toRawUTF8()), c.expected[k]) << "S" << k + 1;
        EXPECT_TRUE (rig.handedOver() == rig.editor->getPoints()) << describe (rig.handedOver());
        EXPECT_EQ (rig.toggle(), 0); // the second hand-off
    }
}

// The new point's own segment starts straight; the segment into it keeps the former curve,
// and deleting merges two segments under the curve of the first.
TEST (ShaperCurveEditor, AddingAndDeletingKeepTheCurvesOfTheSegmentsBefore)
{
    Rig rig ({ { "S1", "0,0,0.5" }, { "S2", "0.5,1,-0.5" }, { "S3", "-1.,-1.,-1." } });
    auto& e = *rig.editor;
    e.addNewCtrlPoint ({ 700, 100 }); // after the last point: the closing curve now leads into it
    ASSERT_EQ (e.getNumPoints(), 3);
    EXPECT_EQ (e.getCurveHandle (1).curve, -0.5f);
    EXPECT_EQ (e.getCurveHandle (2).curve, 0.0f);
    e.addNewCtrlPoint ({ 100, 100 }); // inside the first segment
    ASSERT_EQ (e.getNumPoints(), 4);
    EXPECT_EQ (e.getCurveHandle (0).curve, 0.5f);
    EXPECT_EQ (e.getCurveHandle (1).curve, 0.0f);
    EXPECT_EQ (e.getActivePoint(), &e.getMainPoint (1));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (e.getMainPoint (i).index, i);

    e.deleteCtrlPoint (1);
    ASSERT_EQ (e.getNumPoints(), 3);
    EXPECT_EQ (e.getCurveHandle (0).curve, 0.5f);
    EXPECT_EQ (e.getActivePoint(), nullptr);
    EXPECT_EQ (e.getCurveHandle (2).index, 2);
}

TEST (ShaperCurveEditor, RefusedAddsAndDeletes)
{
    Rig rig;
    auto& e = *rig.editor;
    e.addNewCtrlPoint ({ 4, 100 }); // left of point 0's centre
    e.deleteCtrlPoint (1);          // two points are never fewer
    e.deleteCtrlPoint (0);
    EXPECT_EQ (e.getNumPoints(), 2);
    e.addNewCtrlPoint ({ 300, 100 });
    ASSERT_EQ (e.getNumPoints(), 3);
    e.deleteCtrlPoint (0); // never the first point
    e.deleteCtrlPoint (3);
    EXPECT_EQ (e.getNumPoints(), 3);
}

TEST (ShaperCurveEditor, UndoThenRedoOfAnEditSurviveTheReloadsWriteBack)
{
    Rig rig;
    ASSERT_TRUE (rig.writtenBack());
    rig.undo.beginNewTransaction();
    rig.editor->addNewCtrlPoint ({ 633, 152 });
    ASSERT_TRUE (rig.writtenBack());
    rig.undo.beginNewTransaction();

    // The editor shell reloads the open editor after every undo and redo. Undone back to
    // the stored texts of a new shaper, the reload's write-back must not clear Redo.
    ASSERT_TRUE (rig.undo.undo());
    while (rig.undo.canUndo())
        rig.undo.undo();
    EXPECT_EQ (rig.text ("S1"), "0.,0.,0.");
    rig.editor->loadStateFromVt();
    ASSERT_TRUE (rig.writtenBack());
    EXPECT_EQ (rig.editor->getNumPoints(), 2);
    EXPECT_EQ (rig.text ("S3"), "-1.,-1.,-1.");
    EXPECT_EQ (rig.handedOver().size(), 2u);
    ASSERT_TRUE (rig.undo.canRedo()) << "the reload's write-back cleared Redo";

    ASSERT_TRUE (rig.undo.redo());
    rig.editor->loadStateFromVt();
    ASSERT_TRUE (rig.writtenBack());
    EXPECT_EQ (rig.editor->getNumPoints(), 3);
    EXPECT_EQ (rig.text ("S3"), "0.75,0.25,0");
    EXPECT_EQ (rig.handedOver().size(), 3u);
    EXPECT_TRUE (rig.undo.canUndo());
}

TEST (ShaperCurveEditor, InitializeGivesTheDefaultTriangle)
{
    Rig rig ({ { "S1", "0,0.5,0.5" }, { "S2", "0.25,1,0" }, { "S3", "0.5,0,0" }, { "S4", "-1.,-1.,-1." } });
    ASSERT_EQ (rig.editor->getNumPoints(), 3);
    rig.editor->initialize();
    ASSERT_EQ (rig.editor->getNumPoints(), 2);
    EXPECT_EQ (rig.text ("S1"), "0.,0.,0.");
    EXPECT_EQ (rig.text ("S2"), "0.5,1.,0.");
    EXPECT_EQ (rig.text ("S3"), "-1.,-1.,-1.");
    EXPECT_EQ (rig.centreOf (1), juce::Point<int> (425, 8));
    ASSERT_TRUE (rig.writtenBack());
    EXPECT_TRUE ((rig.handedOver() == std::vector<vo::ShaperPoint> { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f } }));
    ASSERT_TRUE (rig.undo.undo()); // one step
    EXPECT_EQ (rig.text ("S1"), "0,0.5,0.5");
}

// Without an editor tree the editor shows the default shape and still hands it over.
TEST (ShaperCurveEditor, AnEditorWithoutATreeShowsAndHandsOverTheDefault)
{
    juce::UndoManager undo;
    auto hub = std::make_unique<MasterData> (&undo);
    ShapeEditPanel editor (undo, *hub);
    editor.setUnit (19101, {});
    editor.loadStateFromVt();
    editor.setSize (ShapeEditPanel::designWidth, ShapeEditPanel::designHeight);
    ASSERT_EQ (editor.getNumPoints(), 2);
    ASSERT_TRUE (pumpUntil ([&] { return hub->shaperPointMap.find (19101) != nullptr; }));
    EXPECT_FALSE (undo.canUndo());
}

//==============================================================================
// Drawing: the editor paints nothing itself; its layers and points do.
class ShaperCurveEditorDrawing : public ::testing::TestWithParam<float>
{
};

// A coverage of design rectangles over one image pixel column or row span.
static float overlap (float a0, float a1, float b0, float b1)
{
    return juce::jmax (0.0f, juce::jmin (a1, b1) - juce::jmax (a0, b0));
}

TEST_P (ShaperCurveEditorDrawing, GridLinesAtTheirPlacesAndColours)
{
    const float scale = GetParam();
    Rig rig ({ { "S1", "0,0,0" }, { "S2", "0.5,0,0" }, { "S3", "-1.,-1.,-1." } }); // the outline on the bottom edge
    const auto image = renderComponent (*rig.editor, scale);
    const float x = 9.0f, y = 8.0f, w = 832.0f, h = 192.0f;

    struct Line { float start, width; juce::uint32 colour; };
    std::vector<Line> verticals, horizontals;
    for (int j = 0; j <= 4; ++j)
    {
        verticals.push_back ({ x + w * (float) j / 4.0f - 0.25f, 0.6f, grid4Colour });
        horizontals.push_back ({ y + h * (float) j / 4.0f - 0.25f, 0.6f, grid4Colour });
    }
    for (int k = 1; k < 16; ++k)
        if (k % 4 != 0)
        {
            verticals.push_back ({ x + w * (float) k / 16.0f - 0.25f, 0.7f, grid16Colour });
            horizontals.push_back ({ y + h * (float) k / 16.0f - 0.25f, 0.5f, grid16Colour });
        }
    for (int k = 1; k < 64; ++k)
        if (k % 4 != 0)
            verticals.push_back ({ x + w * (float) k / 64.0f - 0.25f, 0.5f, grid64Colour });

    // Along a row and down a column clear of the points and the outline: where a line covers
    // a pixel well it shows in its colour, where none touches it the pixel is empty.
    const auto check = [&] (const std::vector<Line>& lines, bool across, int fixed, int from, int to)
    {
        int seen = 0;
        for (int p = from; p < to; ++p)
        {
            float cover = 0.0f;
            juce::uint32 colour = 0;
            for (const auto& l : lines)
                if (const float o = overlap ((float) p, (float) p + 1.0f, l.start * scale, (l.start + l.width) * scale); o > cover)
                    cover = o, colour = l.colour;
            const int px = across ? p : fixed, py = across ? fixed : p;
            const bool empty = alphaAt (image, px, py) == 0;
            if (cover == 0.0f && ! empty)
            {
                ADD_FAILURE() << "(" << px << ", " << py << ") is drawn";
                return -1;
            }
            if (cover >= 0.24f)
            {
                ++seen;
                if (alphaAt (image, px, py) < 40 || ! argbNear (rgbAt (image, px, py), colour, 6))
                {
                    ADD_FAILURE() << "(" << px << ", " << py << ") " << hexArgb (argbAt (image, px, py)) << " not "
                                  << hexArgb (colour);
                    return -1;
                }
            }
        }
        return seen;
    };
    const int row = (int) (100.0f * scale), column = (int) (12.0f * scale);
    EXPECT_GE (check (verticals, true, row, 0, (int) (850 * scale)), 65);
    EXPECT_GE (check (horizontals, false, column, 0, (int) (190 * scale)), 16);
}

TEST_P (ShaperCurveEditorDrawing, OutlineFollowsTheSegmentsInItsColourAndWidth)
{
    const float scale = GetParam();
    {
        Rig rig; // the default triangle
        const auto image = renderComponent (*rig.editor, scale);
        // Points on the rising and the falling segment, away from the points and handles.
        for (const float dx : { 60.5f, 120.5f, 330.5f, 380.5f })
            for (const bool rising : { true, false })
            {
                const float px = rising ? dx : 850.0f - dx;
                const float py = rising ? 200.0f - (px - 9.0f) * 192.0f / 416.0f : 8.0f + (px - 425.0f) * 192.0f / 416.0f;
                EXPECT_TRUE (pixelIs (image, (int) (px * scale), (int) (py * scale), outlineColour));
            }
    }
    {
        // Bent segments follow the shared segment curve of the mapped bends (1 and -0.5).
        Rig bent ({ { "S1", "0,0,1" }, { "S2", "0.5,1,-0.5" }, { "S3", "-1.,-1.,-1." } });
        const auto image = renderComponent (*bent.editor, scale);
        struct Segment { float x0, y0, x1, y1, curve; };
        for (const auto& seg : { Segment { 9, 200, 425, 8, 1.0f }, Segment { 425, 8, 841, 200, -0.5f } })
            for (const float t : { 0.1f, 0.3f, 0.6f, 0.85f })
            {
                const float px = seg.x0 + t * (seg.x1 - seg.x0) + 0.5f / scale;
                const float py = CurveShaper::process (px, seg.x0, seg.y0, seg.x1, seg.y1, CurveShaper::mapCurve (seg.curve));
                EXPECT_TRUE (pixelIs (image, (int) (px * scale), (int) (py * scale), outlineColour, 2)) << px << " " << py;
            }
    }
    // Flat along the bottom edge: 2.67 pixels wide around y = 200.
    Rig flat ({ { "S1", "0,0,0" }, { "S2", "0.5,0,0" }, { "S3", "-1.,-1.,-1." } });
    const auto image = renderComponent (*flat.editor, scale);
    const int column = (int) (300.0f * scale);
    const float top = (200.0f - 4.0f / 3.0f) * scale, bottom = (200.0f + 4.0f / 3.0f) * scale;
    for (int py = (int) top - 2; py <= (int) bottom + 2; ++py)
    {
        const float cover = overlap ((float) py, (float) py + 1.0f, top, bottom);
        if (cover >= 0.999f)
        {
            EXPECT_TRUE (pixelIs (image, column, py, outlineColour));
        }
        else if (cover > 0.0f)
        {
            EXPECT_NEAR (alphaAt (image, column, py), 255.0f * cover, 12.0f) << py;
        }
        else
        {
            EXPECT_EQ (alphaAt (image, column, py), 0) << py;
        }
    }
}

TEST_P (ShaperCurveEditorDrawing, PointsAndHandlesAtRest)
{
    const float scale = GetParam();
    Rig rig;
    // Main point: a light disc with a dark rim on (1, 1, 14, 14) of its 16 x 16 bounds.
    {
        const auto image = renderComponent (rig.editor->getMainPoint (1), scale);
        EXPECT_TRUE (pixelIs (image, (int) (8 * scale), (int) (8 * scale), pointColour));
        EXPECT_TRUE (pixelIs (image, (int) (4 * scale), (int) (8 * scale), pointColour));
        const int mid = (int) (8.0f * scale);
        EXPECT_TRUE (argbNear (rgbAt (image, 0, mid), pointEdge, 6)) << hexArgb (argbAt (image, 0, mid));
        EXPECT_GT (alphaAt (image, 0, mid), 40);
        EXPECT_EQ (alphaAt (image, 0, 0), 0);
        if (scale == secondScale)
        {
            EXPECT_TRUE (pixelIs (image, 1, mid, pointEdge)); // the 1.5 pixel rim covers it whole
        }
    }
    // Curve handle: a smaller accent disc (inset by 0.2 of 14) with a dark rim.
    {
        const auto image = renderComponent (rig.editor->getCurveHandle (0), scale);
        const int mid = (int) (8.0f * scale);
        EXPECT_TRUE (pixelIs (image, mid, mid, accent));
        EXPECT_EQ (alphaAt (image, (int) (2.0f * scale), mid), 0); // the disc starts at 3.8
        // The rim: dark where it covers most of a pixel, the whole pixel at 1.5x.
        const auto rim = image.getPixelAt ((int) (3.5f * scale), mid);
        EXPECT_GT (rim.getAlpha(), 100);
        EXPECT_LT (juce::jmax (rim.getRed(), rim.getGreen(), rim.getBlue()), 0x40) << hexArgb (rim.getARGB());
        if (scale == secondScale)
        {
            EXPECT_TRUE (pixelIs (image, 5, mid, pointEdge, 2));
        }
    }
    EXPECT_EQ (rig.editor->getMainPoint (0).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    EXPECT_EQ (rig.editor->getCurveHandle (0).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
}

INSTANTIATE_TEST_SUITE_P (Scales, ShaperCurveEditorDrawing, ::testing::Values (1.0f, secondScale));
