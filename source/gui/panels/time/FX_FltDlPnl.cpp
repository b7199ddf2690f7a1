/*
 * Builds the filter delay's panel by appending Freq and Width to the delay table, so they become
 * knobs 8 and 9 (freqKnob, widthKnob). resized() places them under the curve display in the right
 * column. The display is asked for its curve at the start step and is enabled only while the power
 * is on.
 */
#include "FX_FltDlPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_FltDlPnl::FX_FltDlPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_DelayPanelBase (id, title, tree, undo, hub), display (id, hub)
{
    // -1 keeps the bound character on initialize, and false keeps the ducker boxes' short
    // tooltips.
    auto table = delayControls (width, -1, false);
    table.knobs.push_back ({ .letter = "p", .caption = "Freq", .defaultValue = 0.5, .text = bandFreqText,
                             .tooltip = "Sets the center frequency." });
    table.knobs.push_back ({ .letter = "q", .caption = "Width", .defaultValue = 0.9,
                             .text = [] (double x) { return floorText (x, 100.0); },
                             .tooltip = "Controls the filter bandwidth." });
    buildControls (std::move (table));
    addAndMakeVisible (display);
}

void FX_FltDlPnl::startStep()
{
    FX_DelayPanelBase::startStep();
    display.requestCurve();
}

void FX_FltDlPnl::pwrStateChanged()
{
    FX_DelayPanelBase::pwrStateChanged();
    display.setEnabled (isPowerOn());
}

void FX_FltDlPnl::resized()
{
    const auto layout = placeSectionBesideColumn();
    if (! layout)
        return;

    // The knob row at the bottom of the column; the display above it, from the work area's
    // top, less a gap of 4.
    auto filter = layout->column;
    // The knob row is cut from the column's bottom first, so the display gets the whole height
    // left above it.
    const auto row = FxLayout::columns (filter.removeFromBottom (colours->knobRowHeight), 2);
    getKnob (freqKnob).setBounds (row[0]);
    getKnob (widthKnob).setBounds (row[1]);
    display.setBounds (filter.withTrimmedBottom (4));

    Path displayBacking;
    // The backing is taken from the display's bounds just set, so the frame moves with it on every
    // resize.
    displayBacking.addRoundedRectangle (display.getBounds().toFloat(), colours->unitCorner);
    setBacking (*layout, displayBacking);
}
