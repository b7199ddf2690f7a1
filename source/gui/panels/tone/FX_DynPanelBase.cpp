/*
 * Base of the dynamics panels. It holds their transfer display by reference and pushes threshold
 * and ratio, read from knobs 0 and 1, to that display. The push happens on knob changes, at the
 * start step, after undo, 100 ms after an enablement change and a second after the panel is shown.
 * Hiding the panel clears the display's levels when the flag passed in asks for it. layOutKnobRow
 * places the knobs along the bottom and hands back the area above.
 */
#include "FX_DynPanelBase.h"

#include "gui/base/VoGuiTiming.h"

using namespace juce;

FX_DynPanelBase::FX_DynPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub,
                                  DynDispPanel& display, bool clear)
    : FX_EffectPanelBase (id, title, tree, undo, hub), transferDisplay (display), clearWhenHidden (clear)
{
}

FxKnobDef FX_DynPanelBase::thresholdKnobDef (double defaultValue)
{
    return { .letter = "b", .caption = "Thresh", .defaultValue = defaultValue,
             .text = [] (double x) { return vo::dyntext::thresholdText (x); },
             .tooltip = "Sets the threshold level.", .onChange = [this] { refreshCurve(); } };
}

void FX_DynPanelBase::buildDynControls (FxPanelControls c)
{
    buildControls (std::move (c));
    addAndMakeVisible (transferDisplay);
    // The display goes behind the caption path so the captions are drawn over it.
    transferDisplay.toBehind (&captionPath);
    setHookMember (FxPanelHooks::Member::display, transferDisplay);
}

void FX_DynPanelBase::refreshCurve()
{
    // Knob 0 is read as the threshold and knob 1 as the ratio, so a derived panel must put them
    // first.
    transferDisplay.setThreshAndRatio ((float) getKnob (0).knob.getValue(), (float) getKnob (1).knob.getValue());
}

void FX_DynPanelBase::startStep()
{
    FX_EffectPanelBase::startStep();
    refreshCurve();
}

void FX_DynPanelBase::refreshAfterUndo()
{
    refreshCurve();
}

void FX_DynPanelBase::enablementChanged()
{
    // The curve is redrawn 100 ms later rather than at once.
    VoGuiTiming::callAfterDelayIfAlive (this, 100, [this] { refreshCurve(); });
}

void FX_DynPanelBase::visibilityChanged()
{
    if (isVisible())
        VoGuiTiming::callAfterDelayIfAlive (this, 1000, [this] { refreshCurve(); });
    else if (clearWhenHidden)
        transferDisplay.clearLevels();
}

std::optional<Rectangle<int>> FX_DynPanelBase::layOutKnobRow()
{
    resizedGlobalItems();
    // A folded panel places nothing, and callers then skip their own layout.
    if (foldButton.getToggleState())
        return std::nullopt;
    auto area = workArea();
    // The knob row is at most the area's height; each knob gets one of the equal columns.
    const auto cells = FxLayout::columns (area.removeFromBottom (jmin (area.getHeight(), colours->knobRowHeight)), getNumKnobs());
    for (int k = 0; k < getNumKnobs(); ++k)
        getKnob (k).setBounds (cells[(size_t) k]);
    area.removeFromBottom (6); // at most what is left
    return area;
}
