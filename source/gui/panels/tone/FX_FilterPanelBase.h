#pragma once

#include "FxFilterDispPanel.h"

#include "gui/panels/FX_EffectPanelBase.h"

// What the biquad and ladder panels share (200 wide, on the grid with one knob row): the
// response display in the top box, 2 in from its edges, which a click or drag sets the first
// two knobs of the list from (Cutoff and Q); the Cutoff knob; the start step, which after the
// power rule asks the engine for the curve, so that a panel draws it even when no setting
// changes (and the unit rests).
class FX_FilterPanelBase : public FX_EffectPanelBase, public FxFilterDispOwner
{
public:
    static constexpr int width = 200;

    juce::Slider& displayFrequencyKnob() override { return getKnob (0).knob; }
    juce::Slider& displaySecondKnob() override { return getKnob (1).knob; }

    FxFilterDispPanel display;

protected:
    FX_FilterPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                        MasterData&);

    // Knob 0 of both: "c", 20 Hz .. 22 kHz, default 0.7 (single precision).
    static FxKnobDef cutoffKnobDef();
    // The frame's controls, then the display over the plate (the hooks row switches it).
    void buildFilterControls (FxPanelControls);
    void startStep() override;
    // The frame on the one-row grid with the three knobs in its row and the display in its top
    // box; the grid for what the panel places itself (nothing while folded).
    std::optional<FxLayout::FrameGrid> layOutFilterFrame();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FilterPanelBase)
};
