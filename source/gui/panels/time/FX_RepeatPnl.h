#pragma once

#include "FX_BufferLoopPnl.h"

// The repeat unit's panel (type 46): repeats the captured slice.
class FX_RepeatPnl : public FX_BufferLoopPnl
{
public:
    FX_RepeatPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);
};
