#pragma once

#include "Mod_UnitPanelBase.h"

#include "gui/rack/RackContentBase.h"

#include <memory>
#include <vector>

class Mod_MainPanel;
class MasterData;
namespace juce
{
class AudioProcessorValueTreeState;
}

// The content of the modulation rack (the rack content shared with the lanes): one panel per
// source in rack order with the "+" slots between them, kept in step with the order text "Z_b"
// ("MOD:" and the source ids, one blank between them), written 10 ms after a change, as an
// undo step of its own and only when it changed. Besides what every rack does it reorders
// sources dropped on each other. Each source keeps its settings in the master tree's child
// "M" + id, which stays when the source is deleted.
//
// The rack holds at most maxSources sources: a state keeps no more ids of "Z_b", so a further
// one would be lost at the next load. A full rack's add menu is disabled and Duplicate does
// nothing.
class Mod_CenterContent : public RackContentBase<Mod_UnitPanelBase>, public SourceAddRack
{
public:
    // Writes the order text (restarted by every change: a burst writes once).
    static constexpr int saveTimer = saveTimerId;
    static constexpr int saveDelayMs = 10;
    // The rack recalls its sources from the order text this long after it is built.
    static constexpr int recallDelayMs = 500;
    static constexpr int maxSources = 32;
    // The second outputs of the 2-D LFO and the XY pad are their first output's id + 1000.
    static constexpr int twodLfoYType = 12, xyYType = 16, secondOutputOffset = 1000;
    static constexpr int notePadType = 25;
    static constexpr int stepSeqType = 17;
    // A source's title strip is its accent darkened by this much.
    static constexpr float stripDarkening = 1.1f;
    static const juce::Identifier orderProperty; // "Z_b"

    // The name a panel's title starts with (gui/base/ModSourceTypes.h); empty for a type
    // without a panel (12, 16, 20, 24, and any other).
    static juce::String titleOf (int typeCode);
    // The accent of a type's title strip (before darkening).
    static juce::Colour accentOf (const ZiZEDEV3_ColorTheme&, int typeCode);

    Mod_CenterContent (Mod_MainPanel& view, juce::AudioProcessorValueTreeState&, juce::ValueTree masterTree,
                       juce::UndoManager&, MasterData&);
    ~Mod_CenterContent() override;

    // The ids of an order text, each once, in the order of their first appearance: the text
    // less its first four characters, split at blanks, tabs and line ends, each piece read from
    // its leading digits; ids whose type has no panel are left out.
    static std::vector<int> readOrderIds (const juce::String& orderText);

    // The smallest instance number 100..399 that no source of the type uses (in "Z_b" or among
    // the panels, whose text may not be written yet); -1 when all are taken.
    int getUnitIdx (int typeCode) const override;
    // Builds the panel of a source type with its name; empty for a type without a panel.
    void getModPtr (std::unique_ptr<Mod_UnitPanelBase>& out, int unitId, int typeCode, juce::ValueTree unitTree);

    // SourceAddRack
    bool canAddSource() const override { return ! isFull(); }
    int addSource (int typeCode, int position) override { return addUnitAt (typeCode, position); }

    // A copy of the source right after it, with its settings (copied before the copy's tree
    // is attached, so the copy makes no undo step of its own); not initialised.
    void duplicate (int unitId) { duplicateUnit (unitId); }
    // Removes the source's panel (after its pre-delete hook); its unit tree stays.
    void deleteModule (int unitId) { deleteUnit (unitId); }
    // A source dropped on another: the two swap places and the order text is written at
    // once. A dragged id that is not in the rack changes nothing.
    void unitOrderChanged (int draggedId, int targetId);

    // After a state or preset load: the rack is built anew from "Z_b" (removing no unit tree)
    // and every panel is bound again.
    void recallModuleState2();
    // Writes the order text `delayMs` from now (restarting a write that is due).
    void startSave (int delayMs);

    void mouseDown (const juce::MouseEvent&) override {}
    void resized() override {} // the rack view places the children

private:
    std::vector<int> readOrderIdsOf (const juce::String& orderText) const override { return readOrderIds (orderText); }
    bool hasPanelFor (int typeCode) const override { return titleOf (typeCode).isNotEmpty(); }
    void buildPanel (std::unique_ptr<Mod_UnitPanelBase>& out, int unitId, juce::ValueTree unitTree) override
    {
        getModPtr (out, unitId, unitId / 1000, unitTree);
    }
    void startSave() override { startSave (saveDelayMs); }

    MasterData& masterData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_CenterContent)
};
