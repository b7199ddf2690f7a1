#pragma once

#include "FX_ShifterPanelBase.h"

// The pitch shifter's panel (type 35): Tune (whole semitones, -24 .. +24) and Fine (cents)
// above Grain and Mix, under a readout of the shift in semitones ("+7.00 st").
class FX_PchShftrPnl : public FX_ShifterPanelBase
{
public:
    enum KnobIndex
    {
        tuneKnob,
        fineKnob,
        grainKnob,
        mixKnob
    };

    FX_PchShftrPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                    MasterData&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_PchShftrPnl)
};
