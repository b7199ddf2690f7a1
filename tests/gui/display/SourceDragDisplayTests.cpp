// Needs a display: a modulation source's drag handle dragged with the real mouse onto a
// modulation slot of a knob panel inside an editor-like host.
#include "gui/base/DdItem.h"
#include "gui/base/MKnobPanel.h"

#include "GuiEditorStub.h"
#include "GuiTestSupport.h"

using namespace vo::test;

namespace
{
// Moves the pressed mouse from a to b in small steps, letting the drag follow.
void dragAlong (juce::ComponentPeer& peer, juce::Point<float> a, juce::Point<float> b, juce::ModifierKeys mods)
{
    for (int i = 1; i <= 20; ++i)
    {
        mouseAt (peer, a + (b - a) * ((float) i / 20.0f), mods);
        pumpPending();
    }
}

struct Scene
{
    Scene()
    {
        editor.setSize (400, 300);
        editor.mainPanel.setBounds (editor.getLocalBounds());
        editor.unitPanel.setBounds (0, 0, 400, 300);
        editor.unitPanel.addAndMakeVisible (handle);
        handle.setBounds (10, 10, 24, 24);
        editor.unitPanel.addAndMakeVisible (knobs);
        knobs.setBounds (200, 100, 80, 60);
        knobs.setAttaches (unit, &editor.undo, "A", 0.5f, { 0.0, 1.0 }, false);
        knobs.connectToEditor();
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        EXPECT_TRUE (pumpUntil ([this] { return editor.isShowing() && editor.getPeer() != nullptr; }));
    }
    ~Scene() { editor.removeFromDesktop(); }

    juce::Point<float> inEditor (juce::Component& c, juce::Point<int> p)
    {
        return editor.getLocalPoint (&c, p).toFloat();
    }

    ScopedEditorLookAndFeel laf;
    EditorStub editor;
    juce::ValueTree unit { "F1001" };
    DdItem handle { "MA11100", juce::Colour (0xffb0b0b0), {}, false };
    MKnobPanel knobs { *editor.masterData, &editor.undo, "Depth", 1000 };
};
} // namespace

TEST (SourceDragOnScreen, DraggingTheHandleOntoASlotAssignsTheSource)
{
    Scene scene;
    auto* peer = scene.editor.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const auto start = scene.inEditor (scene.handle, { 12, 12 });

    mouseAt (*peer, start, {});
    EXPECT_TRUE (pumpUntil ([&] { return scene.editor.hoverSrc.toString() == "11100"; }));
    mouseAt (*peer, start, left);
    pumpPending();
    mouseAt (*peer, start + juce::Point<float> (6.0f, 6.0f), left); // the drag starts
    ASSERT_TRUE (pumpUntil ([&] { return scene.knobs.slotsShownByDrag; })); // the slot column opens for the drop
    EXPECT_TRUE (scene.editor.masterData->srcDragging.load());
    ASSERT_EQ (scene.knobs.slots[1]->getWidth(), 16);

    const auto target = scene.inEditor (*scene.knobs.slots[1], { 8, 8 });
    dragAlong (*peer, start + juce::Point<float> (6.0f, 6.0f), target, left);
    mouseAt (*peer, target, {});
    ASSERT_TRUE (pumpUntil ([&] { return ! scene.knobs.slotsShownByDrag; }));

    EXPECT_EQ (scene.unit["A3"].toString(), "11100");
    EXPECT_FALSE (scene.editor.masterData->srcDragging.load());
    EXPECT_FALSE (scene.knobs.slotsShownByDrag);
    EXPECT_EQ (scene.handle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // The assigned slot keeps the column open.
    EXPECT_EQ (scene.knobs.knob.getWidth(), 59);
}

TEST (SourceDragOnScreen, DraggingWithTheRightButtonStartsNoDrag)
{
    Scene scene;
    auto* peer = scene.editor.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const auto start = scene.inEditor (scene.handle, { 12, 12 });
    const auto target = scene.inEditor (*scene.knobs.slots[0], { 8, 8 });

    mouseAt (*peer, start, {});
    mouseAt (*peer, start, right);
    dragAlong (*peer, start, target, right);
    EXPECT_FALSE (scene.editor.masterData->srcDragging.load());
    EXPECT_FALSE (scene.editor.isDragAndDropActive());
    mouseAt (*peer, target, {});
    ASSERT_TRUE (pumpPastDelay (50));
    EXPECT_FALSE (scene.unit.hasProperty ("A1"));
}

TEST (SourceDragOnScreen, ShowingSlotsLinkToTheEditorTwoSecondsAfterConstruction)
{
    ScopedEditorLookAndFeel laf;
    EditorStub editor;
    juce::ValueTree unit ("F1001");
    MKnobPanel shown (*editor.masterData, &editor.undo, "Shown", 1000);
    MKnobPanel hidden (*editor.masterData, &editor.undo, "Hidden", 1000);
    for (auto* p : { &shown, &hidden })
    {
        editor.unitPanel.addChildComponent (p);
        p->setBounds (0, 0, 80, 60);
        p->setAttaches (unit, &editor.undo, p == &shown ? "A" : "B", 0.0f, { 0.0, 1.0 }, false);
    }
    shown.setVisible (true);
    editor.setSize (400, 300);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);

    const auto built = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (pumpUntil ([&] { return shown.modChainValue.refersToSameSourceAs (editor.modChain); })); // the panel after 1 s
    if (juce::Time::getMillisecondCounterHiRes() - built < AsgmKnob::linkDelayMs - 200)
    {
        EXPECT_FALSE (shown.slots[0]->isLinked()); // (unless the machine was too slow to see the moment)
    }
    ASSERT_TRUE (pumpUntil ([&] { return shown.slots[2]->isLinked(); }));
    ASSERT_TRUE (pumpPastDelay (100)); // the hidden panel's slots had their turn too
    for (auto* slot : shown.slots)
        EXPECT_TRUE (slot->isLinked());
    for (auto* slot : hidden.slots)
        EXPECT_FALSE (slot->isLinked()); // not showing at that moment: stays unlinked

    // Linked slots follow the order value: a source gone from the rack is cleared.
    shown.slots[0]->itemDropped ({ "MA13100", nullptr, {} });
    editor.masterTree.setProperty ("Z_b", "MOD: 10100", nullptr);
    EditorStub::flip (editor.modOrder);
    EXPECT_TRUE (pumpUntil ([&] { return (int) unit["A1"] == 0; }));
    editor.removeFromDesktop();
}

TEST (SourceDragOnScreen, RightClickOnAnAssignedSlotOpensItsMenuAndDismissingChangesNothing)
{
    Scene scene;
    auto* peer = scene.editor.getPeer();
    ASSERT_NE (peer, nullptr);
    auto& slot = *scene.knobs.slots[0];
    slot.itemDropped ({ "MA10100", nullptr, {} });
    ASSERT_TRUE (pumpUntil ([&] { return slot.getWidth() == 16; }));
    const auto at = scene.inEditor (slot, { 8, 8 });

    mouseAt (*peer, at, {});
    mouseAt (*peer, at, juce::ModifierKeys::leftButtonModifier);
    mouseAt (*peer, at, {});
    pumpPending();
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()); // a left click opens nothing

    // The menu opens within the press; checked at once, since the menu closes itself soon
    // after when the window system's own pointer (elsewhere, button up) is not over it.
    mouseAt (*peer, at, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    mouseAt (*peer, at, {});
    pumpPending();
    EXPECT_EQ (scene.unit["A1"].toString(), "10100");
}
