// Needs a display: a unit panel in the stand-in rack of a desktop window, driven with the
// mouse through the window's peer: the strip's reorder drag, the delete button, double
// clicks and the panel menu.
#include "GuiTestSupport.h"
#include "RackTestRig.h"

using namespace vo::test;

namespace
{
// The scene on the desktop, with the pointer's button state known to be released.
struct ScreenScene : RackScene
{
    // Putting the editor on the desktop gives it a window and a peer. Every mouse event in these
    // tests is sent through that peer, so it is read only after the editor is added and shown.
    explicit ScreenScene (int lane = 0, int unitId = 10123) : RackScene (lane, unitId)
    {
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        peer = editor.getPeer();
        // Waits, up to the given limit, until the editor is really showing. Events sent before
        // that could miss their components.
        pumpUntil ([this] { return editor.isShowing(); }, 5000);
    }
    ~ScreenScene()
    {
        // A right-click test can leave its popup menu open and modal. It is dismissed, and its
        // pending messages handled, before the window it hangs from is removed.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPending();
        editor.removeFromDesktop();
    }

    // Converts a point from c's coordinates into the editor's, which are the coordinates the
    // peer's events use.
    juce::Point<float> at (juce::Component& c, juce::Point<float> local)
    {
        return editor.getLocalPoint (&c, local);
    }

    // First a button-less move to p, then the button goes down at the same place and time, so the
    // press starts at p and is not a move combined with a press.
    void press (juce::Point<float> p, juce::ModifierKeys button, juce::int64 time = 0)
    {
        mouseAt (*peer, p, {}, time);
        mouseAt (*peer, p, button, time);
    }

    // The editor's window peer. It stays null if adding to the desktop made no peer, which each
    // test asserts against.
    juce::ComponentPeer* peer = nullptr;
};

// Builds the description the strip's drag is expected to carry: the text and the lane, for example
// ("15102_panel", 2). A panel outside any lane reports -1.
juce::var reorderDrag (const juce::String& text, int lane)
{
    return juce::Array<juce::var> { juce::var (text), juce::var (lane) };
}

const auto left = juce::ModifierKeys::leftButtonModifier;
const auto right = juce::ModifierKeys::rightButtonModifier;
} // namespace

//==============================================================================
TEST (RackPanelOnScreen, TheStripStartsTheReorderDragOnlyAfterAPressOfMoreThan40ms)
{
    struct Case
    {
        const char* what;
        bool inRack;
        int lane, unitId;
        juce::var expected;
    };
    // The first case has no rack around the panel and so expects lane -1. The second sits in lane
    // 2 of the rack and expects that lane.
    for (const auto& c : { Case { "outside a lane", false, 0, 10123, reorderDrag ("10123_panel", -1) },
                           Case { "in lane 2", true, 2, 15102, reorderDrag ("15102_panel", 2) } })
    {
        SCOPED_TRACE (c.what);
        ScreenScene scene (c.lane, c.unitId);
        ASSERT_NE (scene.peer, nullptr);
        auto& panel = scene.panel();
        if (! c.inRack)
            scene.editor.mainPanel.addAndMakeVisible (panel); // same place, no rack around it

        // The events carry their own times counted from t0, so the 40 ms rule is tested against
        // these numbers and not against how fast the test runs.
        const auto t0 = juce::Time::currentTimeMillis();
        // (12, 60) on the strip lies away from the handle square at y 170, which never starts a
        // drag.
        const auto start = scene.at (panel.titleBar, { 12.0f, 60.0f });
        scene.press (start, left, t0);
        mouseAt (*scene.peer, start + juce::Point<float> (0.0f, 4.0f), left, t0 + 10);
        EXPECT_FALSE (scene.editor.isDragAndDropActive()); // moved within 40 ms
        mouseAt (*scene.peer, start + juce::Point<float> (0.0f, 8.0f), left, t0 + 40);
        EXPECT_FALSE (scene.editor.isDragAndDropActive()); // still not more than 40 ms

        // At 60 ms the press is older than 40 ms, so this move is the first one allowed to start
        // the drag.
        mouseAt (*scene.peer, start + juce::Point<float> (0.0f, 12.0f), left, t0 + 60);
        ASSERT_TRUE (scene.editor.isDragAndDropActive());
        // Comparing the JSON text compares the array's contents, the text and then the lane.
        EXPECT_EQ (juce::JSON::toString (scene.editor.getCurrentDragDescription(), true),
                   juce::JSON::toString (c.expected, true));

        // The image: the panel at half its size, its top-left 20 % of the panel's size above
        // and left of the mouse.
        const auto mouse = start + juce::Point<float> (30.0f, 20.0f);
        // A later move, to a known point, places the drag image relative to that point.
        mouseAt (*scene.peer, mouse, left, t0 + 70);
        // Any top-level component other than the editor is taken as the drag image window. If
        // there were several, the last one found would be used.
        juce::Component* image = nullptr;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent (i) != &scene.editor)
                image = desktop.getComponent (i);
        ASSERT_NE (image, nullptr);
        // 131 x 91 for half the panel, and the (52, 36) offset below as 20 % of it, both fit a
        // panel of about 262 x 182.
        EXPECT_EQ (image->getBounds().getWidth(), 131);
        EXPECT_EQ (image->getBounds().getHeight(), 91);
        EXPECT_EQ (image->getScreenPosition(), scene.editor.localPointToGlobal (mouse).roundToInt() - juce::Point<int> (52, 36));
        // The body at 60 % opacity (seen over white: without a compositor the image window is
        // opaque and paints white under the image).
        const auto body = juce::Colours::white.overlaidWith (renderComponent (*image).getPixelAt (80, 45));
        const auto expected = juce::Colours::white.overlaidWith (juce::Colour (0xff4b4a4a).withAlpha (0.6f));
        // On failure, the actual colour is printed in hex.
        EXPECT_TRUE (argbNear (body.getARGB(), expected.getARGB(), 2)) << hexArgb (body.getARGB());

        // Releasing at the same point drops the panel onto itself.
        mouseAt (*scene.peer, mouse, {});
        // The drag ends through the message loop, so the test polls for it instead of checking at
        // once.
        EXPECT_TRUE (pumpUntil ([&] { return ! scene.editor.isDragAndDropActive(); }, 5000));
        EXPECT_TRUE (scene.rack.moves.empty()); // dropped on itself: refused
    }
}

TEST (RackPanelOnScreen, APressOnTheHandleSquareNeverStartsADrag)
{
    ScreenScene scene;
    ASSERT_NE (scene.peer, nullptr);
    auto& strip = scene.panel().titleBar;
    const auto t0 = juce::Time::currentTimeMillis();
    const auto square = scene.at (strip, { 12.0f, 170.0f });
    scene.press (square, left, t0);
    // Held for 60 ms, past the 40 ms limit, and moved, yet a press that began on the square still
    // may not drag.
    mouseAt (*scene.peer, square + juce::Point<float> (0.0f, 2.0f), left, t0 + 60);
    mouseAt (*scene.peer, scene.at (strip, { 12.0f, 100.0f }), left, t0 + 120); // on into the strip
    EXPECT_FALSE (scene.editor.isDragAndDropActive());
    // Releasing leaves the button up before the scene is torn down.
    mouseAt (*scene.peer, scene.at (strip, { 12.0f, 100.0f }), {}, t0 + 130);
}

//==============================================================================
TEST (RackPanelOnScreen, TheDeleteButtonDeletesThroughCommand3001AfterItsClick)
{
    ScreenScene scene;
    ASSERT_NE (scene.peer, nullptr);
    // The SafePointer turns null once the panel is deleted, which shows that the deletion happened
    // later and not inside the click.
    juce::Component::SafePointer<TestFxPanel> panel (&scene.panel());
    // (11, 11) lies inside the delete button.
    const auto button = scene.at (panel->titleBar.delButton, { 11.0f, 11.0f });

    scene.press (button, left);
    mouseAt (*scene.peer, button, {}); // the click
    EXPECT_TRUE (scene.rack.deleted.empty()); // nothing deleted inside the click
    EXPECT_NE (panel, nullptr);

    // The deletion arrives through the message loop after the click has returned, so the test
    // waits for it.
    ASSERT_TRUE (pumpUntil ([&] { return ! scene.rack.deleted.empty(); }, 5000));
    // 10123 is the unit id that ScreenScene uses by default.
    EXPECT_EQ (scene.rack.deleted, std::vector<int> { 10123 });
    EXPECT_EQ (panel, nullptr);
}

TEST (RackPanelOnScreen, ADoubleClickOnTheStripFoldsAndOnTheBackgroundDoesNothing)
{
    struct Case
    {
        const char* where;
        bool onStrip;
        // z is the fold state the unit's tree should hold afterwards: 1 folded, 0 unchanged.
        int z;
    };
    for (const auto& c : { Case { "strip", true, 1 }, Case { "background", false, 0 } })
    {
        SCOPED_TRACE (c.where);
        ScreenScene scene;
        ASSERT_NE (scene.peer, nullptr);
        auto& panel = scene.panel();
        const auto p = c.onStrip ? scene.at (panel.titleBar, { 12.0f, 100.0f }) : scene.at (panel, { 150.0f, 100.0f });

        // Press, release, press and release at 0, 20, 40 and 60 ms after t0, all on one point,
        // make a double click.
        const auto t0 = juce::Time::currentTimeMillis();
        scene.press (p, left, t0);
        mouseAt (*scene.peer, p, {}, t0 + 20);
        mouseAt (*scene.peer, p, left, t0 + 40);
        mouseAt (*scene.peer, p, {}, t0 + 60);
        // Handles whatever the double click posted before the results are read.
        pumpPending();

        EXPECT_EQ ((int) panel.unitTree["z"], c.z);
        EXPECT_EQ (panel.foldButton.getToggleState(), c.z == 1);
        EXPECT_EQ (scene.editor.undo.canUndo(), c.z == 1);
        if (c.z == 1)
        {
            // A single undo clears the fold, so folding made exactly one undo step.
            scene.editor.undo.undo(); // one step
            EXPECT_FALSE (scene.editor.undo.canUndo());
            EXPECT_EQ ((int) panel.unitTree["z"], 0);
        }
    }
}

//==============================================================================
TEST (RackPanelMenuOnScreen, ARightClickOnBackgroundOrStripOpensTheMenuAtLeast127WideInItsColours)
{
    for (bool onStrip : { false, true })
    {
        SCOPED_TRACE (onStrip ? "strip" : "background");
        ScreenScene scene;
        ASSERT_NE (scene.peer, nullptr);
        auto& panel = scene.panel();
        const auto p = onStrip ? scene.at (panel.titleBar, { 12.0f, 100.0f }) : scene.at (panel, { 150.0f, 100.0f });

        // Checked within the press: the menu closes itself soon after when the window
        // system's own pointer (elsewhere, button up) is not over it.
        scene.press (p, right);
        // While the right button is still held, the open menu is the modal component.
        auto* menu = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (menu->getParentComponent(), &scene.editor.getPopupParent()); // the scaled content
        EXPECT_GE (menu->getWidth(), 127);

        // Items in order: Initialize, separator, Duplicate, separator, Delete This Device.
        std::vector<juce::Component*> items;
        // Only visible, non-empty children count as items. Here they are the three entries and the
        // two separators.
        for (auto* child : menu->getChildren())
            if (child->isVisible() && child->getHeight() > 0)
                items.push_back (child);
        ASSERT_EQ (items.size(), 5u);

        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey)); // highlights "Initialize"
        const auto image = renderComponent (*menu);
        const auto highlighted = items[0]->getBounds();
        // Two pixels in from the highlighted item's left edge, on its centre line, the highlight
        // fill must show.
        EXPECT_TRUE (pixelIs (image, highlighted.getX() + 2, highlighted.getCentreY(), 0xffa5a5a5));
        int darkest = 255, brightest = 0;
        // The darkest red value inside the highlighted item, one pixel in from its border, is
        // taken as its text colour.
        for (int y = highlighted.getY() + 1; y < highlighted.getBottom() - 1; ++y)
            for (int x = highlighted.getX() + 1; x < highlighted.getRight() - 1; ++x)
                darkest = juce::jmin (darkest, (int) image.getPixelAt (x, y).getRed());
        // Index 4 is the last item, Delete This Device, which is not highlighted. Its brightest
        // red value is taken as plain text.
        const auto plain = items[4]->getBounds();
        for (int y = plain.getY(); y < plain.getBottom(); ++y)
            for (int x = plain.getX(); x < plain.getRight(); ++x)
                brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());
        EXPECT_NEAR (darkest, 0x10, 2);   // highlighted text
        EXPECT_NEAR (brightest, 0xc5, 2); // text

        // Releases the right button so that the next pass starts with the button up.
        mouseAt (*scene.peer, p, {});
    }
}

TEST (RackPanelMenuOnScreen, EachItemReachesItsOperationButNotAPanelThatIsGone)
{
    struct Case
    {
        const char* what;
        // The number of down-key presses picks the item, since the separators are skipped: 1
        // Initialize, 2 Duplicate, 3 Delete This Device.
        int downs;
        bool panelGone;
        int initialized;
        std::vector<int> duplicated, deleted;
    };
    for (const auto& c : { Case { "Initialize", 1, false, 1, {}, {} }, Case { "Duplicate", 2, false, 0, { 10123 }, {} },
                           Case { "Delete This Device", 3, false, 0, {}, { 10123 } },
                           Case { "Delete This Device, panel gone", 3, true, 0, {}, {} },
                           Case { "Initialize, panel gone", 1, true, 0, {}, {} } })
    {
        SCOPED_TRACE (c.what);
        ScreenScene scene;
        ASSERT_NE (scene.peer, nullptr);
        juce::Component::SafePointer<TestFxPanel> panel (&scene.panel());
        const auto p = scene.at (*panel, { 150.0f, 100.0f });

        scene.press (p, right);
        auto* menu = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (menu, nullptr);
        if (c.panelGone)
            scene.rack.panels.clear(); // a state load rebuilds the rack under the open menu
        for (int i = 0; i < c.downs; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        // Return chooses the highlighted item.
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        mouseAt (*scene.peer, p, {});

        // The menu closes asynchronously after its item is chosen.
        ASSERT_TRUE (pumpUntil ([&] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
        // With the panel gone, no operation is expected, so waiting for one would only run to the
        // time limit.
        if (! c.panelGone)
            pumpUntil (
                [&]
                {
                    // Any one effect is enough to stop waiting: an initialize call on the panel, a
                    // duplicate or a delete.
                    return (panel != nullptr ? panel->initializeCalls : 0) + scene.rack.duplicated.size()
                               + scene.rack.deleted.size()
                           > 0;
                },
                5000);
        pumpPending(); // the answer has been delivered
        // A panel that is gone counts as zero initialize calls, which is what the gone cases
        // expect.
        EXPECT_EQ (panel != nullptr ? panel->initializeCalls : 0, c.initialized);
        EXPECT_EQ (scene.rack.duplicated, c.duplicated);
        EXPECT_EQ (scene.rack.deleted, c.deleted);
    }
}
