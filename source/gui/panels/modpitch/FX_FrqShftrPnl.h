#pragma once

#include "FX_ShifterPanelBase.h"

// The frequency shifter's panel (type 36): Freq (coarse, about +-1 kHz) and Fine (+-50 Hz)
// above the bipolar output Gain and Mix, under a readout of the shift in hertz ("+123.4 Hz").
class FX_FrqShftrPnl : public FX_ShifterPanelBase
{
public:
    enum KnobIndex
    {
        freqKnob,
        fineKnob,
        gainKnob,
        mixKnob
    };

    FX_FrqShftrPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                    MasterData&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FrqShftrPnl)
};
