#pragma once

#include "FX_ReverbPanelBase.h"

// The plate reverb's panel (type 41): the reverb block over the whole work area.
class FX_RvrbPnl : public FX_ReverbPanelBase
{
public:
    static constexpr int width = 200;

    FX_RvrbPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                MasterData&);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_RvrbPnl)
};
