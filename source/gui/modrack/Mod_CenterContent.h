#pragma once

#include "Mod_UnitPanelBase.h"

#include "gui/base/VoGuiBase.h"
#include "gui/rack/AddComp.h"

#include <memory>
#include <vector>

class Mod_MainPanel;
class MasterData;
namespace juce
{
class AudioProcessorValueTreeState;
}

// The content of the modulation rack: one panel per source in rack order with the "+" slots
// between them, kept in step with the order text "Z_b" ("MOD:" and the source ids, one blank
// between them), which only this class writes, always through the undo manager and 10 ms after
// a change, as an undo step of its own and only when it changed. It makes source ids, creates
// and binds panels, duplicates, deletes and reorders sources. Each source keeps its settings
// in the master tree's child "M" + id, which stays when the source is deleted.
//
// The rack holds at most maxSources sources: a state keeps no more ids of "Z_b", so a further
// one would be lost at the next load. A full rack's add menu is disabled and Duplicate does
// nothing.
class Mod_CenterContent : public VoGuiBase, public juce::MultiTimer, public SourceAddRack
{
public:
    enum TimerId
    {
        saveTimer = 0 // writes the order text (restarted by every change: a burst writes once)
    };
    static constexpr int saveDelayMs = 10;
    // The rack recalls its sources from the order text this long after it is built.
    static constexpr int recallDelayMs = 500;
    static constexpr int maxSources = 32;
    // The second outputs of the 2-D LFO and the XY pad are their first output's id + 1000.
    static constexpr int twodLfoYType = 12, xyYType = 16, secondOutputOffset = 1000;
    static constexpr int notePadType = 25;
    // A source's title strip is its accent darkened by this much.
    static constexpr float stripDarkening = 1.1f;
    static const juce::Identifier orderProperty; // "Z_b"

    // The types the rack shows, with the name a panel's title starts with and its width.
    struct SourceType
    {
        int code;
        const char* name;
        int width;
    };
    static const std::vector<SourceType>& sourceTypes();
    // The type's entry; nullptr for a type without a panel (12, 16, 20, 24, and any other).
    static const SourceType* typeOf (int typeCode);
    // The accent of a type's title strip (before darkening).
    static juce::Colour accentOf (const ZiZEDEV3_ColorTheme&, int typeCode);

    Mod_CenterContent (Mod_MainPanel& view, juce::AudioProcessorValueTreeState&, juce::ValueTree masterTree,
                       juce::UndoManager&, MasterData&);
    // A write of the order text that is still due is made now: closing the editor right after
    // a change keeps it.
    ~Mod_CenterContent() override;

    // The ids of an order text, each once, in the order of their first appearance: the text
    // less its first four characters, split at blanks, tabs and line ends, each piece read from
    // its leading digits; ids whose type has no panel are left out.
    static std::vector<int> readOrderIds (const juce::String& orderText);

    // The smallest instance number 100..399 that no source of the type uses (in "Z_b" or among
    // the panels, whose text may not be written yet); -1 when all are taken.
    int getUnitIdx (int typeCode) const;
    // Builds the panel of a source type with its name; empty for a type without a panel.
    void getModPtr (std::unique_ptr<Mod_UnitPanelBase>& out, int unitId, int typeCode, juce::ValueTree unitTree);
    // Looks up the unit tree; a missing one is made unless `noChild` (through the undo manager
    // for a new unit, outside the history otherwise). Builds, binds and (`isNew`) initialises
    // the panel and inserts it at `position` (-1: at the end). nullptr when the id has no panel.
    Mod_UnitPanelBase* createModUnitPanel (int unitId, int position, bool isNew, bool noChild);

    // SourceAddRack
    bool canAddSource() const override { return ! isFull(); }
    int addSource (int typeCode, int position) override;

    // A copy of the source right after it, with its settings (copied before the copy's tree
    // is attached, so the copy makes no undo step of its own); not initialised.
    void duplicate (int unitId);
    // Removes the source's panel (after its pre-delete hook); its unit tree stays.
    void deleteModule (int unitId);
    // A source dropped on another: the two swap places and the order text is written at
    // once. A dragged id that is not in the rack changes nothing.
    void unitOrderChanged (int draggedId, int targetId);

    // Brings the panels in step with "Z_b" (500 ms after the build, after undo and redo):
    // listed sources without a panel get one (a missing tree is made outside the history),
    // unlisted ones are deleted, and the panels take the listed order. Writes nothing but a
    // missing "Z_b" ("MOD:", without undo).
    void recallModuleState();
    // After a state or preset load: every panel and slot is destroyed and the rack is built
    // anew from "Z_b", making no unit tree and removing none.
    void recallModuleState2();
    // Writes "Z_b" from the panels as an undo step of its own; nothing when it already says that.
    void saveRackState();
    // Deletes every add slot and makes one before each source and one after the last.
    void updateAddCompsSize();
    // Writes the order text `delayMs` from now (restarting a write that is due).
    void startSave (int delayMs = saveDelayMs);

    void mouseDown (const juce::MouseEvent&) override {}
    void resized() override {} // the rack view places the children
    void timerCallback (int timerID) override;

    juce::String buildOrderText() const;
    std::vector<int> getUnitIds() const;
    Mod_UnitPanelBase* findPanel (int unitId) const;
    bool isFull() const noexcept { return (int) unitPanels.size() >= maxSources; }
    const std::vector<std::unique_ptr<Mod_UnitPanelBase>>& getUnitPanels() const noexcept { return unitPanels; }
    const std::vector<std::unique_ptr<AddComp>>& getAddSlots() const noexcept { return addSlots; }

private:
    // Adds a built panel as a child, binds it to its tree and inserts it.
    Mod_UnitPanelBase& insertPanel (std::unique_ptr<Mod_UnitPanelBase> panel, int position);
    void removeAllPanels();
    // The rack lays out again; scrolls to a unit when its id is given.
    void layOut (int scrollToUnit = 0);
    juce::String storedOrderText() const;

    std::vector<std::unique_ptr<AddComp>> addSlots;
    std::vector<std::unique_ptr<Mod_UnitPanelBase>> unitPanels;
    Mod_MainPanel& view;
    juce::ValueTree masterTree;
    juce::UndoManager& undoManager;
    MasterData& masterData;
    const juce::String childPrefix { "M" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_CenterContent)
};
