#pragma once

#include "DynDispPanel.h"

#include "gui/panels/FX_EffectPanelBase.h"

#include <optional>

// What the compressor and gate panels share: one knob row at the bottom of the work area with
// the upper area above it, and a transfer display whose curve follows the Thresh and Ratio
// knobs (knobs 0 and 1): redrawn when either changes, after the start step's power rule,
// after an undo, 100 ms after the panel is enabled and 1000 ms after it is shown.
class FX_DynPanelBase : public FX_EffectPanelBase
{
public:
    void enablementChanged() override;
    void visibilityChanged() override;

    // The display's curve for the knobs' current values.
    void refreshCurve();

protected:
    // clearWhenHidden: hiding the panel makes the display forget its level and reduction.
    FX_DynPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                     MasterData&, DynDispPanel& display, bool clearWhenHidden);

    // Knob 0: "b", Thresh (66 x^0.7 - 60 dB), which redraws the curve.
    FxKnobDef thresholdKnobDef (double defaultValue);
    // The controls of the table, then the display over the plate, switched by the hooks row.
    void buildDynControls (FxPanelControls);
    void startStep() override;
    void refreshAfterUndo() override;
    // The title strip and, unless folded (then nothing), the knob row of the work area (X, Y, W,
    // H): the bottom min (H, 52), the knobs from its left, 56 wide 2 apart; a gap of up to 6
    // above it; returns the rest above, the upper area.
    std::optional<juce::Rectangle<int>> layOutKnobRow();

private:
    DynDispPanel& transferDisplay;
    const bool clearWhenHidden;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_DynPanelBase)
};
