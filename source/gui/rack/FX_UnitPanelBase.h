#pragma once

#include "RackPanelBase.h"

// Base of the effect unit panels: wires the strip's power and delete buttons and the fold
// toggle, marks the panel as an effect panel (its reorder drag carries its lane), accepts
// the reorder drags of other effect units that its lane takes (UnitDrag) and passes
// duplicate, delete and drop requests to the lane rack that holds it (nothing happens
// outside a rack).
class FX_UnitPanelBase : public RackPanelBase
{
public:
    FX_UnitPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                      MasterData&);
    ~FX_UnitPanelBase() override;

    void duplicate() override;
    bool canAcceptDragSrc (const SourceDetails&) override;
    void unitPaelIsDropped (const SourceDetails&) override;
    juce::String getDragSrcIdStr() override;
    void deleteThisModule() override;

    juce::String kindPrefix { "FX" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_UnitPanelBase)
};
