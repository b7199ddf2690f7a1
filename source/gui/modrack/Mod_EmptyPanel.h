#pragma once

#include "Mod_UnitPanelBase.h"

// The panel of a source type whose own panel is not there yet: the frame with an empty body,
// as wide as the type's panel, its strip in the type's accent. It binds the power toggle to
// "a" and sets the drag handle to "MA" + unit id, so the source can be switched, assigned by
// dragging its handle, folded, reordered, duplicated and deleted like any other. The note
// pad's strip shows neither power toggle nor handle (it is no modulation source).
class Mod_EmptyPanel : public Mod_UnitPanelBase
{
public:
    Mod_EmptyPanel (int unitId, const juce::String& name, const juce::ValueTree& unitTree, juce::UndoManager&,
                    MasterData&, int width, juce::Colour accent);

    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_EmptyPanel)
};
