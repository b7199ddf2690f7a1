/*
 * Builds the delay control table and lays it out for the delay panels. A panel extends the table
 * from delayControls and passes it to buildControls. After binding, the sync toggle's clicks and
 * every power change re-run the character selector's visibility rule. layOutSection only computes
 * rectangles, and placeSection applies them to knobs, toggles, the selector and the boxes. Panels
 * with a right column call placeSectionBesideColumn, then placeColumnRows, then setBacking inside
 * their resized().
 */
#include "FX_DelayPanelBase.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

namespace
{
// The ducker boxes' captions, in the order sensBox, releaseBox, matching the lists placeSection
// hands to placeBoxPair.
const String sensCaptionText ("Ducking Sens"), releaseCaptionText ("Release");
} // namespace

FX_DelayPanelBase::FX_DelayPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                      MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
}

FxPanelControls FX_DelayPanelBase::delayControls (int width, int charInitIndex, bool replaceBoxTooltips)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { .selector = &charButton, .letter = "o", .initIndex = charInitIndex } };
    // Sync must stay first, since it is syncToggle, which isSynced() and the Time text read. PP
    // and Rev follow as ppToggle and revToggle, and a panel's own toggles come after Rev.
    c.toggles = {
        { .letter = "b", .text = "sync", .defaultOn = true, .tooltip = "BPM synced speed", .cornerFlags = "0010" },
        { .letter = "c", .text = "PP", .defaultOn = false, .tooltip = "Activates stereo pingpong mode." },
        { .letter = "d", .text = "Rev", .defaultOn = false,
          .tooltip = "Activates reverse delay mode.", .cornerFlags = "0001" },
    };
    // The order must match KnobIndex, because getKnob(k) and placeSection use these positions.
    // Time's text lambda reads the sync toggle each time it is drawn, so a sync change shows in
    // its text with no rebinding.
    c.knobs = {
        { .letter = "e", .caption = "Time", .defaultValue = 0.55,
          .text = [this] (double x) { return delayTimeText (x, isSynced(), timeData->names); },
          .tooltip = "Sets the delay time." },
        { .letter = "f", .caption = "Offset", .defaultValue = 0.5, .text = offset30Text,
          .tooltip = "Adjusts the delay time offset.", .bipolar = true },
        { .letter = "g", .caption = "LR Ofst", .defaultValue = 0.5, .text = offset30Text,
          .tooltip = "Adjusts the delay time offset between left and right.", .bipolar = true },
        { .letter = "h", .caption = "FB", .defaultValue = 0.35, .text = [] (double x) { return floorText (x, 120.0); },
          .tooltip = "Sets the feedback level." },
        { .letter = "i", .caption = "HP", .defaultValue = 0.0,
          .text = [] (double x) { return freqText (x, delayHighPass); },
          .tooltip = "Sets the frequency of the highpass filter." },
        { .letter = "j", .caption = "LP", .defaultValue = 0.8,
          .text = [] (double x) { return freqText (x, delayLowPass); },
          .tooltip = "Sets the frequency of the lowpass filter." },
        { .letter = "k", .caption = "Gain", .defaultValue = 0.5, .text = gain12Text,
          .tooltip = "Controls the input gain.", .bipolar = true },
        { .letter = "l", .caption = "Mix", .defaultValue = 0.3, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    // Box order is sensBox, releaseBox. An empty boundTooltip keeps the short tooltip after
    // binding.
    c.boxes = {
        { .letter = "m", .name = "S", .defaultValue = 0.0, .text = numberText,
          .tooltip = "Sets the ducker sensitivity",
          .boundTooltip = replaceBoxTooltips ? "The higher this value, the ducking will occur at a lower threshold level."
                                             : "" },
        { .letter = "n", .name = "R", .defaultValue = 0.5, .text = duckReleaseText,
          .tooltip = "Sets the ducker release time",
          .boundTooltip = replaceBoxTooltips ? "Sets the time it takes the ducking signal to return to initial value."
                                             : "" },
    };
    return c;
}

void FX_DelayPanelBase::setAttaches (ValueTree tree)
{
    FX_EffectPanelBase::setAttaches (tree);
    // Only clicks reach this handler. The start step and undo or redo reach the same rule through
    // pwrStateChanged.
    getToggle (syncToggle).onClick = [this] { showCharacterSelector(); };
}

void FX_DelayPanelBase::pwrStateChanged()
{
    FX_EffectPanelBase::pwrStateChanged();
    showCharacterSelector();
}

void FX_DelayPanelBase::showCharacterSelector()
{
    // Synced with the power off: shown when characterHiddenWhileOff is false, hidden for the
    // simple delay where it is true. Unsynced: hidden in every case.
    charButton.setVisible (isSynced() && (isPowerOn() || ! characterHiddenWhileOff));
}

//==============================================================================
FX_DelayPanelBase::Section FX_DelayPanelBase::layOutSection (Rectangle<int> area) const
{
    Section s;
    const auto parts = FxLayout::takeKnobSection (area, colours->knobRowHeight, 4, stripGap, stripHeight);
    const auto& strip = parts.strip;
    s.duckArea = parts.rest;
    // Each row holds 4 cells, so upper fills knobs 0 to 3 (Time to FB) and lower fills 4 to 7 (HP
    // to Mix), matching KnobIndex.
    for (size_t i = 0; i < 4; ++i)
    {
        s.knobs[i] = parts.upper[i];
        s.knobs[4 + i] = parts.lower[i];
    }

    // The strip loses its top pixel, and each column is followed by a 1-pixel gap. Rev takes
    // whatever remains, so a narrower area shrinks only Rev.
    auto inner = strip.withTrimmedTop (1);
    s.sync = inner.removeFromLeft (FxLayout::knobColumnWidth);
    inner.removeFromLeft (1);
    s.charColumn = inner.removeFromLeft (FxLayout::knobColumnWidth);
    inner.removeFromLeft (1);
    s.pp = inner.removeFromLeft (FxLayout::knobColumnWidth);
    inner.removeFromLeft (1);
    s.rev = inner;
    // The button sits 3 pixels inside the inner strip's character cell on every side. With
    // stripHeight 23 the inner height is 22, so the button is 16 high, and a 40-pixel column gives
    // 34 wide. jmax keeps both sizes at 0 or more in a tiny area.
    s.charButton = { s.charColumn.getX() + 3, strip.getY() + 4, jmax (0, s.charColumn.getWidth() - 6),
                     jmax (0, inner.getHeight() - 6) };

    // The boxes lie in the duck area less 1 pixel all round, each duckBoxTrim in from its half's
    // sides.
    s.duckBoxes = FxLayout::boxPair (s.duckArea.toFloat().reduced (1.0f), duckBoxTrim);
    return s;
}

FX_DelayPanelBase::Section FX_DelayPanelBase::placeSection (Rectangle<int> area)
{
    const auto s = layOutSection (area);
    // Only the eight delay knobs are placed. Knobs a panel appends after numDelayKnobs are left to
    // its own resized().
    for (int k = 0; k < numDelayKnobs; ++k)
        getKnob (k).setBounds (s.knobs[(size_t) k]);
    getToggle (syncToggle).setBounds (s.sync);
    getToggle (ppToggle).setBounds (s.pp);
    getToggle (revToggle).setBounds (s.rev);
    charButton.setBounds (s.charButton);
    placeBoxPair (s.duckBoxes, { sensBox, releaseBox }, { sensCaptionText, releaseCaptionText });
    return s;
}

Path FX_DelayPanelBase::duckBacking (const Section& s) const
{
    const auto r = s.duckArea.toFloat();
    const float corner = colours->unitCorner;
    Path p;
    // The four flags round only the top-left and top-right corners; the bottom two stay square.
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, true, true, false, false);
    return p;
}

std::optional<FX_DelayPanelBase::BesideColumn> FX_DelayPanelBase::placeSectionBesideColumn()
{
    // The title strip is laid out even when folded. A folded panel gets nullopt, and its resized()
    // stops there.
    resizedGlobalItems();
    if (foldButton.getToggleState())
        return std::nullopt;
    // The left part becomes the delay section. The content keeps the column less its 9-pixel gap,
    // and the separator is returned for the backing.
    const auto split = FxLayout::splitRightColumn (workArea(), columnWidth);
    return BesideColumn { placeSection (split.left), split.separator, split.content };
}

void FX_DelayPanelBase::placeColumnRows (Rectangle<int>& column, int upperLeft, int upperRight, int lowerLeft,
                                         Component& lowerSelector)
{
    const auto rows = FxLayout::takeKnobRows (column, colours->knobRowHeight);
    const auto lower = FxLayout::columns (rows.lower, 2);
    const auto upper = FxLayout::columns (rows.upper, 2);
    getKnob (lowerLeft).setBounds (lower[0]);
    lowerSelector.setBounds (FxLayout::selectorInKnobCell (lower[1]));
    getKnob (upperLeft).setBounds (upper[0]);
    getKnob (upperRight).setBounds (upper[1]);
}

void FX_DelayPanelBase::setBacking (const BesideColumn& layout, const Path& columnShapes)
{
    // All shapes go into one path, so panelPath fills the duck area, separator, column shapes and
    // character column together.
    auto backing = duckBacking (layout.section);
    backing.addRectangle (layout.separator);
    backing.addPath (columnShapes);
    backing.addRectangle (layout.section.charColumn);
    panelPath.setPath (backing);
}
