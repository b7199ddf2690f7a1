/*
 * Implements the panel layout arithmetic. Small cutters (inset, columns, takeKnobRows) feed the
 * composite splits (takeKnobSection, frameGrid, oneRowGrid), and finishGrid derives each grid's
 * selector, box area and plate from its selector row and top box. Pieces are cut from the bottom
 * or sides of by-value rectangles with JUCE's removeFrom calls, which give at most what is left,
 * and explicit sizes are clamped with jmax (0, …). addTextOutline turns fitted one-line text into
 * a path.
 */
#include "FxPanelLayout.h"

#include "gui/base/VoTypefaces.h"

using namespace juce;

namespace FxLayout
{
Rectangle<int> inset (Rectangle<int> area, int margin)
{
    return { area.getX() + margin, area.getY() + margin, jmax (0, area.getWidth() - 2 * margin),
             jmax (0, area.getHeight() - 2 * margin) };
}

Rectangle<int> knobThird (Rectangle<int> work, int row)
{
    const int h = jmax (0, work.getHeight() - 1);
    // For a work height of 100, h = 99 and t = (int) 32.99997 = 32, so row 1 starts at y + 34 and
    // is 30 high.
    const int t = (int) (0.333333f * (float) h);
    return { work.getX(), work.getY() + 2 + row * t, knobColumnWidth, jmax (0, t - 2) };
}

std::vector<Rectangle<int>> columns (Rectangle<int> row, int count, int width, int gap)
{
    std::vector<Rectangle<int>> out;
    for (int i = 0; i < count; ++i)
    {
        out.push_back (row.removeFromLeft (width)); // takes at most what is left
        // The gap is taken after the last column too, which only shrinks this local copy.
        row.removeFromLeft (gap);
    }
    return out;
}

KnobRows takeKnobRows (Rectangle<int>& area, int rowHeight)
{
    KnobRows rows;
    rows.lower = area.removeFromBottom (rowHeight);
    // For rowHeight 50 in an area 80 high, the lower row takes 50 and the upper takes the
    // remaining 30, of which its knobs get the top 28.
    const auto upper = area.removeFromBottom (rowHeight + 2);
    rows.upper = upper.withHeight (jmax (0, upper.getHeight() - 2));
    return rows;
}

KnobSection takeKnobSection (Rectangle<int> area, int rowHeight, int count, int gap, int stripHeight)
{
    KnobSection s;
    const auto rows = takeKnobRows (area, rowHeight);
    s.upper = columns (rows.upper, count);
    s.lower = columns (rows.lower, count);
    area.removeFromBottom (gap);
    s.strip = area.removeFromBottom (stripHeight);
    s.rest = area;
    return s;
}

Rectangle<int> selectorInKnobCell (Rectangle<int> cell)
{
    return { cell.getX() + 2, cell.getY() + 8, jmax (0, cell.getWidth() - 4), jmax (0, cell.getHeight() - 16) };
}

RightColumn splitRightColumn (Rectangle<int> area, int width, int gapWidth)
{
    RightColumn c;
    auto column = area.removeFromRight (jmax (0, width));
    c.left = area;
    // For a column 20 wide and gapWidth 9, the separator is 1 wide at x + 4 and the content is 11
    // wide. A column 5 wide gives a separator of width 0 and empty content.
    const int gap = jmin (gapWidth, column.getWidth());
    c.separator = { column.getX() + 4, column.getY(), jmax (0, gap - 8), column.getHeight() };
    c.content = column.withTrimmedLeft (gap);
    return c;
}

BoxPair boxPair (Rectangle<float> area, int sideTrim)
{
    BoxPair p;
    const float x = area.getX() + 4.0f, width = jmax (0.0f, area.getWidth() - 8.0f);
    const float right = width / 2.0f, left = width - right;
    const float captionHeight = 0.3f * area.getHeight();
    const float boxY = area.getY() + captionHeight, boxHeight = area.getHeight() - captionHeight;
    const auto boxIn = [&] (float bandX, float bandWidth)
    {
        // Rounded to whole pixels before trimming. For area (0, 0, 100, 50) with sideTrim 5: width
        // 92, halves 46, captions 15 high, and the left box is (9, 20, 36, 25).
        const auto band = Rectangle<float> (bandX, boxY, bandWidth, boxHeight).toNearestInt();
        return Rectangle<int> (band.getX() + sideTrim, band.getY() + 5, jmax (0, band.getWidth() - 2 * sideTrim),
                               jmax (0, band.getHeight() - 10));
    };
    p.captions = { Rectangle<float> (x, area.getY(), left, captionHeight),
                   Rectangle<float> (x + left, area.getY(), right, captionHeight) };
    p.boxes = { boxIn (x, left), boxIn (x + left, right) };
    return p;
}

int tenthOfLeftHalf (Rectangle<float> area)
{
    const float width = jmax (0.0f, area.getWidth() - 8.0f);
    // For an area 100 wide: width 92, left half 46, a tenth is 4.6, truncated to 4.
    return (int) ((double) roundToInt (width - width / 2.0f) * 0.1);
}

namespace
{
// The selector, the box area and the plate of a grid from its selector row and top box.
void finishGrid (FrameGrid& g, float corner)
{
    const auto& row = g.selectorRow;
    // A selector row 23 high gives rowBody 22 and a selector at y + 2 that is 20 high.
    const int rowBody = jmax (0, row.getHeight() - 1); // below the row's first pixel
    g.selector = { row.getX() + 1, row.getY() + 2, jmax (0, row.getWidth() - 2), jmax (0, rowBody - 2) };
    const auto top = g.topBox.toFloat();
    g.boxArea = { top.getX() + 1.0f, top.getY() + 1.0f, jmax (0.0f, top.getWidth() - 2.0f),
                  jmax (0.0f, top.getHeight() - 2.0f) };

    g.plate = topBoxPlate (g, corner);
    // The row part starts one pixel below the row's top, leaving a one-pixel seam between the top
    // box plate and the row plate.
    g.plate.addRoundedRectangle ((float) row.getX(), (float) row.getY() + 1.0f, (float) row.getWidth(), (float) rowBody,
                                 corner, corner, false, false, true, true);
}
} // namespace

FrameGrid frameGrid (Rectangle<int> area, int rowHeight, int count, float corner)
{
    FrameGrid g;
    // The section's strip becomes the selector row and everything above it becomes the top box, so
    // on a short panel the top box shrinks to nothing first.
    const auto section = takeKnobSection (area, rowHeight, count, FrameGrid::gap, FrameGrid::selectorRowHeight);
    g.upper = section.upper;
    g.lower = section.lower;
    g.selectorRow = section.strip;
    g.topBox = section.rest;
    finishGrid (g, corner);
    return g;
}

FrameGrid oneRowGrid (Rectangle<int> area, int rowHeight, int count, float corner)
{
    FrameGrid g;
    // No upper row is cut, so g.upper stays empty for callers of oneRowGrid.
    g.lower = columns (area.removeFromBottom (rowHeight), count);
    area.removeFromBottom (oneRowGap);
    g.selectorRow = area.removeFromBottom (FrameGrid::selectorRowHeight);
    g.topBox = area;
    finishGrid (g, corner);
    return g;
}

Path topBoxPlate (const FrameGrid& g, float corner)
{
    const auto top = g.topBox.toFloat();
    Path plate;
    // Only the two top corners are rounded; the bottom edge meets the selector row square.
    plate.addRoundedRectangle (top.getX(), top.getY(), top.getWidth(), top.getHeight(), corner, corner, true, true,
                               false, false);
    return plate;
}

ToggleAndPlate splitSelectorRow (const FrameGrid& g, int toggleWidth)
{
    // The first pixel is skipped to match the plate, which also starts one pixel into the row.
    auto row = g.selectorRow.withTrimmedTop (1);
    ToggleAndPlate split;
    split.toggle = row.removeFromLeft (jmax (0, toggleWidth));
    row.removeFromLeft (1);
    split.plate = row;
    return split;
}

void addTextOutline (Path& target, const String& text, const String& typefaceWord, float pointHeight,
                     Rectangle<float> area, Justification justification, float minHorizontalScale)
{
    GlyphArrangement glyphs;
    // One line at most; the text is squeezed horizontally down to minHorizontalScale before its
    // height shrinks. The glyphs then become an outline appended to the target.
    glyphs.addFittedText (VoFont::withPointHeight (typefaceWord, pointHeight), text, area.getX(), area.getY(),
                          area.getWidth(), area.getHeight(), justification, 1, minHorizontalScale);
    Path outline;
    glyphs.createPath (outline);
    target.addPath (outline);
}
} // namespace FxLayout
