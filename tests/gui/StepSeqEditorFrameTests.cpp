// The full-size step-sequencer editor: its layout offscreen at the strip's editor area and at
// any size; in the real editor: opened from the rack panel over the routing strip with joins
// and shapes of the sequence shown, loop edits undone on their own, shapes and joins redrawn by
// Undo and Redo, the panel's Gate and Bi followed, Close, the shaper's editor and this one
// closing each other, and the panel's deletion closing it.
#include "EditorTestRig.h"
#include "GuiTestSupport.h"
#include "ModRackTestRig.h"

#include "gui/editors/Shaper_AdvancedPanel.h"
#include "gui/editors/StepSeq_AdvancedPanel.h"
#include "gui/modrack/Mod_ShaperPanel.h"
#include "gui/modrack/Mod_StepSeqPanel.h"

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;

constexpr int stepSeqId = 17100, shaperId = 19100;

juce::Identifier stepKey (const char* letter, int index)
{
    return juce::String (letter) + juce::String (10 + index);
}

// The editor on its own at a size, on a step sequencer's unit tree in a master tree.
struct LoneEditor
{
    explicit LoneEditor (int w = 996, int h = 218)
    {
        master.appendChild (unit, nullptr);
        editor = std::make_unique<StepSeq_AdvancedPanel> (unit, undo, hub, stepSeqId, rackPanel);
        editor->setSize (w, h);
    }

    juce::UndoManager undo;
    MasterData hub { &undo };
    juce::ValueTree master { "mastertree" }, unit { "M17100" };
    juce::Component rackPanel;
    std::unique_ptr<StepSeq_AdvancedPanel> editor;
};

// The real editor with a step sequencer and a shaper in the rack.
struct StepEditorInEditor
{
    explicit StepEditorInEditor (const std::function<void (juce::ValueTree)>& prepare = {})
    {
        setRack (rig.processor->masterTree, "MOD:17100 19100");
        if (prepare)
            prepare (rig.processor->masterTree.getChildWithName ("M17100"));
        rig.openBuilt();
        EXPECT_TRUE (pumpUntil ([this] { return strip().getParentComponent() != nullptr; }));
        EXPECT_TRUE (pumpUntil ([this] { return panel() != nullptr && shaper() != nullptr; }));
    }

    RoutingMainPanel& strip() { return rig.panel().getRoutingPanel(); }
    template <typename P>
    P* find (int id)
    {
        for (auto* p : rig.panel().getModRackView().getUnitPanels())
            if (auto* s = dynamic_cast<P*> (p); s != nullptr && s->unitId == id)
                return s;
        return nullptr;
    }
    Mod_StepSeqPanel* panel() { return find<Mod_StepSeqPanel> (stepSeqId); }
    Mod_ShaperPanel* shaper() { return find<Mod_ShaperPanel> (shaperId); }
    StepSeq_AdvancedPanel* editor() { return dynamic_cast<StepSeq_AdvancedPanel*> (strip().getStepSeqEditor()); }
    juce::ValueTree unit() { return rig.processor->masterTree.getChildWithName ("M17100"); }

    StepSeq_AdvancedPanel& open()
    {
        panel()->openButton.setToggleState (true, juce::sendNotification);
        EXPECT_TRUE (pumpUntil ([&] { return editor() != nullptr; }));
        return *editor();
    }

    bool sectionsShown (bool shown)
    {
        auto& s = strip();
        return s.getSelector().isVisible() == shown && s.getSpectrum().isVisible() == shown
               && s.getMacros().isVisible() == shown;
    }

    EditorRig rig;
};
} // namespace

//==============================================================================
TEST (StepSeqEditorFrame, LayoutInTheEditorAreaAndAtAnySize)
{
    LoneEditor f;
    auto& e = *f.editor;
    EXPECT_EQ (e.getLoopSlider().getBounds(), R (14, 3, 832, 14));
    EXPECT_EQ (e.getStepGrid().getBounds(), R (14, 22, 832, 107));
    EXPECT_EQ (e.getDiceButton().getBounds(), R (862, 11, 124, 24));
    EXPECT_EQ (e.getCloseButton().getBounds(), R (960, 182, 26, 26));
    EXPECT_EQ (e.getJoinRow().getBounds(), R (14, 131, 832, 16));
    EXPECT_EQ (e.getShapeRow().getBounds(), R (14, 149, 832, 64));
    EXPECT_EQ (e.getStepGrid().getPitch(), 52);
    EXPECT_TRUE (e.getLoopSlider().wideGrip);
    EXPECT_EQ (e.getCloseButton().getTooltip(), "Closes the shape editor");

    // The rows line up with the grid's steps, in the editor's pixels.
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ (e.getJoinRow().getJoin (k).getBoundsInParent().getX() + 14, 14 + 52 * (k + 1)) << k;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (e.getShapeRow().getChooser (i).getX() + 14, 14 + 52 * i) << i;

    // No child gets a negative size, nor reaches below the editor, at any size.
    for (int w = 0; w <= 1100; w += 37)
        for (int h : { 0, 4, 9, 60, 218, 330 })
        {
            e.setSize (w, h);
            for (auto* c : e.getChildren())
            {
                if (! c->isVisible())
                    continue;
                ASSERT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0) << w << " x " << h;
                ASSERT_TRUE (c->getBottom() <= juce::jmax (h, 17)) << w << " x " << h << ": " << c->getBounds().toString();
            }
        }
}

// At the design size and at 1.5x: the join row's filler, the lit flat shape of every step,
// Dice's face and Close's icon.
TEST (StepSeqEditorFrame, DrawnAtTheDesignSizeAndScaled)
{
    ScopedEditorLookAndFeel laf;
    LoneEditor f;
    const auto diceFace = juce::Colour (0xff171819).brighter (0.05f).getARGB();
    for (const float scale : { 1.0f, secondScale })
    {
        SCOPED_TRACE (scale);
        const auto image = renderComponent (*f.editor, scale);
        EXPECT_TRUE (designRegionIs (image, scale, { 16.0f, 132.0f, 48.0f, 13.0f }, 0xff393838));
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE (designRegionIs (image, scale, { 16.0f + 52.0f * (float) i, 150.0f, 12.0f, 2.0f }, 0xffd0d0d0)) << i;
        EXPECT_TRUE (designRegionIs (image, scale, { 864.0f, 12.0f, 10.0f, 2.0f }, diceFace));
        int icon = 0;
        const auto r = coveredPixels ({ 960.0f, 182.0f, 26.0f, 26.0f }, scale);
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                icon += argbNear (argbAt (image, x, y), 0xff606060, 2) ? 1 : 0;
        EXPECT_GT (icon, 10);
    }
}

// A sequence with step 5 joined to step 4 and a shape on step 1 opens with that join and
// shape shown; building it adds no undo step.
TEST (StepSeqEditorFrame, OpensOnTheSequenceAsStored)
{
    LoneEditor f;
    f.unit.setProperty (stepKey ("j", 3), 1, nullptr);
    f.unit.setProperty (stepKey ("i", 0), 5, nullptr);
    f.editor = std::make_unique<StepSeq_AdvancedPanel> (f.unit, f.undo, f.hub, stepSeqId, f.rackPanel);
    f.editor->setSize (996, 218);
    auto& e = *f.editor;
    EXPECT_FALSE (e.getShapeRow().getChooser (4).isEnabled());
    EXPECT_TRUE (e.getShapeRow().getChooser (3).isEnabled());
    EXPECT_EQ (e.getStepGrid().getSlider (3).getWidth(), 104);
    EXPECT_TRUE (e.getShapeRow().getChooser (0).getButton (5).getToggleState());
    EXPECT_EQ ((int) f.unit["k"], 0);
    EXPECT_EQ ((int) f.unit["l"], 15);
    EXPECT_FALSE (f.undo.canUndo());
}

// The loop range is bound through the undo manager; stored ends that its slider cannot hold
// (text of a loaded state, reversed, equal, out of range) are stored first as it holds them,
// outside the history, so that building the editor still adds no undo step.
TEST (StepSeqEditorFrame, LoopEndsItCannotHoldAreStoredOutsideTheHistory)
{
    struct Case
    {
        const char* k;
        const char* l;
        int expectedK, expectedL;
    };
    const Case cases[] = { { "9", "3", 3, 9 }, { "3.6", "20", 4, 15 }, { "15", "15", 14, 15 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.k) + " " + c.l);
        LoneEditor f;
        f.unit.setProperty ("k", c.k, nullptr);
        f.unit.setProperty ("l", c.l, nullptr);
        f.editor = std::make_unique<StepSeq_AdvancedPanel> (f.unit, f.undo, f.hub, stepSeqId, f.rackPanel);
        pumpPending();
        EXPECT_EQ ((double) f.unit["k"], c.expectedK);
        EXPECT_EQ ((double) f.unit["l"], c.expectedL);
        EXPECT_EQ (f.editor->getLoopSlider().getMinValue(), c.expectedK);
        EXPECT_EQ (f.editor->getLoopSlider().getMaxValue(), c.expectedL);
        EXPECT_FALSE (f.undo.canUndo());
    }
}

//==============================================================================
TEST (StepSeqEditorInEditor, OpenHidesTheSectionsAndCloseBringsThemBack)
{
    StepEditorInEditor s;
    auto& e = s.open();
    EXPECT_EQ (e.getParentComponent(), &s.strip());
    EXPECT_EQ (e.getBounds(), s.strip().getEditorArea());
    EXPECT_TRUE (s.sectionsShown (false));

    e.getCloseButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return s.editor() == nullptr; }));
    EXPECT_TRUE (pumpUntil ([&] { return s.sectionsShown (true) && ! s.panel()->openButton.getToggleState(); }));
}

// A loop edit in the editor is an undo step of its own, as on the rack panel: an undo takes
// it back and leaves the older edit (sync switched off on the panel) alone.
TEST (StepSeqEditorInEditor, LoopEditsHereAreUndoneOnTheirOwn)
{
    StepEditorInEditor s;
    auto& undo = s.rig.processor->undoManager;
    undo.beginNewTransaction();
    s.panel()->syncButton.setToggleState (false, juce::sendNotificationSync);
    ASSERT_EQ ((int) s.unit()["b"], 0);
    auto& e = s.open();
    e.getLoopSlider().setMinValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ ((int) s.unit()["k"], 3);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ ((int) s.unit()["k"], 0);
    EXPECT_EQ (e.getLoopSlider().getMinValue(), 0.0);
    EXPECT_EQ ((int) s.unit()["b"], 0);
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ ((int) s.unit()["k"], 3);

    e.getCloseButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return s.editor() == nullptr && s.panel()->getLoopSlider().isVisible(); }));
    ASSERT_TRUE (pumpUntil ([&] { return (int) s.panel()->getLoopSlider().getMinValue() == 3; }));
    undo.beginNewTransaction();
    s.panel()->getLoopSlider().setMinValue (5.0, juce::sendNotificationSync);
    EXPECT_EQ ((int) s.unit()["k"], 5);
    EXPECT_TRUE (undo.canUndo());
}

// Gate and Level on the rack panel reach the editor's grid through its followers; Bi too.
TEST (StepSeqEditorInEditor, TheGridFollowsThePanelsGateLevelAndBi)
{
    StepEditorInEditor s;
    auto& e = s.open();
    auto& bar = e.getStepGrid().getSlider (0);
    const auto prop = [&bar] (const char* name) { return (double) bar.getProperties()[name]; };
    s.unit().setProperty ("f0", 0.2, nullptr);
    s.unit().setProperty ("g0", 0.4, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (prop ("gate") - 0.2) < 1e-6 && std::abs (prop ("output") - 0.4) < 1e-6; }));
    EXPECT_FALSE (e.getBindings().isFollowTimerRunning (StepSeqBindings::gateTimer)); // each timer stops itself
    s.unit().setProperty ("c", 1, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return (int) bar.getProperties()["biflag"] == 1; }));
}

// The top bar's Undo and Redo redraw the editor's grid from the tree: a shape clicked here, and
// Dice's reset of every step, come off the bars with the Undo and back with the Redo.
TEST (StepSeqEditorInEditor, UndoAndRedoRedrawTheGridsShapesAndJoins)
{
    StepEditorInEditor s ([] (juce::ValueTree unit)
                          {
                              for (int i = 0; i < Mslider::numSteps; ++i)
                                  unit.setProperty (stepKey ("i", i), (i + 3) % 7, nullptr);
                              unit.setProperty (stepKey ("j", 4), 1, nullptr); // step 6 joined to step 5
                          });
    auto& e = s.open();
    auto& editor = *s.rig.editor;
    auto& grid = e.getStepGrid();
    const auto drawn = [&grid]
    {
        std::vector<int> shapes;
        for (int i = 0; i < Mslider::numSteps; ++i)
            shapes.push_back ((int) grid.getSlider (i).getProperties()["shape"]);
        return std::make_pair (shapes, grid.getVisibleSteps());
    };
    const auto stored = drawn();
    ASSERT_EQ (stored.first[1], 4);
    ASSERT_EQ (stored.second.size(), (size_t) Mslider::numSteps - 1);

    struct Edit
    {
        const char* what;
        std::function<void()> make;
    };
    const Edit edits[] = {
        { "shape click", [&] { e.getShapeRow().getChooser (1).getButton (1).triggerClick(); } },
        { "dice reset",
          [&]
          {
              e.getDiceButton().lastClickWasRight = true;
              e.getBindings().diceClicked();
          } },
    };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        s.rig.processor->undoManager.beginNewTransaction();
        edit.make();
        ASSERT_TRUE (pumpUntil ([&] { return drawn().first[1] != 4; }));
        ASSERT_TRUE (pumpUntil ([&] { return (int) s.unit()[stepKey ("i", 1)] != 4; }));
        const auto changed = drawn();
        editor.undoRedoPressed (false);
        EXPECT_TRUE (pumpUntil ([&] { return drawn() == stored; })) << "the grid kept the edit after Undo";
        editor.undoRedoPressed (true);
        EXPECT_TRUE (pumpUntil ([&] { return drawn() == changed; })) << "the grid kept the old steps after Redo";
        editor.undoRedoPressed (false);
        ASSERT_TRUE (pumpUntil ([&] { return drawn() == stored; }));
    }
}

// Opening one kind of editor closes the other and switches its "Open" off; deleting the
// sequencer with its editor open closes it.
TEST (StepSeqEditorInEditor, EditorsCloseEachOtherAndTheUnitsDeletionClosesIt)
{
    StepEditorInEditor s;
    s.open();
    s.shaper()->openButton.setToggleState (true, juce::sendNotification);
    ASSERT_TRUE (pumpUntil ([&] { return s.strip().getShaperEditor() != nullptr && s.editor() == nullptr; }));
    EXPECT_TRUE (pumpUntil ([&] { return ! s.panel()->openButton.getToggleState(); }));

    s.panel()->openButton.setToggleState (true, juce::sendNotification);
    ASSERT_TRUE (pumpUntil ([&] { return s.editor() != nullptr && s.strip().getShaperEditor() == nullptr; }));
    EXPECT_TRUE (pumpUntil ([&] { return ! s.shaper()->openButton.getToggleState(); }));

    s.panel()->postCommandMessage (3000);
    ASSERT_TRUE (pumpUntil ([&] { return s.panel() == nullptr; }));
    EXPECT_TRUE (pumpUntil ([&] { return s.editor() == nullptr && s.sectionsShown (true); }));
}
