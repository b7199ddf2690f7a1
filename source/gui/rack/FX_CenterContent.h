#pragma once

#include "FX_UnitPanelBase.h"
#include "RackContentBase.h"

#include "core/FxNameData.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class FX_BandMainPanel;
class FX_MainPanel;
class MasterData;
namespace juce
{
class AudioProcessorValueTreeState;
}

// What an effect unit panel asks of the lane rack that holds it. The rack implements it;
// panels and their title strips find it among their parents (findOf) and do nothing
// without one.
class FxRackLink
{
public:
    virtual ~FxRackLink() = default;

    // The lane (0, 1, 2) whose units the rack shows.
    virtual int getLane() const = 0;
    // The lane holds the most units it can: it takes none from another lane.
    virtual bool isLaneFull() const = 0;
    // Inserts a copy of the unit right after it.
    virtual void duplicate (int unitId) = 0;
    // Removes the unit from the lane and destroys its panel; its unit tree stays.
    virtual void deleteModule (int unitId) = 0;
    // A unit was dropped on a unit of this lane (targetId) or on the rack (-1): a unit from
    // another lane (sourceLane; -1 when the drag carried none) moves into this lane first,
    // then the two swap places.
    virtual void unitOrderChanged (int sourceLane, int draggedId, int targetId) = 0;

    static FxRackLink* findOf (const juce::Component& c) { return c.findParentComponentOfClass<FxRackLink>(); }
};

// The content of one effect lane (the rack content shared with the modulation rack): its unit
// panels and "+" slots in lane order, kept in step with the lane's order text ("Z_c" + lane:
// "FX:" and the unit ids, one blank between them), written 10 ms after a change. Besides what
// every rack does it reorders and moves units between lanes and takes unit drops on its free
// end. The lane view that owns it places its children.
//
// Unit ids are type code x 1000 + an instance number 100..399 that is unique over the three
// lanes, so a unit keeps its id and its unit tree ("F" + id, never removed) when it moves.
// A lane holds at most maxUnits units, the most the engine plays.
class FX_CenterContent : public RackContentBase<FX_UnitPanelBase>,
                         public juce::DragAndDropTarget,
                         public FxRackLink
{
public:
    enum TimerId
    {
        saveTimer = 0,   // writes the order text (restarted by every change: a burst writes once)
        settleTimer = 1, // only runs out
        stripsTimer = 2  // the compact strips rebuild after a unit moved in
    };
    static constexpr int saveDelayMs = 10, settleDelayMs = 100, stripsDelayMs = 10;
    // The rack recalls its units from the order text this long after it is built.
    static constexpr int recallDelayMs = 500;
    static constexpr int maxUnits = 32;
    static constexpr int firstType = FxNameData::firstType, lastType = FxNameData::lastType, scopeType = 51;

    FX_CenterContent (int lane, FX_BandMainPanel& laneView, juce::AudioProcessorValueTreeState&,
                      juce::ValueTree masterTree, juce::UndoManager&, MasterData&);
    ~FX_CenterContent() override;

    // The unit ids of an order text, each once, in the order of their first appearance: the
    // text less its first three characters, split at blanks, tabs and line ends, each piece
    // read from its leading digits; ids whose type has no panel (outside 10..51) are left out.
    static std::vector<int> readOrderIds (const juce::String& orderText);
    // The title strip's text of a unit type; empty for a type without a panel.
    static juce::String titleOf (int typeCode);

    // The smallest instance number 100..399 that no unit of the type uses in any lane: in
    // the order texts or among the racks' panels (whose text may not be written yet); -1
    // when all 300 are taken.
    int getUnitIdx (int typeCode) const override;
    // The types the effect chooser offers: a type is enabled while it has a panel and a free
    // instance (one flag per type code 0..51).
    std::array<bool, 52> chooserEnableTable() const;
    // Builds the panel of a unit type with its title; empty for a type without a panel.
    void getFxPtr (std::unique_ptr<FX_UnitPanelBase>& out, int unitId, int typeCode, juce::ValueTree unitTree);
    // A new unit of the type chosen in add slot `position`: created, initialised, scrolled
    // into view, its order text written 10 ms later. Returns its id; 0 when refused (no panel
    // for the type, the lane full, every instance taken).
    int addUnit (int typeCode, int position) { return addUnitAt (typeCode, position); }

    // FxRackLink
    int getLane() const override { return lane; }
    bool isLaneFull() const override { return isFull(); }
    void duplicate (int unitId) override { duplicateUnit (unitId); }
    void deleteModule (int unitId) override { deleteUnit (unitId); }
    void unitOrderChanged (int sourceLane, int draggedId, int targetId) override;

    // A unit dropped on the free end of the rack moves here (from another lane).
    void unitPaelIsDropped (const SourceDetails&);

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {} // stops here
    void visibilityChanged() override;
    void resized() override {} // the lane view places the children
    void timerCallback (int timerID) override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    void itemDropped (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;

    // Width of one add slot, written by the lane view's layout.
    int slotWidth = 0;

    // Seam: where the mouse is on the screen (the main mouse source), which a drag over the
    // rack's free end is judged by.
    std::function<juce::Point<float>()> mouseScreenPosition = defaultMouseScreenPosition;
    static juce::Point<float> defaultMouseScreenPosition();

private:
    std::vector<int> readOrderIdsOf (const juce::String& orderText) const override { return readOrderIds (orderText); }
    bool hasPanelFor (int typeCode) const override;
    void buildPanel (std::unique_ptr<FX_UnitPanelBase>& out, int unitId, juce::ValueTree unitTree) override
    {
        getFxPtr (out, unitId, unitId / 1000, unitTree);
    }
    void startSave() override;
    // A full lane's slots are disabled.
    bool slotsEnabled() const override { return ! isFull(); }
    // Sets the order text through the undo manager, in the transaction that is open.
    void writeOrderText();
    FX_MainPanel* findLanes() const;
    FX_CenterContent* rackOfLane (int laneIndex) const;

    const int lane;
    FX_BandMainPanel& laneView;
    MasterData& masterData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_CenterContent)
};
