// Needs a display: the shaper curve editor in a window at its design size, driven by mouse
// events through the window's peer (presses, drags, double-clicks, hovering), and inside the
// real editor with the X server's own held button, whose undo grouping sees the mouse.
#include "EditorTestRig.h"
#include "GuiTestSupport.h"
#include "ShaperEditorTestRig.h"
#include "XDriver.h"

using namespace vo::test;

namespace
{
using Rig = ShaperEditorRig;
const auto left = juce::ModifierKeys::leftButtonModifier;
const auto right = juce::ModifierKeys::rightButtonModifier;

// The editor alone in a window, with a mouse whose event times step on by themselves, so that
// separate gestures never join into one multiple click.
struct OnScreen
{
    explicit OnScreen (Rig::Texts texts = Rig::defaultTexts()) : rig (texts)
    {
        host.setSize (ShapeEditPanel::designWidth, ShapeEditPanel::designHeight);
        host.addAndMakeVisible (*rig.editor);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);
        EXPECT_TRUE (pumpUntil ([this] { return host.getPeer() != nullptr && rig.editor->isShowing(); }));
        EXPECT_TRUE (rig.writtenBack());
    }
    ~OnScreen() { host.removeFromDesktop(); }

    void at (juce::Point<int> p, juce::ModifierKeys mods, int afterMs = 20)
    {
        clock += afterMs;
        mouseAt (*host.getPeer(), p.toFloat(), mods, clock);
        pumpPending();
    }

    // Press at `from`, move to `to` in steps, release there.
    void drag (juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys button = left)
    {
        at (from, {}, 1000);
        at (from, button);
        for (int i = 1; i <= 10; ++i)
            at (from + (to - from) * i / 10, button);
        at (to, {});
    }

    void doubleClick (juce::Point<int> p)
    {
        at (p, {}, 1000);
        at (p, left);
        at (p, {});
        at (p, left);
        at (p, {});
    }

    void rightClick (juce::Point<int> p)
    {
        at (p, {}, 1000);
        at (p, right);
        at (p, {});
    }

    Rig rig;
    juce::Component host;
    juce::int64 clock = juce::Time::currentTimeMillis();
};

Rig::Texts threePoints() { return { { "S1", "0,0,0" }, { "S2", "0.25,1,0" }, { "S3", "0.5,0,0" }, { "S4", "-1.,-1.,-1." } }; }
} // namespace

//==============================================================================
TEST (ShaperCurveEditorOnScreen, HandleDragsSetTheCurveAndNeverMoveSideways)
{
    OnScreen s;
    auto& handle = s.rig.editor->getCurveHandle (0);
    ASSERT_EQ (s.rig.handleCentre (0), juce::Point<int> (216, 104));
    struct Case { int toY; float curve; int centreY; };
    const Case cases[] = {
        { 200, 1.0f, 200 },  // point 0's level
        { 8, -1.0f, 8 },     // point 1's level
        { 104, 0.0f, 104 },  // halfway
        { 260, 1.0f, 200 },  // below the segment: held at point 0's level
    };
    for (const auto& c : cases)
    {
        const auto from = s.rig.handleCentre (0);
        s.drag (from, { from.x + 40, c.toY });
        EXPECT_EQ (s.rig.handleCentre (0), juce::Point<int> (216, c.centreY)) << c.toY;
        EXPECT_FLOAT_EQ (handle.curve, c.curve) << c.toY;
    }
    // At rest the write-back stores the one bent segment and nothing else.
    ASSERT_TRUE (s.rig.writtenBack());
    EXPECT_EQ (s.rig.text ("S1"), "0,0,1");
    EXPECT_EQ (s.rig.text ("S2"), "0.5,1.,0.");
    EXPECT_EQ (s.rig.text ("S3"), "-1.,-1.,-1.");
    const auto handed = s.rig.handedOver();
    ASSERT_EQ (handed.size(), 2u);
    EXPECT_EQ (handed[0].curve, 1.0f);
}

TEST (ShaperCurveEditorOnScreen, AFlatSegmentsHandleStaysOnTheLineAndTouchedBecomesStraight)
{
    OnScreen s ({ { "S1", "0,0.5,0.7" }, { "S2", "0.5,0.5,0" }, { "S3", "-1.,-1.,-1." } });
    const auto before = s.rig.handleCentre (0);
    EXPECT_EQ (before.y, 104); // on the line
    s.drag (before, { before.x + 20, before.y - 60 });
    EXPECT_EQ (s.rig.handleCentre (0), before);
    EXPECT_EQ (s.rig.editor->getCurveHandle (0).curve, 0.0f);
    ASSERT_TRUE (s.rig.writtenBack());
    EXPECT_EQ (s.rig.text ("S1"), "0,0.5,0");
}

// Dragged main points land on the 65 columns and 17 rows of the grid, inside their
// neighbours; point 0 moves only vertically.
TEST (ShaperCurveEditorOnScreen, DraggedPointsSnapAndStayBetweenTheirNeighbours)
{
    {
        OnScreen s;
        s.drag ({ 425, 8 }, { 300, 100 });
        EXPECT_EQ (s.rig.centreOf (1), juce::Point<int> (295, 104));
        EXPECT_EQ (s.rig.editor->getMainPoint (1).position, juce::Point<float> (286.0f / 832.0f, 0.5f));
        s.drag ({ 9, 200 }, { 200, 97 });
        EXPECT_EQ (s.rig.centreOf (0), juce::Point<int> (9, 92));
        EXPECT_EQ (s.rig.editor->getMainPoint (0).position.x, 0.0f);

        // Every drag step leaves the centre on a grid crossing.
        const juce::Point<int> from (295, 104), to (860, 230);
        s.at (from, {}, 1000);
        s.at (from, left);
        for (int i = 1; i <= 60; ++i)
        {
            s.at (from + (to - from) * i / 60, left);
            const auto c = s.rig.centreOf (1);
            ASSERT_EQ ((c.x - 9) % 13, 0) << c.toString();
            ASSERT_EQ ((c.y - 8) % 12, 0) << c.toString();
        }
        s.at (to, {});
        EXPECT_EQ (s.rig.centreOf (1), juce::Point<int> (841, 200)); // the last column: x = 1
        EXPECT_EQ (s.rig.editor->getMainPoint (1).position, juce::Point<float> (1.0f, 0.0f));
        ASSERT_TRUE (s.rig.writtenBack());
        EXPECT_EQ (s.rig.text ("S1"), "0,0.5625,0");
        EXPECT_EQ (s.rig.text ("S2"), "1,0,0");
    }
    {
        OnScreen s (threePoints()); // centres (9, 200), (217, 8), (425, 200)
        s.drag ({ 217, 8 }, { 700, 50 });
        EXPECT_EQ (s.rig.centreOf (1), juce::Point<int> (425, 44)); // stops on its neighbour's column
        s.drag ({ 425, 200 }, { 100, 150 });
        EXPECT_EQ (s.rig.centreOf (2), juce::Point<int> (425, 152)); // and the neighbour cannot pass it back
        EXPECT_EQ (s.rig.centreOf (1), juce::Point<int> (425, 44));
        s.drag ({ 425, 44 }, { 0, 44 });
        EXPECT_EQ (s.rig.centreOf (1), juce::Point<int> (9, 44)); // onto point 0's column, never beyond
        ASSERT_TRUE (s.rig.writtenBack());
        EXPECT_EQ (s.rig.text ("S2"), "0,0.8125,0");
        EXPECT_EQ (s.rig.text ("S3"), "0.5,0.25,0");
    }
}

// The mouse table: what a double-click and a right-button press do in each edit mode.
TEST (ShaperCurveEditorOnScreen, EditModesDecideWhichGestureAddsAndDeletes)
{
    enum Gesture { doubleClick, rightPress };
    enum Target { empty, secondPoint, firstPoint, firstHandle, leftOfFirst };
    struct Case { int mode; Gesture gesture; Target target; bool twoPoints; int expected; };
    const Case cases[] = {
        { 0, doubleClick, empty, false, 4 },       { 0, rightPress, empty, false, 3 },
        { 0, doubleClick, secondPoint, false, 2 }, { 0, rightPress, secondPoint, false, 3 },
        { 1, doubleClick, empty, false, 3 },       { 1, rightPress, empty, false, 4 },
        { 1, doubleClick, secondPoint, false, 3 }, { 1, rightPress, secondPoint, false, 2 },
        { 0, doubleClick, firstPoint, false, 3 },  { 1, rightPress, firstPoint, false, 3 },
        { 0, doubleClick, firstHandle, false, 3 }, { 1, rightPress, firstHandle, false, 3 },
        { 0, doubleClick, leftOfFirst, false, 3 }, { 1, rightPress, leftOfFirst, false, 3 },
        { 0, doubleClick, secondPoint, true, 2 },  { 1, rightPress, secondPoint, true, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("mode ") + juce::String (c.mode) + " gesture " + juce::String ((int) c.gesture)
                      + " target " + juce::String ((int) c.target) + (c.twoPoints ? " on two points" : ""));
        OnScreen s (c.twoPoints ? Rig::defaultTexts() : threePoints());
        s.rig.editor->setEditMode (c.mode);
        const juce::Point<int> where = c.target == empty         ? juce::Point<int> (633, 152)
                                     : c.target == secondPoint   ? s.rig.centreOf (1)
                                     : c.target == firstPoint    ? s.rig.centreOf (0)
                                     : c.target == firstHandle   ? s.rig.handleCentre (0)
                                                                 : juce::Point<int> (4, 100);
        if (c.gesture == doubleClick)
            s.doubleClick (where);
        else
            s.rightClick (where);
        EXPECT_EQ (s.rig.editor->getNumPoints(), c.expected);
        ASSERT_TRUE (s.rig.writtenBack());
        EXPECT_EQ (s.rig.handedOver().size(), (size_t) c.expected);
    }
}

TEST (ShaperCurveEditorOnScreen, ADoubleClickAppendsAPointAndTheEndMarkerFollows)
{
    OnScreen s;
    s.doubleClick ({ 633, 152 });
    ASSERT_TRUE (s.rig.writtenBack());
    EXPECT_EQ (s.rig.text ("S3"), "0.75,0.25,0");
    EXPECT_EQ (s.rig.text ("S4"), "-1.,-1.,-1.");
    EXPECT_EQ (s.rig.text ("S1"), "0.,0.,0.");
}

// In right-click mode the press that adds a point goes on to drag it.
TEST (ShaperCurveEditorOnScreen, ARightPressAddsAPointThatTheSameGestureDrags)
{
    OnScreen s;
    s.rig.editor->setEditMode (ShapeEditPanel::rightClickMode);
    s.drag ({ 633, 152 }, { 700, 100 }, right);
    ASSERT_EQ (s.rig.editor->getNumPoints(), 3);
    EXPECT_EQ (s.rig.centreOf (2), juce::Point<int> (698, 104));
    ASSERT_TRUE (s.rig.writtenBack());
    EXPECT_EQ (s.rig.text ("S3"), juce::String (689.0f / 832.0f) + ",0.5,0");
}

//==============================================================================
// Hovered, a main point shrinks inside a light ring; a handle shows its arrows in a ring.
TEST (ShaperCurveEditorOnScreen, HoveredPointsAndHandlesShowTheirRings)
{
    OnScreen s;
    // Hovering follows the window system's own pointer.
    vohost::x::Driver pointer;
    ASSERT_TRUE (pointer.isOpen() && pointer.usesXTest()) << "no XTest on the display";
    const auto hover = [&] (juce::Component& c, juce::Point<int> inEditor)
    {
        const auto g = s.rig.editor->localPointToGlobal (inEditor);
        pointer.moveTo (g.x, g.y);
        return pumpUntil ([&] { return c.isMouseOver(); });
    };
    for (const float scale : { 1.0f, secondScale })
    {
        SCOPED_TRACE (scale);
        const int mid = (int) (8.0f * scale);
        ASSERT_TRUE (hover (s.rig.editor->getMainPoint (1), s.rig.centreOf (1)));
        auto image = renderComponent (s.rig.editor->getMainPoint (1), scale);
        EXPECT_TRUE (pixelIs (image, mid, mid, 0xffc0c0c0));
        EXPECT_EQ (image.getPixelAt ((int) (3.0f * scale), mid).getAlpha(), 0); // between the ring and the disc
        EXPECT_TRUE (argbNear (image.getPixelAt (0, mid).withAlpha ((juce::uint8) 0xcc).getARGB(), 0xccd9d9d9, 3));
        if (scale == secondScale)
        {
            EXPECT_TRUE (pixelIs (image, 1, mid, 0xccd9d9d9, 2));
        }

        ASSERT_TRUE (hover (s.rig.editor->getCurveHandle (0), s.rig.handleCentre (0)));
        image = renderComponent (s.rig.editor->getCurveHandle (0), scale);
        EXPECT_TRUE (argbNear (image.getPixelAt (0, mid).withAlpha ((juce::uint8) 0xcc).getARGB(), 0xccb3e2f8, 3));
        if (scale == secondScale)
        {
            EXPECT_TRUE (pixelIs (image, 1, mid, 0xccb3e2f8, 2));
        }
        const auto inside = juce::Rectangle<int> ((int) (2.5f * scale), (int) (2.5f * scale), (int) (11 * scale), (int) (11 * scale));
        EXPECT_GT (inside.getWidth() * inside.getHeight() - countPixelsUnlike (image, inside, 0xff7ecef4), 8); // the arrows
        EXPECT_EQ (countPixelsUnlike (image, inside, 0xff171819, 3),
                   inside.getWidth() * inside.getHeight()); // no dark rim while hovered

        ASSERT_TRUE (hover (*s.rig.editor, { 700, 30 })); // away: at rest again
        ASSERT_FALSE (s.rig.editor->getCurveHandle (0).isMouseOver());
        image = renderComponent (s.rig.editor->getCurveHandle (0), scale);
        EXPECT_TRUE (pixelIs (image, mid, mid, 0xff7ecef4));
        EXPECT_EQ (image.getPixelAt (0, mid).getAlpha(), 0);
    }
}

//==============================================================================
// In the real editor, whose undo grouping starts no step while a mouse button is down: a drag
// with a pause, during which the write-back runs, is one undo step.
TEST (ShaperCurveEditorInTheEditor, ADragWithAPauseIsOneUndoStep)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_FAIL() << "no X display";
    EditorRig editorRig;
    auto& editor = editorRig.open();
    editor.setTopLeftPosition (20, 20);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    editorRig.waitForContent();
    // Late arrivals of the content would split the timed steps below: let them come first.
    ASSERT_TRUE (pumpUntil ([&] { return editor.getContentPanel()->getRoutingPanel().isShowing(); }, 3000));

    auto& undo = editor.getUndoManager();
    Rig rig (Rig::defaultTexts(), &undo, &editor.getMasterData());
    editor.getContentPanel()->addAndMakeVisible (*rig.editor);
    rig.editor->setBounds (200, 300, ShapeEditPanel::designWidth, ShapeEditPanel::designHeight);
    ASSERT_TRUE (rig.writtenBack());
    const auto nextStepBegun = [&] { return pumpUntil ([&] { return undo.getNumActionsInCurrentTransaction() == 0; }); };
    ASSERT_TRUE (nextStepBegun());

    vohost::x::Driver pointer;
    ASSERT_TRUE (pointer.isOpen() && pointer.usesXTest()) << "no XTest on the display";
    // Each move waits until the curve editor has been told of the new position. Asking the X
    // server where the pointer is (any live mouse position of the framework's) would read the
    // motion events that came meanwhile into the connection's queue, where the message loop,
    // which waits on the socket, does not see them until some other event arrives.
    struct SeenPosition : juce::MouseListener
    {
        explicit SeenPosition (juce::Component& c) : target (&c) { c.addMouseListener (this, true); }
        ~SeenPosition() override
        {
            if (target != nullptr) // the curve editor is gone by the test's end
                target->removeMouseListener (this);
        }
        void mouseMove (const juce::MouseEvent& e) override { last = e.getScreenPosition(); }
        void mouseDrag (const juce::MouseEvent& e) override
        {
            // The dragged point has moved by now, and an event's own screen position goes through
            // where its component is now: the press's screen position and the offset from it do not.
            last = e.source.getLastMouseDownPosition().roundToInt() + e.getOffsetFromDragStart();
        }
        juce::Component::SafePointer<juce::Component> target;
        juce::Point<int> last;
    } seen (*rig.editor);
    const auto screen = [&] (juce::Point<int> p) { return rig.editor->localPointToGlobal (p); };
    const auto moveTo = [&] (juce::Point<int> p)
    {
        const auto g = screen (p);
        pointer.moveTo (g.x, g.y);
        return pumpUntil ([&, g] { return seen.last == g; });
    };

    ASSERT_TRUE (moveTo (rig.centreOf (1)));
    pointer.button (1, true);
    ASSERT_TRUE (pumpUntil ([] { return AudioPluginAudioProcessorEditor::defaultAnyMouseButtonDown(); }));
    for (int x = 425; x >= 325; x -= 20)
        ASSERT_TRUE (moveTo ({ x, 50 }));
    ASSERT_TRUE (pumpUntil ([&] { return rig.text ("S2") != "0.5,1.,0."; })); // written while held
    pumpMessages (300); // the pause, with the button held
    for (const int x : { 325, 300, 275, 250, 217 })
        ASSERT_TRUE (moveTo ({ x, 140 }));
    pointer.button (1, false);
    ASSERT_TRUE (pumpUntil ([] { return ! AudioPluginAudioProcessorEditor::defaultAnyMouseButtonDown(); }));
    ASSERT_TRUE (pumpUntil ([&] { return ! rig.editor->isTimerRunning (ShapeEditPanel::writeBackTimer); }));
    ASSERT_TRUE (nextStepBegun());
    EXPECT_EQ (rig.centreOf (1), juce::Point<int> (217, 140));
    EXPECT_EQ (rig.text ("S2"), "0.25,0.3125,0");

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (rig.text ("S2"), "0.5,1.,0."); // the whole drag, pause included
    rig.editor.reset();
    editor.removeFromDesktop();
}
