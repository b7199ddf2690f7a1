#pragma once

#include "SinTriBtn.h"

#include "gui/panels/FX_EffectPanelBase.h"

// The chorus's panel (type 15) on the frame grid: Rate, Delay and Depth above FB, Stereo and
// Mix; the LFO wave (sine or triangle) in the selector row, shown only while the power is on;
// the wet path's HP and LP boxes in the top box.
class FX_ChorusPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200;
    enum KnobIndex
    {
        rateKnob,
        delayKnob,
        depthKnob,
        fbKnob,
        stereoKnob,
        mixKnob
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };

    FX_ChorusPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);

    void resized() override;

    SinTriBtn wave;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ChorusPnl)
};
