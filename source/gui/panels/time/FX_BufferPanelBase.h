#pragma once

#include "gui/base/MBtnPanel.h"
#include "gui/panels/FX_EffectPanelBase.h"

// What the tape stop, reverse and repeat panels share: a trigger, a switch with three
// modulation slots of its own (an MBtnPanel bound to letter + "0" and "1".."6", display key
// unit id x 100 + 0, the panel's knobs following from + 1), and the sync toggle, first in the
// toggle table, that their time texts read.
//
// The trigger never stays on while the power is off. A click on the power switch releases it
// in the click's own undo step; the start step and the editor's refresh after an undo or
// redo release it outside the history, so opening a state saved with the power off and the
// trigger on adds no undo step, and a release after an undo keeps the redo history.
// The trigger's slots count for the macros like the knobs' slots; initialize() switches the
// trigger off and clears its slots as well.
class FX_BufferPanelBase : public FX_EffectPanelBase
{
public:
    FX_BufferPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                        MasterData&, const juce::String& triggerLetter);

    using FX_EffectPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void initialize() override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void visibilityChanged() override;

    bool isTriggerOn() const;

    const juce::String triggerLetter;
    MBtnPanel trigger;

protected:
    // The controls' table with the trigger's display key before the knobs'.
    static FxPanelControls withTrigger (FxPanelControls);
    // Adds the trigger as a visible child, its button showing `icon` ("svgname"; empty: none).
    void showTrigger (const juce::String& icon);

private:
    // Switches the trigger off when it is on: `undo` null writes outside the history.
    void releaseTrigger (juce::UndoManager* undo);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_BufferPanelBase)
};
