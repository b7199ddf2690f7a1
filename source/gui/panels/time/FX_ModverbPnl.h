#pragma once

#include "FX_ModRvrbPanelBase.h"

// The modulated reverb's panel (type 42): a chorus and the tank's delay modulation at the
// rate ModRate (0.05 to 5 Hz) and depth ModDep, before or after the reverb ("Mod Pos").
class FX_ModverbPnl : public FX_ModRvrbPanelBase
{
public:
    FX_ModverbPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                   MasterData&);

private:
    void placeAboveKnobs (juce::Rectangle<int> above, juce::Path& backing, juce::Path& captions) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ModverbPnl)
};
