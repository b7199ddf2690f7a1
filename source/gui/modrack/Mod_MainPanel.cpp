/*
 * Hosts the modulation rack's content inside the shared rack view and hands that view the
 * content's panels and "+" slots in rack order through the two overrides. A rebuild, an undo or
 * redo refresh and auto-scrolling are each passed on to the content or to the base view.
 */
#include "Mod_MainPanel.h"

using namespace juce;

const Identifier Mod_MainPanel::viewPositionProperty ("Z_l");

Mod_MainPanel::Mod_MainPanel (AudioProcessorValueTreeState& params, ValueTree tree, UndoManager& undo, MasterData& hub)
    : RackViewBase (tree, viewPositionProperty), content (*this, params, tree, undo, hub)
{
    attachContent (content);
}

Mod_MainPanel::~Mod_MainPanel() = default;

std::vector<RackPanelBase*> Mod_MainPanel::getRackPanels() const
{
    return RackOrder::pointersOf<RackPanelBase> (content.getUnitPanels());
}

std::vector<AddComp*> Mod_MainPanel::getRackSlots() const
{
    return RackOrder::pointersOf<AddComp> (content.getAddSlots());
}

void Mod_MainPanel::rebuildFromModel()
{
    content.recallModuleState2();
}

void Mod_MainPanel::undoRedoRefresh (const VoUndoChanges* changes)
{
    // Each panel the content picks gets `refreshAfterUndoRedo`.
    content.recallAfterUndoRedo (changes, [] (auto& panel) { panel.refreshAfterUndoRedo(); });
}

void Mod_MainPanel::trigAutoScrl (int unitId)
{
    // The type is the thousands part of the id. A second output of the two listed types is mapped
    // back by the content's fixed offset, so the scroll lands on the panel that shows it.
    const int type = unitId / 1000;
    const bool secondOutput = type == Mod_CenterContent::twodLfoYType || type == Mod_CenterContent::xyYType;
    updateViewPosForNewUnit (secondOutput ? unitId - Mod_CenterContent::secondOutputOffset : unitId);
}
