#pragma once

#include "FX_NarrowPanelBase.h"

// The bass mono panel (type 50): Freq (50 .. 500 Hz, the band below it made mono) and the bipolar
// Bass Gain (-12 .. +12 dB), each in half of the column.
class FX_BassMonoPnl : public FX_NarrowPanelBase
{
public:
    enum KnobIndex
    {
        freqKnob,
        bassGainKnob
    };

    FX_BassMonoPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_BassMonoPnl)
};
