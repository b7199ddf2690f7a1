/*
 * Holds what the filter panels share. A subclass builds its controls through buildFilterControls,
 * which adds the response display after the base controls, and lays itself out through
 * layOutFilterFrame. startStep asks the display for a fresh curve once the base step has run.
 */
#include "FX_FilterPanelBase.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;

FX_FilterPanelBase::FX_FilterPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                        MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub), display (id, hub)
{
}

FxKnobDef FX_FilterPanelBase::cutoffKnobDef()
{
    // single-precision default: stored as 0.699999988079071
    return { .letter = "c", .caption = "Cutoff", .defaultValue = 0.7f,
             .text = [] (double x) { return vo::fxtext::freqText (x, vo::fxtext::filterCutoff); },
             .tooltip = "Sets the cutoff frequency." };
}

void FX_FilterPanelBase::buildFilterControls (FxPanelControls c)
{
    // Whatever width the caller set is replaced, so every filter panel's controls get the shared
    // width of 200.
    c.width = width;
    buildControls (std::move (c));
    addAndMakeVisible (display);
    setHookMember (FxPanelHooks::Member::display, display);
}

void FX_FilterPanelBase::startStep()
{
    FX_EffectPanelBase::startStep();
    display.requestCurve();
}

std::optional<FxLayout::FrameGrid> FX_FilterPanelBase::layOutFilterFrame()
{
    auto grid = layOutOneRowFrame (3);
    if (grid)
    {
        placeKnobs (*grid, {}, { 0, 1, 2 });
        // The display fills the top box less 2 on each side. While folded the grid is empty and
        // the display keeps its old bounds.
        display.setBounds (FxLayout::inset (grid->topBox, 2));
    }
    return grid;
}
