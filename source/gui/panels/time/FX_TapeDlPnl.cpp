#include "FX_TapeDlPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_TapeDlPnl::FX_TapeDlPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_DelayPanelBase (id, title, tree, undo, hub), display (hub, id, Colour (displayColour))
{
    auto table = delayControls (width, -1, false);
    const auto redrawCurve = [this] { display.updatePath(); };
    table.knobs.push_back ({ "p", "Wow Spd", 0.3, numberText, "Sets the wow speed." });
    table.knobs.push_back ({ "q", "Wow Dep", 0.5, percentText, "Sets the wow depth.", false, 0.0, redrawCurve });
    table.knobs.push_back ({ "r", "Fltr Spd", 0.5, numberText, "Sets the flutter speed.", false, 0.0, redrawCurve });
    table.knobs.push_back ({ "s", "Fltr Dep", 0.1, percentText, "Sets the flutter depth.", false, 0.0, redrawCurve });
    buildControls (std::move (table));
    addAndMakeVisible (display);
}

WowFlutterDispOwner::Values FX_TapeDlPnl::wowFlutterValues()
{
    const auto value = [this] (int k) { return (float) getKnob (k).knob.getValue(); };
    return { value (wowDepthKnob), value (flutterSpeedKnob), value (flutterDepthKnob) };
}

void FX_TapeDlPnl::pwrStateChanged()
{
    FX_DelayPanelBase::pwrStateChanged();
    display.setVisible (isPowerOn());
    display.setEnabled (isPowerOn());
}

void FX_TapeDlPnl::undoRedoTrigged()
{
    FX_DelayPanelBase::undoRedoTrigged();
    display.updatePath();
}

void FX_TapeDlPnl::resized()
{
    const auto layout = placeSectionBesideColumn();
    if (! layout)
        return;

    auto wobble = layout->column;
    const auto rows = FxLayout::takeKnobRows (wobble, colours->knobRowHeight);
    const auto lower = FxLayout::columns (rows.lower, 2);
    const auto upper = FxLayout::columns (rows.upper, 2, FxLayout::knobColumnWidth, 0); // touching
    getKnob (flutterSpeedKnob).setBounds (lower[0]);
    getKnob (flutterDepthKnob).setBounds (lower[1]);
    getKnob (wowSpeedKnob).setBounds (upper[0]);
    getKnob (wowDepthKnob).setBounds (upper[1]);

    // Above the rows, less a gap of 5; the display 1 inside its backing.
    const auto shown = wobble.withTrimmedBottom (5);
    display.setBounds (shown.reduced (1));
    Path displayBacking;
    displayBacking.addRoundedRectangle (shown.toFloat(), colours->unitCorner);
    setBacking (*layout, displayBacking);
}
