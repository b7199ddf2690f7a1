#pragma once

#include "FX_UnitPanelBase.h"

// The panel of a unit type whose own panel is not there yet: the title strip alone (power,
// delete, the name), as wide as the strip. The unit can be switched, folded, reordered,
// moved, duplicated and deleted like any other.
class FX_StripOnlyPnl : public FX_UnitPanelBase
{
public:
    FX_StripOnlyPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                     MasterData&);

    void initialize() override;
    using FX_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    int getPnlW() const override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_StripOnlyPnl)
};
