#pragma once

#include "FX_FilterPanelBase.h"
#include "FxPlainModeSelector.h"

#include "gui/laf/VoCLAF_PathButtons.h"

// The ladder's filter modes: "LP", "BP" and "HP" drawn as response-curve icons, 21 pixels
// wide each whatever the selector's width, over "b".
class LadderModeButton : public FxPlainModeSelector<VoCLAF_FilterModeButton>
{
public:
    static constexpr int buttonWidth = 21;

    LadderModeButton();

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LadderModeButton)
};

// The ladder filter's panel (type 25): the response display in the top box (a click or drag
// sets Cutoff and Q), the modes on the left of the selector row and the Smooth box under its
// caption on the right, Cutoff, Q and Drive in one knob row.
class FX_LadderPnl : public FX_FilterPanelBase
{
public:
    enum KnobIndex
    {
        cutoffKnob,
        qKnob,
        driveKnob
    };
    enum BoxIndex
    {
        smoothBox
    };

    FX_LadderPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);

    void initialize() override;
    void resized() override;

    LadderModeButton mode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_LadderPnl)
};
