#pragma once

#include "FX_SyncLfoPanelBase.h"

// The flanger's panel (type 18): Rate, Delay and Depth above the bipolar FB, Stereo and Mix;
// the sync toggle and the LFO wave (sine or triangle) in the selector row; the loop's HP and
// LP boxes in the top box.
class FX_FlangerPnl : public FX_SyncLfoPanelBase
{
public:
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

    FX_FlangerPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                   MasterData&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FlangerPnl)
};
