#pragma once

#include "FX_SyncLfoPanelBase.h"

// The barber-pole flanger's panel (type 19), the flanger's twin: Rate, Depth and the bipolar FB
// above Stereo, the bipolar output Gain and Mix; the sync toggle and the sweep's direction in
// the selector row (the wave selector showing the falling ramp, "13", for 0 and the rising one,
// "12", for 1); the HP and LP boxes in the top box.
class FX_BbpFlangerPnl : public FX_SyncLfoPanelBase
{
public:
    enum KnobIndex
    {
        rateKnob,
        depthKnob,
        fbKnob,
        stereoKnob,
        gainKnob,
        mixKnob
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };

    FX_BbpFlangerPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                      MasterData&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_BbpFlangerPnl)
};
