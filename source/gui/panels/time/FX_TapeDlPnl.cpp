/*
 * Builds the tape delay panel from the delay control set plus four wobble knobs on the letters
 * "pqrs", which are tied to the wow-and-flutter display that reads them through wowFlutterValues.
 * Power changes and undo/redo go to the base first and then update the display. resized places the
 * delay section beside a column and fills that column with two knob rows under the display.
 */
#include "FX_TapeDlPnl.h"

#include "gui/panels/FxValueTexts.h"
#include "gui/panels/modpitch/WowFlutterKnobs.h"

using namespace juce;
using namespace vo::fxtext;

FX_TapeDlPnl::FX_TapeDlPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_DelayPanelBase (id, title, tree, undo, hub), display (hub, id, Colour (displayColour))
{
    auto table = delayControls (width, -1, false);
    const auto wobble = vo::wowflutter::knobs ("pqrs", display);
    // The wobble knobs are appended after the delay knobs, so WobbleKnobIndex, which starts at
    // numDelayKnobs, indexes them.
    table.knobs.insert (table.knobs.end(), wobble.begin(), wobble.end());
    buildControls (std::move (table));
    addAndMakeVisible (display);
}

WowFlutterDispOwner::Values FX_TapeDlPnl::wowFlutterValues()
{
    return vo::wowflutter::values (*this, wowSpeedKnob);
}

void FX_TapeDlPnl::pwrStateChanged()
{
    FX_DelayPanelBase::pwrStateChanged();
    vo::wowflutter::showWhilePowered (display, isPowerOn());
}

void FX_TapeDlPnl::undoRedoTrigged()
{
    FX_DelayPanelBase::undoRedoTrigged();
    display.updatePath();
}

void FX_TapeDlPnl::resized()
{
    const auto layout = placeSectionBesideColumn();
    // An empty result means there is nothing to place, so the column is left alone.
    if (! layout)
        return;

    auto wobble = layout->column;
    const auto rows = FxLayout::takeKnobRows (wobble, colours->knobRowHeight);
    const auto lower = FxLayout::columns (rows.lower, 2);
    // The upper pair is knobColumnWidth wide with no gap, so the wow knobs touch; the lower pair
    // keeps the default spacing.
    const auto upper = FxLayout::columns (rows.upper, 2, FxLayout::knobColumnWidth, 0); // touching
    getKnob (flutterSpeedKnob).setBounds (lower[0]);
    getKnob (flutterDepthKnob).setBounds (lower[1]);
    getKnob (wowSpeedKnob).setBounds (upper[0]);
    getKnob (wowDepthKnob).setBounds (upper[1]);

    // Above the rows, less a gap of 5; the display 1 inside its backing.
    const auto shown = wobble.withTrimmedBottom (5);
    // The display sits 1 pixel inside the rounded backing, which covers the whole area above the
    // rows less the 5-pixel gap.
    display.setBounds (shown.reduced (1));
    Path displayBacking;
    displayBacking.addRoundedRectangle (shown.toFloat(), colours->unitCorner);
    setBacking (*layout, displayBacking);
}
