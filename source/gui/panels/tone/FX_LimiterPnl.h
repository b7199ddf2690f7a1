#pragma once

#include "FX_NarrowPanelBase.h"

// The limiter's panel (type 40): Thresh (-6 .. 0 dB), the bipolar InGain (-12 .. +12 dB) and
// Release (0.1 ms .. 3 s).
class FX_LimiterPnl : public FX_NarrowPanelBase
{
public:
    enum KnobIndex
    {
        threshKnob,
        inGainKnob,
        releaseKnob
    };

    FX_LimiterPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_LimiterPnl)
};
