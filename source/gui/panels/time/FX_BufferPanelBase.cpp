/*
 * Wires the shared trigger into the effect panel's steps. Binding, initialize, the macro count,
 * the power rule and visibility each run the base effect panel's version first and then forward to
 * the trigger. The trigger counts as on while its button's toggle is on. Releasing it writes 0 to
 * letter + "0" in the unit tree.
 */
#include "FX_BufferPanelBase.h"

using namespace juce;

FX_BufferPanelBase::FX_BufferPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                        MasterData& hub, const String& letter)
    : FX_EffectPanelBase (id, title, tree, undo, hub), triggerLetter (letter), trigger (hub, &undo, "---")
{
    // The power click releases the trigger before the controls follow the power, in one step.
    titleBar.powerButton.onClick = [this]
    {
        // Releasing here with the undo manager puts the write into the click's own undo step. The
        // null-undo release inside pwrStateChanged then writes nothing once the trigger reads off.
        if (! isPowerOn())
            releaseTrigger (&undoManager);
        pwrStateChanged();
    };
}

FxPanelControls FX_BufferPanelBase::withTrigger (FxPanelControls c)
{
    // Display key 0 of the unit belongs to the trigger, which setAttaches gives unitId * 100. For
    // unit 3 the trigger is 300, so its first knob is 301.
    c.firstKnobKey = 1;
    return c;
}

void FX_BufferPanelBase::showTrigger (const String& icon)
{
    addAndMakeVisible (trigger);
    // An empty icon leaves the button's properties untouched, so the button keeps its current
    // look.
    if (icon.isNotEmpty())
        trigger.button.getProperties().set ("svgname", icon);
}

void FX_BufferPanelBase::setAttaches (ValueTree tree)
{
    FX_EffectPanelBase::setAttaches (tree);
    // The trigger is bound after the base's controls and uses the same undo manager, so its edits
    // share the panel's history.
    trigger.setAttaches (tree, &undoManager, triggerLetter);
    trigger.dispKey = unitId * 100;
}

void FX_BufferPanelBase::initialize()
{
    FX_EffectPanelBase::initialize();
    trigger.initialize (&undoManager);
}

void FX_BufferPanelBase::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    FX_EffectPanelBase::checkMacroAssignState (macrosInUse);
    // The trigger adds its slots to the same array, so a macro used only by the trigger still
    // counts as in use.
    trigger.checkMacroAssignState (macrosInUse);
}

void FX_BufferPanelBase::pwrStateChanged()
{
    FX_EffectPanelBase::pwrStateChanged();
    const bool on = isPowerOn();
    // With the trigger disabled while the power is off, it can't be switched on again. The null
    // undo keeps the start step and the refresh after an undo from adding history.
    trigger.setEnabled (on);
    if (! on)
        releaseTrigger (nullptr);
}

void FX_BufferPanelBase::releaseTrigger (UndoManager* undo)
{
    // A trigger that is already off adds no write.
    if (isTriggerOn())
        unitTree.setProperty (triggerLetter + "0", 0, undo);
}

void FX_BufferPanelBase::visibilityChanged()
{
    FX_EffectPanelBase::visibilityChanged();
    // The trigger is told whether the panel is actually on screen, not only whether this
    // component's visible flag is set.
    trigger.panelVisibilityChanged (VoGuiTiming::isShowing (*this));
}

bool FX_BufferPanelBase::isTriggerOn() const
{
    return trigger.button.getToggleState();
}
