// Needs a display: the lanes panel in the editor stand-in as a desktop window, driven with the
// mouse through the window's peer: an add slot opening the effect chooser and a choice or a
// dismissal, presses on a compact strip, and a grip drag moving a unit between lanes.
#include "GuiEditorStub.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"

#include "gui/rack/FxAddMenuContent.h"

using namespace vo::test;

namespace
{
// The button held down in the mouse moves below; each press first moves with no button, then with
// this one.
const auto left = juce::ModifierKeys::leftButtonModifier;

// The lanes inside the editor stand-in on the desktop (the stand-in's own unit panel hidden).
struct LanesOnScreen
{
    // The prepare function is passed on to the rig; the tests use it to set lane orders and tree
    // properties. Everything the tests touch lives on this window.
    explicit LanesOnScreen (const std::function<void (juce::ValueTree)>& prepare = {}) : rig (prepare)
    {
        editor.unitPanel.setVisible (false);
        editor.mainPanel.addAndMakeVisible (*rig.lanes);
        rig.lanes->setTopLeftPosition (6, 488); // where the editor's content puts it
        // The editor has a peer only once it is on the desktop, so the peer is read after this.
        // The tests feed their mouse events straight to that peer.
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        peer = editor.getPeer();
        // Waits up to five seconds for the editor to show. The result is not checked here; each
        // test asserts that the peer is non-null instead.
        pumpUntil ([this] { return editor.isShowing(); }, 5000);
    }
    // Open menus are dismissed and pending messages pumped first, so no pop-up is left over the
    // lanes. The lanes are then detached while both the rig and the editor members still exist.
    ~LanesOnScreen()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPending();
        editor.mainPanel.removeChildComponent (rig.lanes.get());
        editor.removeFromDesktop();
    }

    // Converts a point in c's coordinates into the editor's, which are the coordinates the peer's
    // mouse events use.
    juce::Point<float> at (juce::Component& c, juce::Point<float> local) { return editor.getLocalPoint (&c, local); }
    // A move with no button before the down lets the target see the pointer enter first. Both
    // events carry the same time, which the grip drag test depends on.
    void press (juce::Point<float> p, juce::int64 time = 0)
    {
        mouseAt (*peer, p, {}, time);
        mouseAt (*peer, p, left, time);
    }
    // The release comes at the same point with no button, so the pointer never leaves the target
    // between down and up.
    void click (juce::Point<float> p)
    {
        press (p);
        mouseAt (*peer, p, {});
    }

    // The chooser of an open pop-up, if there is one.
    FxAddMenuContent* findChooser (juce::Component& c)
    {
        // Searches depth first through every descendant of c and returns the first chooser found,
        // or nullptr when none is open.
        for (auto* child : c.getChildren())
        {
            if (auto* chooser = dynamic_cast<FxAddMenuContent*> (child))
                return chooser;
            if (auto* found = findChooser (*child))
                return found;
        }
        return nullptr;
    }

    EditorStub editor;
    LanesRig rig;
    juce::ComponentPeer* peer = nullptr;
};

// The text is "FX:" followed by unit ids separated by spaces, e.g. "FX:10100 15100" for two units
// in that lane.
void setOrder (juce::ValueTree tree, int lane, const juce::String& text)
{
    tree.setProperty (FX_MainPanel::orderProperty (lane), text, nullptr);
}
} // namespace

//==============================================================================
// The menu closes itself soon after when the window system's own pointer is not over it, so
// each choice is made straight after the click that opened it.
TEST (EffectChooserOnScreen, ASlotsClickOpensTheChooserAndAChoiceMakesTheUnitAndClosesIt)
{
    LanesOnScreen scene;
    ASSERT_NE (scene.peer, nullptr);
    auto& rack = scene.rig.rack (0);
    // A SafePointer, because a choice makes the rack rebuild its slots and delete this one; the
    // check below depends on it turning null.
    juce::Component::SafePointer<AddComp> slot (rack.getAddSlots().front().get());
    const auto onSlot = scene.at (*slot, { 4.0f, 55.0f });

    // Moving onto the slot before pressing is what makes it hovered.
    mouseAt (*scene.peer, onSlot, {});
    EXPECT_TRUE (slot->isHovered());
    scene.press (onSlot);
    juce::Component::SafePointer<FxAddMenuContent> chooser (scene.findChooser (scene.editor));
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getWidth(), 765);
    EXPECT_EQ (chooser->getHeight(), 342);
    EXPECT_TRUE (chooser->isShowing());
    // Opening the chooser clears the slot's hover. The move that follows checks that the pointer
    // still over the slot does not bring it back.
    EXPECT_FALSE (slot->isHovered());
    mouseAt (*scene.peer, onSlot, {});

    // Type button 11 makes the unit 11100, which then shows in the rack's ids and in lane 0's
    // order.
    const auto onGrain = scene.at (chooser->getTypeButton (11), { 40.0f, 14.0f });
    scene.click (onGrain);
    EXPECT_EQ (slot, nullptr); // rebuilt by the rack
    EXPECT_EQ (rack.getUnitIds(), std::vector<int> { 11100 });
    EXPECT_TRUE (pumpUntil ([&] { return chooser == nullptr; }, 5000)); // the pop-up closed
    EXPECT_TRUE (scene.rig.orderBecomes (0, "FX:11100"));
}

TEST (EffectChooserOnScreen, DismissingTheChooserCreatesNothingAndLeavesTheSlotUnhovered)
{
    // With one unit already in lane 0, the rack has a second add slot after it, and this test uses
    // that one.
    LanesOnScreen scene ([] (juce::ValueTree t) { setOrder (t, 0, "FX:12100"); });
    ASSERT_NE (scene.peer, nullptr);
    auto& rack = scene.rig.rack (0);
    juce::Component::SafePointer<AddComp> slot (rack.getAddSlots()[1].get());
    const auto onSlot = scene.at (*slot, { 4.0f, 55.0f });
    scene.press (onSlot);
    juce::Component::SafePointer<FxAddMenuContent> chooser (scene.findChooser (scene.editor));
    ASSERT_NE (chooser, nullptr);
    mouseAt (*scene.peer, onSlot, {});
    // Calls the slot's mouseEnter directly, so the hover has to be cleared by the dismissal
    // itself.
    slot->mouseEnter (mouseEventAt (*slot, { 4.0f, 55.0f })); // the pointer came back over it meanwhile

    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([&] { return chooser == nullptr; }, 5000));
    ASSERT_NE (slot, nullptr);
    EXPECT_FALSE (slot->isHovered());
    // Gives any late reaction 50 ms to run. The unit list, the order and the undo history must all
    // stay as they were.
    pumpMessages (50);
    EXPECT_EQ (rack.getUnitIds(), std::vector<int> { 12100 });
    EXPECT_EQ (scene.rig.order (0), "FX:12100");
    EXPECT_FALSE (scene.rig.undo().canUndo());
}

TEST (EffectChooserOnScreen, ADisabledSlotOpensNothing)
{
    // Fills lane 0 with maxUnits ids counting up from 15100, so the rack is full and its add slot
    // is disabled.
    LanesOnScreen scene ([] (juce::ValueTree t)
                         {
                             juce::StringArray ids;
                             for (int i = 0; i < FX_CenterContent::maxUnits; ++i)
                                 ids.add (juce::String (15100 + i));
                             setOrder (t, 0, "FX:" + ids.joinIntoString (" "));
                         });
    ASSERT_NE (scene.peer, nullptr);
    auto& slot = *scene.rig.rack (0).getAddSlots().front();
    scene.click (scene.at (slot, { 4.0f, 55.0f }));
    EXPECT_EQ (scene.findChooser (scene.editor), nullptr);
    // The click may open neither the chooser nor any modal component.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

//==============================================================================
TEST (CompactStripOnScreen, APressOnTheStripOrAnItemExpandsTheLaneOnTheGripNothing)
{
    struct Case
    {
        const char* where;
        int expected;
    };
    // The expected value is Z_f after the click: 2 for a press on the strip or on an item, 1
    // (unchanged) for a press on the grip.
    for (const auto& c : { Case { "strip", 2 }, Case { "item", 2 }, Case { "grip", 1 } })
    {
        SCOPED_TRACE (c.where);
        LanesOnScreen scene ([] (juce::ValueTree t)
                             {
                                 t.setProperty ("Z_f", 1, nullptr);
                                 setOrder (t, 2, "FX:10100 48100");
                             });
        ASSERT_NE (scene.peer, nullptr);
        auto& strip = scene.rig.lanes->getCompactStrip (2).getStrip();
        auto& item = *strip.getItems()[1];
        const juce::String where (c.where);
        const auto p = where == "strip" ? scene.at (strip, { 400.0f, 20.0f })
                       : where == "item" ? scene.at (item, { 40.0f, 20.0f })
                                         : scene.at (item.grip, { 6.0f, 20.0f });
        scene.click (p);
        // Runs the messages queued by the click before the tree and the view are checked.
        pumpPending();
        EXPECT_EQ ((int) scene.rig.tree()["Z_f"], c.expected);
        EXPECT_EQ (scene.rig.view (2).isVisible(), c.expected == 2);
    }
}

TEST (CompactStripOnScreen, AGripDraggedAfter40msMovesItsUnitToAnotherLanesFreeEnd)
{
    LanesOnScreen scene ([] (juce::ValueTree t)
                         {
                             t.setProperty ("Z_f", 1, nullptr);
                             setOrder (t, 0, "FX:12100");
                             setOrder (t, 2, "FX:10100 15100");
                             // Each unit also gets a child tree named "F" plus its id.
                             for (const auto* id : { "F12100", "F10100", "F15100" })
                                 t.getOrCreateChildWithName (id, nullptr);
                         });
    ASSERT_NE (scene.peer, nullptr);
    auto& lane2 = scene.rig.lanes->getCompactStrip (2).getStrip();
    auto& lane0 = scene.rig.lanes->getCompactStrip (0).getStrip();
    auto& item = *lane2.getItems()[1];
    const auto start = scene.at (item.grip, { 6.0f, 20.0f });

    // All event times below are offsets from t0, so the drag's start depends only on those offsets
    // and not on how long the test takes.
    const auto t0 = juce::Time::currentTimeMillis();
    scene.press (start, t0);
    mouseAt (*scene.peer, start + juce::Point<float> (4.0f, 0.0f), left, t0 + 10);
    EXPECT_FALSE (scene.editor.isDragAndDropActive()); // moved within 40 ms
    mouseAt (*scene.peer, start + juce::Point<float> (8.0f, 0.0f), left, t0 + 40);
    EXPECT_FALSE (scene.editor.isDragAndDropActive()); // still not more than 40 ms
    mouseAt (*scene.peer, start + juce::Point<float> (12.0f, 0.0f), left, t0 + 60);
    ASSERT_TRUE (scene.editor.isDragAndDropActive());
    // The drag names the unit's panel and the lane it came from: "15100_panel" from lane 2.
    EXPECT_EQ (juce::JSON::toString (scene.editor.getCurrentDragDescription(), true),
               juce::JSON::toString (juce::Array<juce::var> { juce::var ("15100_panel"), juce::var (2) }, true));

    // On over the expanded lane 1, which would take the unit at its free end too.
    const auto overLane1 = scene.at (scene.rig.rack (1), { 300.0f, 60.0f });
    mouseAt (*scene.peer, overLane1, left, t0 + 70);
    EXPECT_TRUE (scene.rig.view (1).getDropIndicator().isVisible());

    // The image: the whole item, its top-left a fifth of its width and half its height above
    // and left of the mouse.
    const auto overLane0 = scene.at (lane0, { 300.0f, 20.0f });
    mouseAt (*scene.peer, overLane0, left, t0 + 80);
    EXPECT_FALSE (scene.rig.view (1).getDropIndicator().isVisible());
    // The drag image is the one desktop component other than the editor; if there were more than
    // one, the last would win.
    juce::Component* image = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i) != &scene.editor)
            image = desktop.getComponent (i);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getWidth(), 64);
    EXPECT_EQ (image->getHeight(), 41);
    // The item is 64 by 41, so a fifth of its width and half its height come to the 12 and 20
    // subtracted here.
    EXPECT_EQ (image->getScreenPosition(), scene.editor.localPointToGlobal (overLane0).roundToInt() - juce::Point<int> (12, 20));
    EXPECT_TRUE (scene.rig.lanes->getCompactStrip (0).getDropIndicator().isVisible());

    // Releasing over lane 0 drops the unit at its free end, after 12100, and takes it out of lane
    // 2.
    mouseAt (*scene.peer, overLane0, {}, t0 + 100);
    EXPECT_TRUE (pumpUntil ([&] { return ! scene.editor.isDragAndDropActive(); }, 5000));
    EXPECT_EQ (scene.rig.order (0), "FX:12100 15100");
    EXPECT_EQ (scene.rig.order (2), "FX:10100");
    EXPECT_FALSE (scene.rig.lanes->getCompactStrip (0).getDropIndicator().isVisible());
    // The strips rebuild their items after the drop rather than at once, so the test waits up to
    // three seconds for the new counts.
    EXPECT_TRUE (pumpUntil ([&] { return lane2.getItems().size() == 1 && lane0.getItems().size() == 2; }, 3000));
}
