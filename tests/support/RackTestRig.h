#pragma once

// Effect unit panels in a stand-in lane rack inside the editor stand-in. The rack records
// what its panels ask of it and, as the real one does, destroys the panel of a unit it
// deletes. The test panel binds its power toggle to "a" (on by default), counts its
// initialisations and records "a" each time its power handler runs.

#include "gui/base/VoParamAttacher2.h"
#include "gui/rack/FX_CenterContent.h"
#include "gui/rack/FX_UnitPanelBase.h"

#include "GuiEditorStub.h"

#include <array>
#include <memory>
#include <vector>

namespace vo::test
{
struct TestFxPanel : FX_UnitPanelBase
{
    static constexpr int width = 262, height = 182;

    TestFxPanel (int id, const juce::ValueTree& tree, juce::UndoManager& undo, MasterData& hub)
        : FX_UnitPanelBase (id, "TEST UNIT", tree, undo, hub)
    {
        panelWidth = width;
        updateSideWidgetBgColor();
    }

    using FX_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override
    {
        VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
        titleBar.setItemId (kindPrefix + juce::String (unitId));
    }
    void initialize() override
    {
        ++initializeCalls;
        initPowerMinButton();
    }
    void pwrStateChanged() override { powerSeen.push_back (unitTree["a"]); }
    void resized() override { resizedGlobalItems(); }

    int initializeCalls = 0;
    std::vector<juce::var> powerSeen;
};

struct StandInRack : juce::Component, FxRackLink
{
    explicit StandInRack (int laneIndex) : lane (laneIndex) {}

    int getLane() const override { return lane; }
    bool isLaneFull() const override { return false; }
    void duplicate (int id) override { duplicated.push_back (id); }
    void deleteModule (int id) override
    {
        deleted.push_back (id);
        std::erase_if (panels, [id] (const auto& p) { return p->unitId == id; });
    }
    void unitOrderChanged (int sourceLane, int draggedId, int targetId) override
    {
        moves.push_back ({ sourceLane, draggedId, targetId });
    }

    // A bound panel of unit `id` (its tree "F" + id in the master tree) at x, y.
    TestFxPanel& addPanel (int id, juce::ValueTree masterTree, juce::UndoManager& undo, MasterData& hub, int x = 0,
                           int y = 0)
    {
        auto tree = masterTree.getOrCreateChildWithName ("F" + juce::String (id), nullptr);
        auto& p = *panels.emplace_back (std::make_unique<TestFxPanel> (id, tree, undo, hub));
        addAndMakeVisible (p);
        p.setAttaches (tree);
        p.setBounds (x, y, TestFxPanel::width, TestFxPanel::height);
        return p;
    }

    const int lane;
    std::vector<std::unique_ptr<TestFxPanel>> panels;
    std::vector<int> duplicated, deleted;
    std::vector<std::array<int, 3>> moves;
};

// The editor stand-in with a lane rack across its main panel and one panel of unit 10123
// at (10, 10); the stub's own unit panel is hidden.
struct RackScene
{
    explicit RackScene (int lane = 0, int unitId = 10123) : rack (lane)
    {
        editor.unitPanel.setVisible (false);
        editor.mainPanel.addAndMakeVisible (rack);
        rack.setBounds (editor.mainPanel.getLocalBounds());
        rack.addPanel (unitId, editor.masterTree, editor.undo, *editor.masterData, 10, 10);
    }

    TestFxPanel& panel() { return *rack.panels.front(); }
    TestFxPanel* findPanel (int id)
    {
        for (auto& p : rack.panels)
            if (p->unitId == id)
                return p.get();
        return nullptr;
    }

    EditorStub editor;
    StandInRack rack;
};
} // namespace vo::test
