#pragma once

#include "FX_NarrowPanelBase.h"

// The utility's panel (type 48): the bipolar Gain (-12 .. +12 dB) and Pan, and Width (0 .. 200 %).
class FX_UtilPnl : public FX_NarrowPanelBase
{
public:
    enum KnobIndex
    {
        gainKnob,
        panKnob,
        widthKnob
    };

    FX_UtilPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_UtilPnl)
};
