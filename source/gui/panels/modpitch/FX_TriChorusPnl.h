#pragma once

#include "SinTriBtn.h"

#include "gui/panels/FX_EffectPanelBase.h"

// The tri-chorus's panel (type 16) on the frame grid: the depths of the left, centre and right
// voices above Rate, Stereo and Mix; the LFO wave in the selector row, shown only while the
// power is on; the wet path's HP and LP boxes in the top box.
//
// The unit takes "d" as the right voice's depth and "e" as the centre's: the knobs bind them so
// (the list, in letter order, is Left, Right, Center), and the upper row shows Left, Center,
// Right.
class FX_TriChorusPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200;
    enum KnobIndex
    {
        leftKnob,
        rightKnob,
        centerKnob,
        rateKnob,
        stereoKnob,
        mixKnob
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };

    FX_TriChorusPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                     MasterData&);

    void resized() override;

    SinTriBtn wave;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TriChorusPnl)
};
