/*
 * Implements the rack behaviour shared by every modulation-source panel. It covers the numbered
 * title, the power and fold callbacks of the strip's buttons, reorder drops, and forwarding
 * duplicate and delete to the enclosing rack content. Every power or undo refresh runs the panel's
 * own step first and syncDisplays last. The registered displays therefore end enabled exactly
 * while the unit is powered and unfolded.
 */
#include "Mod_UnitPanelBase.h"

#include "Mod_CenterContent.h"
#include "Mod_MainPanel.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/rack/UnitDrag.h"

using namespace juce;

Mod_UnitPanelBase::Mod_UnitPanelBase (int id, const String& name, const ValueTree& tree, UndoManager& undo,
                                      MasterData& hub)
    : RackPanelBase (id, name + String (numberOf (id)), tree, undo, hub)
{
    // The first callback handles the power click. The second handles a fold, which changes the
    // panel's width.
    initChromeButtons ([this] { applyPowerState(); },
                       [this]
                       {
                           // The rack lays out again with the new width at once; its order
                           // text, unchanged by a fold, is checked a moment later.
                           if (auto* view = findParentComponentOfClass<Mod_MainPanel>())
                               view->resized();
                           if (auto* rack = findParentComponentOfClass<Mod_CenterContent>())
                               rack->startSave (foldSaveDelayMs);
                           syncDisplays();
                       });

    // The first power step runs only if the panel still exists when the delay ends.
    VoGuiTiming::callAfterDelayIfAlive (this, powerStepDelayMs, [this] { applyPowerState(); });
}

Mod_UnitPanelBase::~Mod_UnitPanelBase() = default;

//==============================================================================
bool Mod_UnitPanelBase::isAdvPnlActive()
{
    return true;
}

String Mod_UnitPanelBase::getDragSrcIdStr()
{
    return String (unitId);
}

int Mod_UnitPanelBase::draggedSourceId (const var& description)
{
    return UnitDrag::idOfPanelText (description);
}

bool Mod_UnitPanelBase::canAcceptDragSrc (const SourceDetails& details)
{
    const int dragged = draggedSourceId (details.description);
    // Zero marks a drag that is not a source reorder. Dropping a source on itself is refused.
    return dragged != 0 && dragged != unitId;
}

void Mod_UnitPanelBase::unitPaelIsDropped (const SourceDetails& details)
{
    // The check is repeated so that a drop that bypassed canAcceptDragSrc still changes nothing.
    if (! canAcceptDragSrc (details))
        return;
    if (auto* rack = findParentComponentOfClass<Mod_CenterContent>())
        rack->unitOrderChanged (draggedSourceId (details.description), unitId);
}

void Mod_UnitPanelBase::duplicate()
{
    if (auto* rack = findParentComponentOfClass<Mod_CenterContent>())
        rack->duplicate (unitId);
}

void Mod_UnitPanelBase::deleteThisModule()
{
    if (auto* rack = findParentComponentOfClass<Mod_CenterContent>())
        rack->deleteModule (unitId); // destroys this panel
}

//==============================================================================
void Mod_UnitPanelBase::applyPowerState()
{
    // The order matters: syncDisplays runs last, so the power-and-fold rule overrides anything the
    // panel's step enabled.
    pwrStateChanged();
    syncDisplays();
}

void Mod_UnitPanelBase::refreshAfterUndoRedo()
{
    undoRedoTrigged();
    syncDisplays();
}

void Mod_UnitPanelBase::addDisplay (Component& display)
{
    // A SafePointer is kept so that a display deleted later is skipped by syncDisplays.
    displays.emplace_back (&display);
    // A newly added display starts in the state the current power and fold allow.
    display.setEnabled (displaysMayRun());
}

bool Mod_UnitPanelBase::displaysMayRun() const
{
    return titleBar.powerButton.getToggleState() && ! foldButton.getToggleState();
}

void Mod_UnitPanelBase::syncDisplays()
{
    const bool run = displaysMayRun();
    for (auto& d : displays)
        if (auto* display = d.getComponent())
            display->setEnabled (run);
}
