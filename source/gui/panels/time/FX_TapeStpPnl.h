#pragma once

#include "FX_BufferPanelBase.h"

// The tape stop's panel (type 44), the narrowest: a large trigger ("d") that stops the tape
// while it is on, the sync toggle ("b") and the Time knob ("c", how long the reel takes to
// stop: a tempo division from "1/64" to "1/1", or 50 to 4000 ms). initialize() leaves sync as
// it is.
class FX_TapeStpPnl : public FX_BufferPanelBase
{
public:
    static constexpr int width = 89;
    static constexpr int timeKnob = 0;

    FX_TapeStpPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                   MasterData&);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TapeStpPnl)
};
