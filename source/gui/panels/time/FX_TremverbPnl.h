#pragma once

#include "FX_ModRvrbPanelBase.h"

// The tremolo reverb's panel (type 43): a tremolo at the speed ModRate (0.05 to 20 Hz, or a
// tempo division while sync "n" is on) and depth ModDep, before or after the reverb
// ("Tremolo"). initialize() also switches sync off.
class FX_TremverbPnl : public FX_ModRvrbPanelBase
{
public:
    FX_TremverbPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                    MasterData&);

private:
    void placeAboveKnobs (juce::Rectangle<int> above, juce::Path& backing, juce::Path& captions) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TremverbPnl)
};
