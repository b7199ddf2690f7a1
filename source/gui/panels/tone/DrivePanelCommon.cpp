/*
 * Collects helpers the drive panels share: letter-bound knob and box definitions, curve layers,
 * the filter strip's layout, stroked and fitted outlines, the split of a top box into a selector
 * column and a view, and crossing axes. DriveModeSelector lays its buttons in a row or a column.
 * It runs onPosition whenever a click or a timer tick leaves the position changed.
 */
#include "DrivePanelCommon.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;

namespace vo::drive
{
std::vector<FxKnobDef> driveGainMixKnobs (char first)
{
    // Letters are consecutive characters from first: 'k' gives k, l, m for Drive, Gain and Mix.
    const auto letter = [first] (int k) { return String::charToString ((juce_wchar) (first + k)); };
    return {
        { .letter = letter (0), .caption = "Drive", .defaultValue = 0.0, .text = fxtext::numberText,
          .tooltip = "Sets the drive level." },
        { .letter = letter (1), .caption = "Gain", .defaultValue = 0.5,
          .text = [] (double x) { return fxtext::gainText (x, 12.0); },
          .tooltip = "Sets the output gain.", .bipolar = true },
        { .letter = letter (2), .caption = "Mix", .defaultValue = 1.0, .text = fxtext::percentText,
          .tooltip = "Adjusts the mix balance." },
    };
}

std::vector<FxBoxDef> filterStripBoxes (const String& hpLetter, const String& lpLetter)
{
    // Starts from the base's filter boxes and replaces only the second box's value text, giving it
    // the 500 Hz to 21 kHz range.
    auto boxes = FX_EffectPanelBase::filterBoxes (hpLetter, lpLetter, 1.0);
    boxes[1].text = [] (double x) { return fxtext::filterFreqText (x, 500.0, 21000.0); };
    return boxes;
}

void addCurveLayers (Component& owner, DrawablePath& axes, DrawablePath& curve)
{
    // The axes are added first so the curve draws over them, and neither layer takes clicks, so
    // they pass to whatever lies beneath.
    for (auto* d : { &axes, &curve })
    {
        owner.addAndMakeVisible (*d);
        d->setInterceptsMouseClicks (false, false);
    }
    curve.setFill (Colour (curveColour));
    axes.setFill (Colour (axesColour));
}

void placeFilterStrip (FX_EffectPanelBase& panel, Rectangle<int> row, int hpBox, int lpBox)
{
    // half is int (0.5 w), so with w 151 the HP half is 75 wide and the LP half 76; band is the
    // strip's height less 1.
    const int w = row.getWidth(), s = row.getHeight(), half = jmin ((int) (0.5f * (float) w), w);
    const int band = jmax (0, s - 1);
    Path captions;
    const std::pair<int, std::pair<int, int>> halves[] = { { hpBox, { row.getX(), half } },
                                                            { lpBox, { row.getX() + half, w - half } } };
    for (const auto& [index, place] : halves)
    {
        const auto [cx, cw] = place;
        // The caption takes 30 % of its half; the box starts 4 past it and is 7 narrower than the
        // rest and 6 shorter than band. A half 75 wide in a strip 25 high gives a caption 22 wide
        // and a box at cx + 26, 46 wide and 18 high.
        const int lw = jmin ((int) (0.3f * (float) cw), cw);
        FxLayout::addTextOutline (captions, panel.getBox (index).getName(), "Regular", 11.0f,
                                  { (float) cx, (float) row.getY() + 1.0f, (float) lw, (float) band }, Justification::centred);
        panel.getBox (index).setBounds (cx + lw + 4, row.getY() + 4, jmax (0, jmax (0, cw - lw - 1) - 6), jmax (0, band - 6));
    }
    // Replaces the panel's whole caption path, so any captions it held before are dropped.
    panel.captionPath.setPath (captions);
}

Path strokeOutline (const Path& p, float thickness)
{
    Path out;
    // Mitered joints keep corners sharp and butt ends stop the stroke flush with the path's ends.
    PathStrokeType (thickness, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (out, p);
    return out;
}

Path fittedOutline (Path p, Rectangle<float> target, float thickness)
{
    const auto b = p.getBounds();
    // Scaling is skipped when the path or the target has no width or height, and such a path is
    // stroked as given.
    if (b.getWidth() > 0.0f && b.getHeight() > 0.0f && target.getWidth() > 0.0f && target.getHeight() > 0.0f)
        p.applyTransform (p.getTransformToScaleToFit (target, false, Justification::centred));
    return strokeOutline (p, thickness);
}

ColumnSplit splitTopBox (const FxLayout::FrameGrid& g, int columnWidth, float corner)
{
    const auto top = g.topBox;
    const float x = (float) top.getX(), y = (float) top.getY(), w = (float) top.getWidth(), ht = (float) top.getHeight();
    // The column width is capped at the top box's width, and the column is drawn 1 narrower than
    // l, leaving a 1-pixel gap before the view at x + l.
    const int l = jmin (columnWidth, top.getWidth());
    const float lf = (float) l;
    ColumnSplit s;
    // The view gets its top-right corner rounded, the column its top-left, and the selector row,
    // less its top pixel, its bottom two.
    s.plate.addRoundedRectangle (x + lf, y, w - lf, ht, corner, corner, false, true, false, false);
    s.plate.addRoundedRectangle (x, y, (float) jmax (l - 1, 0), ht, corner, corner, true, false, false, false);
    const auto strip = g.selectorRow;
    s.plate.addRoundedRectangle ((float) strip.getX(), (float) strip.getY() + 1.0f, (float) strip.getWidth(),
                                 (float) jmax (strip.getHeight() - 1, 0), corner, corner, false, false, true, true);
    s.view = { x + lf + 1.0f, y + 1.0f, jmax (0.0f, w - lf - 2.0f), jmax (0.0f, ht - 2.0f) };
    // With a top box 100 wide and columnWidth 40, the selector is 35 wide starting 2 in, and the
    // view starts at x + 41.
    s.selector = { top.getX() + 2, top.getY() + 2, jmax (jmax (l - 1, 0) - 4, 0), jmax (top.getHeight() - 4, 0) };
    return s;
}

Path crossingAxes (Rectangle<float> r)
{
    Path bars;
    // Each bar is centred by starting half its thickness before the middle: 0.5 above for the
    // 1-high bar and 0.25 left for the 0.5-wide one.
    bars.addRectangle (r.getX(), r.getY() + 0.5f * r.getHeight() - 0.5f, r.getWidth(), 1.0f);
    bars.addRectangle (r.getX() + 0.5f * r.getWidth() - 0.25f, r.getY(), 0.5f, r.getHeight());
    return bars;
}
} // namespace vo::drive

//==============================================================================
DriveModeSelector::DriveModeSelector (const StringArray& labels, bool inColumn, float fontHeight)
    : FxPlainModeSelector (labels), column (inColumn)
{
    // The font height is stored as a button property rather than applied here, so the buttons'
    // look can read it when drawing.
    for (auto* b : buttons)
        b->getProperties().set ("fnth", fontHeight);
}

void DriveModeSelector::resized()
{
    const int n = jmax (1, buttons.size());
    // Four buttons each take a quarter and any other count a third, truncated. Four buttons in a
    // column 82 high give d = 20 and buttons 18 high at y 2, 22, 42 and 62.
    const float share = n == 4 ? 0.25f : 0.333333f;
    const int d = (int) (share * (float) jmax (0, (column ? getHeight() : getWidth()) - 2));
    const int size = d >= 2 ? d - 2 : 0;
    for (int i = 0; i < buttons.size(); ++i)
    {
        if (column)
            buttons[i]->setBounds (1, 2 + i * d, jmax (0, getWidth() - 2), size);
        else
            buttons[i]->setBounds (2 + i * d, 1, size, jmax (0, getHeight() - 2));
    }
}

void DriveModeSelector::buttonClicked (Button* b)
{
    // Recording current before the base call lets reportIfMoved tell a real change from a click on
    // the button already selected.
    const int before = current;
    FxPlainModeSelector::buttonClicked (b);
    reportIfMoved (before);
}

void DriveModeSelector::timerCallback (int timerId)
{
    // A base timer tick is checked the same way, so a position set from outside also runs
    // onPosition.
    const int before = current;
    FxPlainModeSelector::timerCallback (timerId);
    reportIfMoved (before);
}

void DriveModeSelector::reportIfMoved (int before)
{
    // Only a changed position runs the callback, and only when one is set.
    if (current != before && onPosition)
        onPosition();
}
