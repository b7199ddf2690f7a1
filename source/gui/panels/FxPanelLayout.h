#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Layout arithmetic shared by the effect panels. Everything is clamped at zero, so a panel
// squeezed to a tiny size lays its controls out with empty rectangles, never negative ones.
namespace FxLayout
{
inline constexpr int knobColumnWidth = 56, knobColumnGap = 2;

// `area` less `margin` on every side.
juce::Rectangle<int> inset (juce::Rectangle<int> area, int margin);

// `count` columns from the left of `row`, all of its height: each takes `width` or what is
// left if less, and is followed by a gap of `gap` or what is left if less.
std::vector<juce::Rectangle<int>> columns (juce::Rectangle<int> row, int count, int width = knobColumnWidth,
                                           int gap = knobColumnGap);

// Row `row` of the narrow panels' knob column in a work area: the height less 1 in thirds
// t = (int) (0.333333 h), row r from y + 2 + r t, knobColumnWidth wide and t - 2 high.
juce::Rectangle<int> knobThird (juce::Rectangle<int> work, int row);

// Two knob rows taken from the bottom of `area` (each at most what is left): the lower one
// `rowHeight` high, the upper one `rowHeight + 2` above it, of which its knobs take the height
// less 2 from the top. `area` keeps what lies above them.
struct KnobRows
{
    juce::Rectangle<int> lower, upper;
};
KnobRows takeKnobRows (juce::Rectangle<int>& area, int rowHeight);

// The delays' and reverbs' section in `area`: two knob rows of `count` columns from the bottom
// (takeKnobRows), a gap, a strip of `stripHeight` above it and, above all, the rest.
struct KnobSection
{
    std::vector<juce::Rectangle<int>> upper, lower; // the knob columns of each row
    juce::Rectangle<int> strip, rest;
};
KnobSection takeKnobSection (juce::Rectangle<int> area, int rowHeight, int count, int gap, int stripHeight);

// A stacked two-button selector in a knob's cell: 2 pixels in from the sides, 8 from the top
// and the bottom (50 by 36 in a cell of 54 by 52).
juce::Rectangle<int> selectorInKnobCell (juce::Rectangle<int> cell);

// A right column of `width` (or the whole area if narrower) taken from `area`: its first
// min (gapWidth, column) pixels are a gap with a separator (gap - 8 wide, 1 for the full gap)
// 4 into it, over the full height; the rest is the column's content.
struct RightColumn
{
    juce::Rectangle<int> left, separator, content;
};
RightColumn splitRightColumn (juce::Rectangle<int> area, int width, int gapWidth = 9);

// Two captioned number boxes side by side in `area`: 4 in from the left and the right, what
// lies between is split into a right half and, on the left, the rest; the top 0.3 of each half
// is its caption band, the remainder its box band, which is rounded to whole pixels and trimmed
// by `sideTrim` on the left and the right and by 5 at the top and the bottom.
struct BoxPair
{
    std::array<juce::Rectangle<float>, 2> captions; // left, right
    std::array<juce::Rectangle<int>, 2> boxes;
};
BoxPair boxPair (juce::Rectangle<float> area, int sideTrim);
// The side trim of the frame's boxes: a tenth of the left half's rounded width, truncated.
int tenthOfLeftHalf (juce::Rectangle<float> area);

// The frame grid of the modulation and tone panels in a work area (X, Y, W, H), rows cut from
// the bottom, each taking what is left: the knob section of `count` columns per row
// (takeKnobSection: rows of `rowHeight`, a gap of 5, the selector row of 23 above them) and
// the top box above it all. A short panel loses its top box first.
struct FrameGrid
{
    static constexpr int gap = 5, selectorRowHeight = 23;

    std::vector<juce::Rectangle<int>> upper, lower; // the knob cells, left to right
    juce::Rectangle<int> selectorRow, topBox;
    // The selector row less 1 at the sides and the bottom and 2 at the top.
    juce::Rectangle<int> selector;
    // The top box less 1 on every side, where the panel's boxes or displays go.
    juce::Rectangle<float> boxArea;
    // The body plate: the top box with its top corners rounded by `corner`, and the selector
    // row below its first pixel with its bottom corners rounded.
    juce::Path plate;
};
FrameGrid frameGrid (juce::Rectangle<int> area, int rowHeight, int count, float corner);

// The grid of the filter panels: one knob row of `count` columns at the bottom (`rowHeight`
// high), a gap of 6, the selector row of 23 and the top box above them, each taking what is
// left; no upper row. Selector, box area and plate as frameGrid's.
inline constexpr int oneRowGap = 6;
FrameGrid oneRowGrid (juce::Rectangle<int> area, int rowHeight, int count, float corner);

// The grid's top box alone as a plate, its two top corners rounded by `corner`.
juce::Path topBoxPlate (const FrameGrid&, float corner);

// The grid's selector row below its first pixel, split into a toggle of `toggleWidth` (or the
// whole row if narrower) on the left and, after a gap of 1 (or what is left), a plate that
// takes the rest.
struct ToggleAndPlate
{
    juce::Rectangle<int> toggle, plate;
};
ToggleAndPlate splitSelectorRow (const FrameGrid&, int toggleWidth);

// Adds the glyph outlines of `text`, fitted on one line into `area` (squeezed horizontally to
// `minHorizontalScale` before its height shrinks), in the typeface word at a point height.
void addTextOutline (juce::Path& target, const juce::String& text, const juce::String& typefaceWord,
                     float pointHeight, juce::Rectangle<float> area, juce::Justification,
                     float minHorizontalScale = 0.9f);
} // namespace FxLayout
