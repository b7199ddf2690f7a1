#pragma once

#include "FX_NarrowPanelBase.h"

// The Haas panel (type 49): the one bipolar Delay knob (which channel is delayed, up to 40 ms),
// in the middle third of the column.
class FX_HaasPnl : public FX_NarrowPanelBase
{
public:
    enum KnobIndex
    {
        delayKnob
    };

    FX_HaasPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_HaasPnl)
};
