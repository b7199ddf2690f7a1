#pragma once

#include "FX_BufferLoopPnl.h"

// The reverse unit's panel (type 45): plays the captured slice backwards.
class FX_ReversePnl : public FX_BufferLoopPnl
{
public:
    FX_ReversePnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                   MasterData&);
};
