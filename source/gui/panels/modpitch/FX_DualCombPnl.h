#pragma once

#include "gui/panels/FX_EffectPanelBase.h"

// The dual comb's panel (type 21): Delay1, Delay2 and FB above the bipolar Tone and Gain and
// Mix; in the selector row the two combs' "Long" range toggles and the cross-feedback toggle
// ("xfb"); the loop's HP and LP boxes in the top box. A delay text reads its comb's "Long"
// toggle each time it is made (1 .. 35 ms, or 1 .. 300 ms when long); switching a range changes
// no stored delay.
class FX_DualCombPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200;
    enum KnobIndex
    {
        delay1Knob,
        delay2Knob,
        fbKnob,
        toneKnob,
        gainKnob,
        mixKnob
    };
    enum ToggleIndex
    {
        long1Toggle,
        long2Toggle,
        xfbToggle
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };
    static constexpr int longToggleWidth = 56;

    // A comb's delay lo + (hi - lo) L (x) s, L = (20^x - 1) / 19 in double precision, (lo, hi)
    // (0.001, 0.03504) or, long, (0.001, 0.30032): whole hundredths of a millisecond cut off, " ms".
    static juce::String combDelayText (double x, bool longRange);

    FX_DualCombPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                    MasterData&);
    ~FX_DualCombPnl() override;

    void resized() override;

    bool isLong (int toggle) const;

private:
    juce::SharedResourcePointer<VoCLAF_TxtButton> textButtonLaf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_DualCombPnl)
};
