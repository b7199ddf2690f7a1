#pragma once

#include "AddComp.h"
#include "RackOrder.h"
#include "RackViewBase.h"

#include "gui/base/VoGuiBase.h"
#include "gui/base/VoUndoChanges.h"

#include <algorithm>
#include <memory>
#include <vector>

class MasterData;

// The content of a rack, shared by the lane racks and the modulation rack: its unit panels in
// rack order with the "+" slots between them (one before each unit and one after the last),
// kept in step with the rack's order text in the master tree, which only the content writes,
// always through the undo manager and, after a change, a moment later as an undo step of its
// own. It makes unit ids, creates and binds panels, adds, duplicates and deletes units and
// rebuilds itself from the order text. A unit's tree (a prefix and its id) outlives its panel.
// The rack view that owns the content places the children.
//
// What differs between the racks comes from the derived content: which types have panels and
// how a panel is built, how instance numbers are found, how the order text is read, and when
// the order text is written.
template <typename Panel>
class RackContentBase : public VoGuiBase, public juce::MultiTimer
{
public:
    // The timer that writes the order text.
    static constexpr int saveTimerId = 0;

    // A write of the order text that is still due is made now: closing the editor right after
    // a change keeps it.
    ~RackContentBase() override
    {
        const bool writeDue = isTimerRunning (saveTimerId);
        stopTimer (saveTimerId);
        if (writeDue)
            saveRackState();
    }

    // Brings the panels in step with the order text (after the rack is built, after undo and
    // redo): listed units without a panel get one (a missing tree is made outside the
    // history), unlisted panels are deleted, and the panels take the listed order. Writes
    // nothing but a missing order property (the bare prefix, without undo). The add slots are
    // made anew only when the panels changed (the same panels have the same slots); the rack
    // is laid out again either way (an undone fold changes a panel's width).
    void recallModuleState()
    {
        writeMissingOrder();
        const auto before = getUnitIds();
        const auto text = storedOrderText();
        if (text.isEmpty())
        {
            removeAllPanels (true);
        }
        else
        {
            const auto ids = readOrderIdsOf (text);
            for (const int id : ids)
                if (findPanel (id) == nullptr)
                    createUnitPanel (id, -1, false);

            for (const int id : getUnitIds())
                if (std::find (ids.begin(), ids.end(), id) == ids.end())
                    deleteUnit (id);

            // Into list order (every panel left is listed; an id without a panel has no place).
            RackOrder::sortIntoListOrder (unitPanels, ids);
        }
        if (getUnitIds() != before || addSlots.size() != unitPanels.size() + 1)
            updateAddCompsSize();
        rackView.resized();
    }

    // After an undo or redo: re-syncs with the order text (recallModuleState), then `tell`s
    // each panel the re-sync made and each whose unit tree `changes` names (every panel
    // without `changes`); the others show what their trees still hold.
    template <typename Tell>
    void recallAfterUndoRedo (const VoUndoChanges* changes, Tell&& tell)
    {
        const auto before = getUnitIds();
        recallModuleState();
        for (const auto& p : unitPanels)
            if (changes == nullptr || changes->changed (p->unitTree.getType())
                || std::find (before.begin(), before.end(), p->unitId) == before.end())
                tell (*p);
    }

    // The model was replaced (a state or preset load): every panel is destroyed (without its
    // pre-delete hook) and the rack is built anew from `orderText`, removing no unit tree; the
    // view shows the stored position again, and every panel is told (presetChanged).
    void rebuildFrom (const juce::String& orderText)
    {
        removeAllPanels (false);
        for (const int id : readOrderIdsOf (orderText))
            createUnitPanel (id, -1, false);
        updateAddCompsSize();
        rackView.restoreStoredViewPosition();
        rackView.resized();
        for (auto& p : unitPanels)
            p->presetChanged();
    }

    // Writes the order text from the panels as an undo step of its own; nothing when it
    // already says that.
    void saveRackState() { RackOrder::saveIfChanged (masterTree, orderProperty, buildOrderText(), orderPrefix, undoManager); }

    // Deletes every add slot and makes one before each unit and one after the last; the
    // slots are enabled while slotsEnabled() says so.
    void updateAddCompsSize()
    {
        for (auto& slot : addSlots)
            removeChildComponent (slot.get());
        addSlots.clear();
        for (size_t n = 0; n <= unitPanels.size(); ++n)
        {
            auto& slot = *addSlots.emplace_back (std::make_unique<AddComp> ((int) n));
            slot.setEnabled (slotsEnabled());
            addChildComponent (slot); // shown by the rack's layout, as the panels
        }
    }

    // Every timer is one-shot; the save timer writes the order text.
    void timerCallback (int timerID) override
    {
        stopTimer (timerID);
        if (timerID == saveTimerId)
            saveRackState();
    }

    // A row of a rack's table of panel classes: a type code and how a panel of the type is
    // made (panelOf<the panel class>), with the unit id, its title, its tree, the undo manager
    // and the hub.
    using PanelMaker = std::unique_ptr<Panel> (*) (int unitId, const juce::String& title, const juce::ValueTree&,
                                                   juce::UndoManager&, MasterData&);
    struct PanelRow
    {
        int code;
        PanelMaker make;
    };
    template <typename PanelClass>
    static std::unique_ptr<Panel> panelOf (int unitId, const juce::String& title, const juce::ValueTree& unitTree,
                                           juce::UndoManager& undo, MasterData& hub)
    {
        return std::make_unique<PanelClass> (unitId, title, unitTree, undo, hub);
    }

    // The order text the panels make: the prefix and their ids.
    juce::String buildOrderText() const { return RackOrder::textOf (orderPrefix, getUnitIds()); }
    std::vector<int> getUnitIds() const { return RackOrder::idsOf (unitPanels); }
    Panel* findPanel (int unitId) const { return RackOrder::findById (unitPanels, unitId); }
    bool isFull() const noexcept { return (int) unitPanels.size() >= maxUnits; }
    const std::vector<std::unique_ptr<Panel>>& getUnitPanels() const noexcept { return unitPanels; }
    const std::vector<std::unique_ptr<AddComp>>& getAddSlots() const noexcept { return addSlots; }

protected:
    RackContentBase (RackViewBase& view, juce::ValueTree tree, juce::UndoManager& undo, const juce::Identifier& order,
                     const juce::String& prefix, const juce::String& unitTreePrefix, int mostUnits)
        : masterTree (tree),
          undoManager (undo),
          orderProperty (order),
          orderPrefix (prefix),
          childPrefix (unitTreePrefix),
          maxUnits (mostUnits),
          rackView (view)
    {
    }

    // The ids of an order text that have a panel, each once.
    virtual std::vector<int> readOrderIdsOf (const juce::String& orderText) const = 0;
    // Whether units of the type get a panel here.
    virtual bool hasPanelFor (int typeCode) const = 0;
    // The instance number for a new unit of the type; -1 when all are taken.
    virtual int getUnitIdx (int typeCode) const = 0;
    // Builds the panel of a unit; leaves `out` empty when the unit gets none.
    virtual void buildPanel (std::unique_ptr<Panel>& out, int unitId, juce::ValueTree unitTree) = 0;
    // The order text is to be written a moment from now.
    virtual void startSave() = 0;
    virtual bool slotsEnabled() const { return true; }

    juce::String storedOrderText() const { return masterTree.getProperty (orderProperty, orderPrefix).toString(); }
    void writeMissingOrder()
    {
        if (! masterTree.hasProperty (orderProperty))
            masterTree.setProperty (orderProperty, orderPrefix, nullptr);
    }

    // Adds a built panel as a child, binds it to its tree and inserts it (-1: at the end).
    Panel& insertPanel (std::unique_ptr<Panel> panel, int position)
    {
        // Bound before anything else: binding creates what is missing outside the history.
        // Hidden until the rack lays it out and shows it: the framework asks the X server for
        // every component moved or resized inside a showing window whether the window is
        // minimised, so a new panel's first layout (all its controls) is made while it does not show.
        auto& p = *panel;
        p.setComponentID (childPrefix + juce::String (p.unitId)); // as its unit tree is named
        addChildComponent (p);
        p.setAttaches (p.unitTree);
        const auto at = position < 0 ? unitPanels.size() : std::min ((size_t) position, unitPanels.size());
        unitPanels.insert (unitPanels.begin() + (std::ptrdiff_t) at, std::move (panel));
        return p;
    }

    // Builds, binds and (`isNew`) initialises the panel of a unit and inserts it; its tree is
    // made when missing: through the undo manager for a new unit (part of its undo step),
    // outside the history otherwise (rebuilding adds no undo step). nullptr when the unit
    // gets no panel.
    Panel* createUnitPanel (int unitId, int position, bool isNew)
    {
        if (! hasPanelFor (unitId / 1000))
            return nullptr;
        auto tree = RackOrder::unitTreeFor (masterTree, childPrefix + juce::String (unitId), isNew ? &undoManager : nullptr);
        std::unique_ptr<Panel> built;
        buildPanel (built, unitId, tree);
        if (built == nullptr)
            return nullptr;
        auto& panel = insertPanel (std::move (built), position);
        if (isNew)
            panel.initialize();
        return &panel;
    }

    // A new unit of the type at add slot `position`: created and initialised (its tree and
    // defaults one undo step, the order text a moment later another), scrolled into view.
    // Returns its id; 0 when refused (no panel for the type, the rack full, every instance
    // taken).
    int addUnitAt (int typeCode, int position)
    {
        if (! hasPanelFor (typeCode) || isFull())
            return 0;
        const int instance = getUnitIdx (typeCode);
        if (instance < 0)
            return 0;
        const int id = typeCode * 1000 + instance;

        undoManager.beginNewTransaction();
        if (createUnitPanel (id, position, true) == nullptr)
            return 0;
        updateAddCompsSize();
        rackView.resized();
        rackView.updateViewPosForNewUnit (id);
        startSave();
        return id;
    }

    // A copy of the unit right after it, with its settings, not initialised: the copy's
    // tree replaces a kept tree of its id.
    void duplicateUnit (int sourceId)
    {
        const int type = sourceId / 1000;
        if (findPanel (sourceId) == nullptr || isFull() || ! hasPanelFor (type))
            return;
        const int instance = getUnitIdx (type);
        if (instance < 0)
            return;
        const int id = type * 1000 + instance;

        undoManager.beginNewTransaction();
        const auto copy = RackOrder::attachCopy (masterTree, masterTree.getChildWithName (childPrefix + juce::String (sourceId)),
                                                 childPrefix + juce::String (id), undoManager);
        std::unique_ptr<Panel> built;
        buildPanel (built, id, copy);
        if (built == nullptr)
            return;
        insertPanel (std::move (built), (int) (RackOrder::positionOf (unitPanels, sourceId) - unitPanels.begin()) + 1);
        updateAddCompsSize();
        rackView.resized();
        rackView.updateViewPosForNewUnit (id);
        startSave();
    }

    // Takes a panel out of the rack and destroys it after its pre-delete hook; the rack lays
    // out again. False when the rack shows no such unit.
    bool removePanel (int unitId)
    {
        const auto it = RackOrder::positionOf (unitPanels, unitId);
        if (it == unitPanels.end())
            return false;
        (*it)->closeAdvPanel();
        removeChildComponent (it->get());
        unitPanels.erase (it);
        updateAddCompsSize();
        rackView.resized();
        return true;
    }

    // Removes the unit's panel (its tree stays); the order text is written a moment later in
    // any case.
    void deleteUnit (int unitId)
    {
        removePanel (unitId);
        startSave();
    }

    void removeAllPanels (bool withPreDeleteHook)
    {
        for (auto& p : unitPanels)
        {
            if (withPreDeleteHook)
                p->closeAdvPanel();
            removeChildComponent (p.get());
        }
        unitPanels.clear();
    }

    void restartTimer (int timerID, int intervalMs)
    {
        stopTimer (timerID);
        startTimer (timerID, intervalMs);
    }

    juce::ValueTree masterTree;
    juce::UndoManager& undoManager;
    const juce::Identifier orderProperty;
    const juce::String orderPrefix, childPrefix;
    const int maxUnits;
    RackViewBase& rackView;
    std::vector<std::unique_ptr<AddComp>> addSlots;
    std::vector<std::unique_ptr<Panel>> unitPanels;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackContentBase)
};
