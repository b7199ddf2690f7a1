// The full-size shaper editor: its layout and drawing offscreen, the dice, the edit-mode
// selector and Close; opened from a shaper's rack panel over the routing strip of the real
// editor: edits kept at Close, Undo and the panel's Initialize reloading it, the panel's
// deletion and a load from the host closing it, "Open" switched quickly. Through the bundle:
// tests/host/GuiShaperEditorHostTests.cpp.
#include "EditorTestRig.h"
#include "GuiTestSupport.h"
#include "ModRackTestRig.h"

#include "gui/editors/Shaper_AdvancedPanel.h"
#include "gui/modrack/Mod_ShaperPanel.h"

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;

constexpr int shaperId = 19100, otherId = 19101;
constexpr juce::uint32 barColour = 0xffa0a0a0, diceOffColour = 0xff222223, litColour = 0xffd0d0d0,
                       unlitColour = 0xff393838, closeIconColour = 0xff606060, outlineColour = 0xff89d2f5,
                       hintColour = 0xff949494;

// The stored point texts up to the end marker.
juce::StringArray storedTexts (const juce::ValueTree& editorTree)
{
    juce::StringArray texts;
    for (int i = 1; editorTree.hasProperty ("S" + juce::String (i)); ++i)
    {
        texts.add (editorTree.getProperty ("S" + juce::String (i)).toString());
        if (texts[texts.size() - 1].startsWith ("-1"))
            break;
    }
    return texts;
}

const juce::StringArray defaultTexts { "0.,0.,0.", "0.5,1.,0.", "-1.,-1.,-1." };

// The frame on its own at a size, on a shaper's unit tree in a master tree.
struct LoneFrame
{
    explicit LoneFrame (int w = 996, int h = 218)
    {
        master.appendChild (unit, nullptr);
        frame = std::make_unique<Shaper_AdvancedPanel> (unit, undo, hub, shaperId, rackPanel);
        frame->setSize (w, h);
    }

    juce::UndoManager undo;
    MasterData hub { &undo };
    juce::ValueTree master { "mastertree" }, unit { "M19100" };
    juce::Component rackPanel;
    std::unique_ptr<Shaper_AdvancedPanel> frame;
};

// The real editor with two shapers in the rack.
struct FrameInEditor
{
    FrameInEditor()
    {
        setRack (rig.processor->masterTree, "MOD:19100 19101");
        rig.openBuilt();
        EXPECT_TRUE (pumpUntil ([this] { return strip().getParentComponent() != nullptr; }));
        EXPECT_TRUE (pumpUntil ([this] { return shaper (shaperId) != nullptr && shaper (otherId) != nullptr; }));
    }

    RoutingMainPanel& strip() { return rig.panel().getRoutingPanel(); }
    Mod_ShaperPanel* shaper (int id)
    {
        for (auto* p : rig.panel().getModRackView().getUnitPanels())
            if (auto* s = dynamic_cast<Mod_ShaperPanel*> (p); s != nullptr && s->unitId == id)
                return s;
        return nullptr;
    }
    Shaper_AdvancedPanel* frame() { return dynamic_cast<Shaper_AdvancedPanel*> (strip().getShaperEditor()); }
    juce::ValueTree editorTree (int id = shaperId)
    {
        return rig.processor->masterTree.getChildWithName ("M" + juce::String (id)).getChildWithName ("edtrvt");
    }

    // "Open" on the unit's panel, and the editor built.
    Shaper_AdvancedPanel& open (int id = shaperId)
    {
        shaper (id)->openButton.setToggleState (true, juce::sendNotification);
        EXPECT_TRUE (pumpUntil ([&] { return frame() != nullptr && frame()->getUnitId() == id; }));
        auto& f = *frame();
        EXPECT_TRUE (pumpUntil ([&] { return ! f.getCurveEditor().isTimerRunning (ShapeEditPanel::writeBackTimer); }));
        return f;
    }

    bool sectionsShown (bool shown)
    {
        auto& s = strip();
        return s.getSelector().isVisible() == shown && s.getSpectrum().isVisible() == shown
               && s.getMacros().isVisible() == shown;
    }

    // A double-click on an empty place of the curve editor, in pixels of the editor.
    static void doubleClickAt (ShapeEditPanel& editor, juce::Point<float> at)
    {
        editor.mouseDoubleClick (mouseEventAt (editor, at, juce::ModifierKeys::leftButtonModifier, 2));
    }

    EditorRig rig;
};
} // namespace

//==============================================================================
TEST (ShaperEditorFrame, LayoutInTheEditorAreaAndAtAnySize)
{
    LoneFrame f;
    auto& frame = *f.frame;
    EXPECT_EQ (frame.getCurveEditor().getBounds(), R (10, 0, 850, 213));
    EXPECT_EQ (frame.getPosition().getBounds(), R (16, 213, 838, 5));
    EXPECT_EQ (frame.getControls().getBounds(), R (865, 9, 121, 169));
    EXPECT_EQ (frame.getCloseButton().getBounds(), R (968, 190, 26, 26));
    auto& controls = frame.getControls();
    EXPECT_EQ (controls.getDice().getBounds(), R (0, 0, 121, 20));
    // Under the dice: the selector, then its hint, inside the column.
    EXPECT_EQ (controls.getModeSelector().getBounds(), R (0, 26, 121, 20));
    EXPECT_EQ (controls.getModeSelector().getToggle (0).getBounds(), R (1, 1, 58, 18));
    EXPECT_EQ (controls.getModeSelector().getToggle (1).getBounds(), R (59, 1, 58, 18));
    EXPECT_EQ (controls.getHint().getBounds(), R (2, 46, 119, 60));

    // The dice's band is 12 % of the column's height: none below 9 pixels.
    for (const auto& [h, dice] : { std::pair { 169, 20 }, { 100, 12 }, { 9, 1 }, { 8, 0 }, { 0, 0 } })
    {
        controls.setSize (121, h);
        EXPECT_EQ (controls.getDice().getBounds(), R (0, 0, 121, dice)) << "column height " << h;
    }

    // No child gets a negative size, nor reaches below the frame, at any size.
    for (int w = 0; w <= 1100; w += 37)
        for (int h : { 0, 4, 9, 60, 218, 330 })
        {
            frame.setSize (w, h);
            for (juce::Component* c : { (juce::Component*) &frame.getCurveEditor(), (juce::Component*) &frame.getPosition(),
                                        (juce::Component*) &frame.getControls(), (juce::Component*) &frame.getCloseButton() })
            {
                ASSERT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0) << w << " x " << h;
                ASSERT_TRUE (c->getBottom() <= h) << w << " x " << h << ": " << c->getBounds().toString();
            }
            for (auto* c : controls.getChildren())
                ASSERT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0 && c->getBottom() <= controls.getHeight())
                    << w << " x " << h << ": " << c->getBounds().toString();
        }
}

// At the design size and at 1.5x: the bar to phase 0.25, the dice, the lit "Double-click", the
// unlit "Right-click", the hint, Close's icon and the curve over a transparent frame.
TEST (ShaperEditorFrame, DrawnAtTheDesignSizeAndScaled)
{
    ScopedEditorLookAndFeel laf;
    LoneFrame f;
    auto& frame = *f.frame;
    f.hub.modDispSigMap.set (shaperId * 100 + ShaperPosPanel::phaseKey, 0.25f);
    frame.getPosition().updatePosition();
    frame.getPosition().bar.setVisible (true); // (it shows only on screen: the test shows it)

    for (const float scale : { 1.0f, secondScale })
    {
        SCOPED_TRACE (scale);
        const auto image = renderComponent (frame, scale);
        // The bar's inner rectangle starts at (17, 214), 836 x 3: a quarter of it is filled.
        EXPECT_TRUE (designRegionIs (image, scale, { 17.0f, 214.0f, 209.0f, 3.0f }, barColour));
        EXPECT_TRUE (designRegionIs (image, scale, { 226.0f, 214.0f, 627.0f, 3.0f }, 0x00000000));
        // The dice in its off colour around its icon; the selector's two toggles.
        EXPECT_TRUE (designRegionIs (image, scale, { 866.0f, 10.0f, 20.0f, 3.0f }, diceOffColour));
        EXPECT_TRUE (designRegionIs (image, scale, { 868.0f, 37.0f, 54.0f, 2.0f }, litColour));
        EXPECT_TRUE (designRegionIs (image, scale, { 927.0f, 37.0f, 54.0f, 2.0f }, unlitColour));
        // Glyphs: the hint's text, Close's icon, the curve's outline.
        EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 867.0f, 55.0f, 119.0f, 60.0f }, scale), 0x00000000, 0), 100);
        int hint = 0, icon = 0, outline = 0;
        const auto count = [&] (juce::Rectangle<float> design, juce::uint32 colour, int& n)
        {
            const auto r = coveredPixels (design, scale);
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                    n += argbNear (argbAt (image, x, y), colour, 2) ? 1 : 0;
        };
        count ({ 867.0f, 55.0f, 119.0f, 60.0f }, hintColour, hint);
        count ({ 968.0f, 190.0f, 26.0f, 26.0f }, closeIconColour, icon);
        count ({ 10.0f, 0.0f, 850.0f, 213.0f }, outlineColour, outline);
        EXPECT_GT (hint, 20);
        EXPECT_GT (icon, 10);
        EXPECT_GT (outline, (int) (1200 * scale)); // the triangle's two strokes
        // Nothing under Close but its icon: the frame paints no background.
        EXPECT_EQ (argbAt (image, (int) (969 * scale), (int) (191 * scale)) >> 24, 0u);
    }

    // The bar is rebuilt only when the phase moves.
    const int rebuilds = frame.getPosition().getRebuildCount();
    frame.getPosition().updatePosition();
    EXPECT_EQ (frame.getPosition().getRebuildCount(), rebuilds);
    f.hub.modDispSigMap.set (shaperId * 100 + ShaperPosPanel::phaseKey, 0.5f);
    frame.getPosition().updatePosition();
    EXPECT_EQ (frame.getPosition().getRebuildCount(), rebuilds + 1);
}

// A unit tree without an editor tree gets one, and the editor the default shape.
TEST (ShaperEditorFrame, ATreeWithoutAShapeGetsTheDefaultOne)
{
    LoneFrame f;
    const auto tree = f.unit.getChildWithName ("edtrvt");
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (f.frame->getCurveEditor().getNumPoints(), 2);
    EXPECT_TRUE (pumpUntil ([&] { return storedTexts (tree) == defaultTexts; }));
}

//==============================================================================
// "Open" shows the editor over the strip with the panel's shape; Close removes it at once,
// the sections return and "Open" goes off.
TEST (ShaperEditorFrameInEditor, OpenShowsTheShapeAndCloseBringsTheSectionsBack)
{
    FrameInEditor s;
    auto& frame = s.open();
    EXPECT_EQ (frame.getParentComponent(), &s.strip());
    EXPECT_EQ (frame.getBounds(), s.strip().getEditorArea());
    EXPECT_TRUE (s.sectionsShown (false));
    EXPECT_EQ (frame.getCurveEditor().getNumPoints(), 2);
    EXPECT_FALSE (s.shaper (shaperId)->getDisplay().isVisible());
    EXPECT_EQ (frame.getCloseButton().getTooltip(), "Closes the shape editor.");

    frame.getCloseButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return s.frame() == nullptr; }));
    EXPECT_TRUE (pumpUntil ([&] { return s.sectionsShown (true) && ! s.shaper (shaperId)->openButton.getToggleState(); }));
    EXPECT_TRUE (s.shaper (shaperId)->getDisplay().isVisible());
}

// A point added or deleted just before the editor closes is written, however it closes.
TEST (ShaperEditorFrameInEditor, AnEditJustBeforeClosingIsKept)
{
    struct Case
    {
        const char* how;
        std::function<void (FrameInEditor&)> close;
    };
    const Case cases[] = {
        { "Close", [] (FrameInEditor& s) { s.frame()->closeEditor(); } },
        { "Open off", [] (FrameInEditor& s) { s.shaper (shaperId)->openButton.setToggleState (false, juce::sendNotification); } },
        { "another shaper opened", [] (FrameInEditor& s) { s.shaper (otherId)->openButton.setToggleState (true, juce::sendNotification); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        FrameInEditor s;
        auto& editor = s.open().getCurveEditor();
        // A double-click at three quarters of the width, a quarter of the height up.
        const auto area = editor.getArea();
        FrameInEditor::doubleClickAt (editor, { area.getX() + 0.75f * area.getWidth(), area.getY() + 0.75f * area.getHeight() });
        ASSERT_EQ (editor.getNumPoints(), 3);
        ASSERT_TRUE (editor.isTimerRunning (ShapeEditPanel::writeBackTimer));
        c.close (s);
        EXPECT_EQ (s.frame(), nullptr);
        const auto texts = storedTexts (s.editorTree());
        ASSERT_EQ (texts.size(), 4) << texts.joinIntoString (" ");
        EXPECT_EQ (texts[2], juce::String ("0.75,0.25,0"));
        EXPECT_EQ (texts[3], juce::String ("-1.,-1.,-1."));
    }

    // A deletion: the added point double-clicked away again, the editor closed at once.
    FrameInEditor s;
    s.editorTree().setProperty ("S3", "0.75,0.25,0.", nullptr);
    s.editorTree().setProperty ("S4", "-1.,-1.,-1.", nullptr);
    auto& editor = s.open().getCurveEditor();
    ASSERT_EQ (editor.getNumPoints(), 3);
    auto& point = editor.getMainPoint (2);
    editor.mouseDoubleClick (mouseEventAt (point, point.getLocalBounds().getCentre().toFloat(),
                                           juce::ModifierKeys::leftButtonModifier, 2));
    ASSERT_EQ (editor.getNumPoints(), 2);
    s.frame()->closeEditor();
    EXPECT_EQ (storedTexts (s.editorTree()), defaultTexts);
}

// Left Dice: a random shape as one undo step, which the top bar's Undo takes back in the tree
// and on screen. Right Dice: the default triangle, after any number of random shapes.
TEST (ShaperEditorFrameInEditor, DiceAndUndo)
{
    FrameInEditor s;
    auto& frame = s.open();
    auto& editor = frame.getCurveEditor();
    auto& dice = frame.getControls().getDice();
    const auto before = storedTexts (s.editorTree());
    const auto drawnBefore = renderComponent (editor);

    dice.lastClickWasRight = false;
    dice.onClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! editor.isTimerRunning (ShapeEditPanel::writeBackTimer); }));
    EXPECT_NE (storedTexts (s.editorTree()), before);
    EXPECT_GE (editor.getNumPoints(), 4);

    s.rig.editor->undoRedoPressed (false);
    ASSERT_TRUE (pumpUntil ([&] { return editor.getNumPoints() == 2; })) << "the open editor was not reloaded";
    EXPECT_EQ (storedTexts (s.editorTree()).joinIntoString (" "), before.joinIntoString (" "));
    const auto drawnAfter = renderComponent (editor);
    int differing = 0;
    for (int y = 0; y < drawnAfter.getHeight(); ++y)
        for (int x = 0; x < drawnAfter.getWidth(); ++x)
            differing += argbAt (drawnAfter, x, y) != argbAt (drawnBefore, x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);

    for (int i = 0; i < 3; ++i)
        dice.onClick();
    dice.lastClickWasRight = true;
    dice.onClick();
    EXPECT_EQ (editor.getNumPoints(), 2);
    EXPECT_EQ (storedTexts (s.editorTree()), defaultTexts);
}

// The selector: "Double-click" lit at first; "Right-click" makes a right press add a point and
// delete one; clicking the lit toggle again changes nothing.
TEST (ShaperEditorFrameInEditor, TheEditModeSelector)
{
    FrameInEditor s;
    auto& frame = s.open();
    auto& editor = frame.getCurveEditor();
    auto& selector = frame.getControls().getModeSelector();
    auto& doubleClick = selector.getToggle (0);
    auto& rightClick = selector.getToggle (1);
    EXPECT_EQ (doubleClick.getTooltip(), "Adding a control with double click");
    EXPECT_EQ (rightClick.getTooltip(), "Adding a control with right click");
    EXPECT_EQ (frame.getControls().getHint().getText(), "to add/delete a control point. You can't delete the first one.");
    EXPECT_TRUE (doubleClick.getToggleState());
    EXPECT_FALSE (rightClick.getToggleState());

    const auto area = editor.getArea();
    const juce::Point<float> empty { area.getX() + 0.75f * area.getWidth(), area.getY() + 0.75f * area.getHeight() };
    const auto rightPress = [&] (juce::Component& on, juce::Point<float> at)
    {
        const auto e = mouseEventAt (on, at, juce::ModifierKeys::rightButtonModifier);
        editor.mouseDown (e);
        editor.mouseUp (e);
    };
    rightPress (editor, empty);
    EXPECT_EQ (editor.getNumPoints(), 2) << "a right press added a point in double-click mode";

    for (int round = 0; round < 2; ++round) // the second click on the lit toggle changes nothing
    {
        rightClick.triggerClick();
        pumpPending();
        EXPECT_TRUE (rightClick.getToggleState());
        EXPECT_FALSE (doubleClick.getToggleState());
        EXPECT_EQ (selector.getMode(), 1);
        EXPECT_EQ (editor.getEditMode(), ShapeEditPanel::rightClickMode);
    }
    rightPress (editor, empty);
    ASSERT_EQ (editor.getNumPoints(), 3);
    auto& added = editor.getMainPoint (2);
    rightPress (added, added.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (editor.getNumPoints(), 2);

    doubleClick.triggerClick();
    pumpPending();
    EXPECT_EQ (editor.getEditMode(), ShapeEditPanel::doubleClickMode);
    EXPECT_FALSE (rightClick.getToggleState());
}

// The panel's Initialize shows the default shape in the open editor too, and its write-back
// keeps it.
TEST (ShaperEditorFrameInEditor, InitializeOnTheRackPanelReloadsTheOpenEditor)
{
    FrameInEditor s;
    auto& frame = s.open();
    auto& editor = frame.getCurveEditor();
    frame.getControls().getDice().onClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! editor.isTimerRunning (ShapeEditPanel::writeBackTimer); }));
    ASSERT_GE (editor.getNumPoints(), 4);

    s.shaper (shaperId)->initialize();
    EXPECT_EQ (editor.getNumPoints(), 2);
    ASSERT_TRUE (pumpUntil ([&] { return ! editor.isTimerRunning (ShapeEditPanel::writeBackTimer); }));
    EXPECT_EQ (storedTexts (s.editorTree()), defaultTexts);
}

// "Open" switched on and off again before the editor is built builds none; a second shaper's
// "Open" before the first's editor is built switches the first's off.
TEST (ShaperEditorFrameInEditor, OpenSwitchedWithinTheBuildDelay)
{
    {
        FrameInEditor s;
        auto& panel = *s.shaper (shaperId);
        panel.openButton.setToggleState (true, juce::sendNotification);
        panel.openButton.setToggleState (false, juce::sendNotification);
        pumpPastDelay (4 * RoutingMainPanel::openDelayMs);
        EXPECT_EQ (s.frame(), nullptr);
        EXPECT_TRUE (pumpUntil ([&] { return s.sectionsShown (true); }));
        EXPECT_TRUE (panel.getDisplay().isVisible());
    }
    {
        FrameInEditor s;
        auto& first = *s.shaper (shaperId);
        first.openButton.setToggleState (true, juce::sendNotification);
        s.shaper (otherId)->openButton.setToggleState (true, juce::sendNotification);
        ASSERT_TRUE (pumpUntil ([&] { return s.frame() != nullptr; }));
        EXPECT_EQ (s.frame()->getUnitId(), otherId);
        EXPECT_TRUE (pumpUntil ([&] { return ! first.openButton.getToggleState(); })) << "the first's Open stayed on";
        EXPECT_TRUE (first.getDisplay().isVisible());
        pumpPastDelay (4 * RoutingMainPanel::openDelayMs);
        EXPECT_NE (s.frame(), nullptr) << "the first's switching off closed the second's editor";
        EXPECT_TRUE (s.sectionsShown (false));
    }
}

// The unit's panel deleted while its editor is open: the editor closes.
TEST (ShaperEditorFrameInEditor, DeletingTheShaperClosesItsEditor)
{
    FrameInEditor s;
    s.open();
    s.shaper (shaperId)->postCommandMessage (3000);
    ASSERT_TRUE (pumpUntil ([&] { return s.shaper (shaperId) == nullptr; }));
    EXPECT_TRUE (pumpUntil ([&] { return s.frame() == nullptr && s.sectionsShown (true); }));
}

// A state loaded by the host while an editor is open rebuilds the rack: the editor closes once
// the old panels are gone, touching none of them, writes nothing into the loaded state, the
// sections return and the rebuilt panel's "Open" is off.
TEST (ShaperEditorFrameInEditor, ALoadFromTheHostClosesTheEditor)
{
    FrameInEditor s;
    juce::MemoryBlock saved;
    s.rig.processor->getStateInformation (saved);

    auto& editor = s.open().getCurveEditor();
    const auto area = editor.getArea();
    FrameInEditor::doubleClickAt (editor, { area.getX() + 0.75f * area.getWidth(), area.getY() + 0.75f * area.getHeight() });
    ASSERT_TRUE (editor.isTimerRunning (ShapeEditPanel::writeBackTimer));

    juce::Component::SafePointer<juce::Component> oldPanel (s.shaper (shaperId));
    s.rig.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (pumpUntil ([&] { return oldPanel == nullptr && s.shaper (shaperId) != nullptr; }));
    EXPECT_TRUE (pumpUntil ([&] { return s.frame() == nullptr && s.sectionsShown (true); }));
    EXPECT_FALSE (s.shaper (shaperId)->openButton.getToggleState());
    pumpPastDelay (3 * ShapeEditPanel::writeBackMs);
    EXPECT_EQ (storedTexts (s.editorTree()), defaultTexts) << "the closed editor wrote into the loaded state";
}
