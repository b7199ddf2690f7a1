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

std::vector<Rectangle<int>> columns (Rectangle<int> row, int count, int width, int gap)
{
    std::vector<Rectangle<int>> out;
    for (int i = 0; i < count; ++i)
    {
        out.push_back (row.removeFromLeft (width)); // takes at most what is left
        row.removeFromLeft (gap);
    }
    return out;
}

KnobRows takeKnobRows (Rectangle<int>& area, int rowHeight)
{
    KnobRows rows;
    rows.lower = area.removeFromBottom (rowHeight);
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
    const int gap = jmin (gapWidth, column.getWidth());
    c.separator = { column.getX() + 4, column.getY(), jmax (0, gap - 8), column.getHeight() };
    c.content = column.withTrimmedLeft (gap);
    return c;
}

void addTextOutline (Path& target, const String& text, const String& typefaceWord, float pointHeight,
                     Rectangle<float> area, Justification justification, float minHorizontalScale)
{
    GlyphArrangement glyphs;
    glyphs.addFittedText (VoFont::withPointHeight (typefaceWord, pointHeight), text, area.getX(), area.getY(),
                          area.getWidth(), area.getHeight(), justification, 1, minHorizontalScale);
    Path outline;
    glyphs.createPath (outline);
    target.addPath (outline);
}
} // namespace FxLayout
