#pragma once

#include "FX_NarrowPanelBase.h"

// The envelope shaper's panel (type 39): Attack and Sustain (bipolar, -100 .. +100) and Mix.
class FX_EnvShprPnl : public FX_NarrowPanelBase
{
public:
    enum KnobIndex
    {
        attackKnob,
        sustainKnob,
        mixKnob
    };

    FX_EnvShprPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_EnvShprPnl)
};
