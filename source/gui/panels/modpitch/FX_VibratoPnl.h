#pragma once

#include "SinTriBtn.h"

#include "gui/panels/FX_EffectPanelBase.h"

// The vibrato's panel (type 17) on the frame grid, two knob columns wide: Rate and Depth above
// Stereo and the bipolar output Gain; the LFO wave in the selector row, shown only while the
// power is on; the HP and LP boxes in the top box. A new unit's LP is fully open (1).
class FX_VibratoPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 148;
    enum KnobIndex
    {
        rateKnob,
        depthKnob,
        stereoKnob,
        gainKnob
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };

    FX_VibratoPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                   MasterData&);

    void resized() override;

    SinTriBtn wave;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_VibratoPnl)
};
