#pragma once

#include "FX_DelayPanelBase.h"

// The simple delay's panel (type 10): the delay control set over the whole work area. A new
// unit starts with the straight character "N"; the character selector shows only while the
// power and sync are both on.
class FX_SmpDlPnl : public FX_DelayPanelBase
{
public:
    static constexpr int width = 262;

    FX_SmpDlPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                 MasterData&);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_SmpDlPnl)
};
