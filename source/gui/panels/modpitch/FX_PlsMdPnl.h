#pragma once

#include "gui/panels/FX_EffectPanelBase.h"

// The pulse modulator's rectifier selector: "---", "Half Rect" and "Full Rect" for the values
// 0, 1 and 2 of the unit's "b" (text 10.5 high).
class PlsModeButton : public FxModeButtonRow
{
public:
    enum Mode
    {
        none,
        halfRect,
        fullRect
    };

    PlsModeButton();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlsModeButton)
};

// The pulse modulator's panel (type 33) on the frame grid: PW, Train and Amp above the bipolar
// output Gain and Mix; the rectifier selector in the selector row, shown only while the power
// is on; the wet path's HP and LP boxes in the top box.
class FX_PlsMdPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200;
    enum KnobIndex
    {
        pwKnob,
        trainKnob,
        ampKnob,
        gainKnob,
        mixKnob
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };

    FX_PlsMdPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                 MasterData&);

    // The frame's reset, and the rectifier back to "---" through an asynchronous update.
    void initialize() override;
    void resized() override;

    PlsModeButton mode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_PlsMdPnl)
};
