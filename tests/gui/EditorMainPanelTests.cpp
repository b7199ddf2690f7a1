// The content panel in the real editor: the layout at the design size, its colours as
// rendered, Master Power and the sections it switches, and the message windows.
#include "EditorTestRig.h"
#include "GuiTestSupport.h"

using namespace vo::test;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;
using R = juce::Rectangle<int>;

// The colours the rendered images are checked against: statusColour for the status line's empty
// areas and logoColour for the logotypes and the version text.
constexpr juce::uint32 statusColour = 0xff303335, logoColour = 0xffc0c0c0;

// Looks up the parameter with id "Z_q" in the processor's parameter state and dereferences it, so
// the processor must declare it; the tests use 0 for power off and 1 for on.
juce::RangedAudioParameter& masterPower (AudioPluginAudioProcessor& p)
{
    return *p.apvts.getParameter ("Z_q");
}

::testing::AssertionResult sectionsEnabled (Plugin_MainPanel& panel, bool expected)
{
    // Each powered section must match the expected state; the first mismatch is reported with its
    // name and its actual state, so a failure shows which section was left behind.
    for (auto* section : panel.getPoweredSections())
        if (section->isEnabled() != expected)
            return ::testing::AssertionFailure() << section->getName() << " enabled " << section->isEnabled();
    // Whatever the expected state, the status line and the power button must stay enabled, so
    // power off never disables the control that turns it back on.
    if (! panel.getStatusLine().isEnabled() || ! panel.getPowerButton().isEnabled())
        return ::testing::AssertionFailure() << "status line or power button disabled";
    return ::testing::AssertionSuccess();
}

// Counts only the editor's direct children that are VoMessageWindow instances, so a replaced
// window that stayed attached would raise the count above one.
int countVoMessageWindows (juce::Component& editor)
{
    int n = 0;
    for (auto* c : editor.getChildren())
        n += dynamic_cast<VoMessageWindow*> (c) != nullptr ? 1 : 0;
    return n;
}
} // namespace

//==============================================================================
TEST (EditorMainPanel, LayoutAtTheDesignSize)
{
    // At the default scale the bounds below are in design pixels of the 1276 by 836 content,
    // relative to the panel.
    EditorRig rig;
    rig.openBuilt();
    auto& panel = rig.panel();
    EXPECT_EQ (panel.getTopBar().getBounds(), R (320, 2, 636, 29));
    EXPECT_EQ (panel.getStatusLine().getBounds(), R (1, 811, 1274, 21));
    EXPECT_EQ (panel.getRoutingPanel().getBounds(), R (6, 32, 1264, 240));
    EXPECT_EQ (panel.getModRackView().getBounds(), R (44, 280, 1226, 200));
    EXPECT_EQ (panel.getLaneView().getBounds(), R (6, 488, 1264, 320));
    EXPECT_EQ (panel.getPowerButton().getBounds(), R (8, 3, 27, 27));

    // The status line's children are placed relative to the status line itself, which sits at (1,
    // 811), so the tooltip line starts at x 26 in panel coordinates.
    auto& status = panel.getStatusLine();
    EXPECT_EQ (status.getInfoIcon().getBounds(), R (2, 2, 17, 17));
    EXPECT_EQ (status.getCornerMark().getBounds(), R (1253, 0, 19, 19));
    EXPECT_EQ (status.getTooltipLine().getBounds(), R (25, 0, 926, 21));
    EXPECT_EQ (status.getTooltipLine().getName(), "tooltip");
    // The tooltip line must already be polling when the editor opens, on a 123 ms timer.
    EXPECT_TRUE (status.getTooltipLine().isTimerRunning());
    EXPECT_EQ (status.getTooltipLine().getTimerInterval(), 123);

    // The logotypes and the version text lie in their boxes: product (44, 2, 78, 15.95),
    // version (44, 17.95, 188, 13.05), maker (1203, 10, 64, 21).
    const auto logos = panel.getLogoDrawing().getDrawableBounds();
    // The logo drawing must fit inside the union of the three boxes: x from 44 to 1203 + 64 = 1267
    // and y from 2 to 10 + 21 = 31, with half a pixel of slack for the path's float bounds.
    EXPECT_GE (logos.getX(), 44.0f - 0.5f);
    EXPECT_GE (logos.getY(), 2.0f - 0.5f);
    EXPECT_LE (logos.getRight(), 1267.0f + 0.5f);
    EXPECT_LE (logos.getBottom(), 31.0f + 0.5f);
}

TEST (EditorMainPanel, ChildrenInTheirOrderAndTheRoutingStripJoinsAfterOneSecond)
{
    EditorRig rig;
    // open() returns without waiting for the content, unlike openBuilt(), so the panel is checked
    // while it is still being built.
    auto& editor = rig.open();
    // Seen as the content is built (the routing strip joins a second later).
    ASSERT_TRUE (pumpUntil ([&] { return editor.getContentPanel() != nullptr; }));
    auto& panel = rig.panel();
    EXPECT_EQ (panel.getRoutingPanel().getParentComponent(), nullptr);
    // The expected order is the z-order, with the logo drawing at the back and the power button in
    // front; the const_cast is needed because getLogoDrawing returns a const reference.
    std::vector<juce::Component*> expected { const_cast<juce::DrawablePath*> (&panel.getLogoDrawing()),
                                             &panel.getModRackView(), &panel.getLaneView(), &panel.getTopBar(),
                                             &panel.getStatusLine(), &panel.getPowerButton() };
    EXPECT_EQ (std::vector<juce::Component*> (panel.getChildren().begin(), panel.getChildren().end()), expected);

    EXPECT_TRUE (pumpUntil ([&] { return panel.getRoutingPanel().getParentComponent() == &panel; }));
    // Because the routing panel is added after all the others, it ends up as the frontmost child.
    EXPECT_EQ (panel.getChildren().getLast(), &panel.getRoutingPanel());
    EXPECT_TRUE (panel.getRoutingPanel().isVisible());
}

// A click on another band's tab redraws the background's lanes area only (the routing strip,
// the modulation rack and the top bar are not painted again for it), and focusing the lane that
// is open already redraws nothing of it.
TEST (EditorMainPanel, AFocusChangeRedrawsTheBackgroundOfTheLanesOnly)
{
    EditorRig rig;
    auto& editor = rig.openBuilt();
    VoBgComp* background = nullptr;
    // The background is found by its type among the editor's direct children; if there are
    // several, the last one is kept.
    for (auto* c : editor.getChildren())
        if (auto* bg = dynamic_cast<VoBgComp*> (c))
            background = bg;
    ASSERT_NE (background, nullptr);
    auto& lanes = rig.panel().getLaneView();
    ASSERT_EQ (lanes.getCurFocusedBandIdx(), 0);
    // Records every area the background asks to repaint from here on, so that only the repaints
    // caused by the focus change are checked.
    auto& areas = watchRepaintAreas (*background);

    lanes.setCurFocusedBandIdx (2);
    EXPECT_EQ (background->focusedLane, 2);
    ASSERT_FALSE (areas.asked.empty());
    // Every requested area must lie inside the lanes bounds, so that no repaint reaches the
    // routing strip, the rack or the top bar.
    for (const auto& r : areas.asked)
        EXPECT_TRUE (background->getLanesBounds().contains (r)) << r.toString();

    areas.asked.clear();
    // Setting the index that is already focused must ask for no repaint at all.
    lanes.setCurFocusedBandIdx (2);
    EXPECT_TRUE (areas.asked.empty());
}

TEST (EditorMainPanel, RendersTheStatusLineAndTheLogosInTheirColours)
{
    EditorRig rig;
    auto& editor = rig.openBuilt();
    const auto image = renderComponent (editor);
    // The status line's empty tooltip area and the gaps of the info icon's frame.
    EXPECT_TRUE (regionIs (image, R (1 + 25, 811 + 2, 900, 17), statusColour));
    // The top pixel row of the status line across its whole width.
    EXPECT_TRUE (regionIs (image, R (1, 811, 1274, 1), statusColour));
    // The logotypes and the version text are drawn in the logo colour: at three times the
    // size even the small version text covers whole pixels. Nothing is drawn between them.
    const auto large = renderComponent (editor, 3.0f);
    for (auto box : { R (44, 2, 78, 16), R (1203, 10, 64, 21), R (44, 18, 188, 13) })
    {
        SCOPED_TRACE (box.toString());
        // The boxes are scaled into the large image's pixels; for example (44, 18, 188, 13)
        // becomes (132, 54, 564, 39).
        const auto area = box * 3;
        // Passes if at least one pixel is in logoColour, that is, if fewer pixels differ from it
        // than the area holds.
        EXPECT_LT (countPixelsUnlike (large, area, logoColour), area.getWidth() * area.getHeight())
            << "no pixel in the logo colour";
    }

    // At 0.7 the same picture is scaled by the children's transform.
    EditorRig small (0.7f);
    const auto scaled = renderComponent (small.openBuilt());
    // 1276 times 0.7 is 893.2, which truncates to 893 pixels.
    EXPECT_EQ (scaled.getWidth(), 893);
    // designRegionIs maps a rectangle given in design pixels onto the scaled image, so this is the
    // same status region as the one checked at scale 1.
    EXPECT_TRUE (designRegionIs (scaled, 0.7f, { 26.0f, 813.0f, 900.0f, 17.0f }, statusColour));
}

//==============================================================================
TEST (EditorMasterPower, OffDisablesTheSectionsAndAnUndoEnablesThemAtOnce)
{
    EditorRig rig;
    auto& editor = rig.openBuilt();
    auto& panel = rig.panel();
    auto& button = panel.getPowerButton();
    // isPowerBound tells whether the button is attached to the "Z_q" parameter; the test without
    // that parameter checks the false case.
    ASSERT_TRUE (panel.isPowerBound());
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (button.getTooltip(), Plugin_MainPanel::powerTooltip);
    EXPECT_EQ (button.getProperties()["svgname"].toString(), "power2");
    EXPECT_TRUE (sectionsEnabled (panel, true));

    // A click turns it off: the parameter follows and the sections go at once.
    button.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (masterPower (*rig.processor).getValue(), 0.0f);
    EXPECT_TRUE (sectionsEnabled (panel, false));

    // The parameter state writes its tree on its own timer: then the change can be undone.
    auto& undo = editor.getUndoManager();
    // The undo step exists only once the parameter state's timer has copied the value into its
    // tree, so the message loop is pumped until canUndo is true.
    ASSERT_TRUE (pumpUntil ([&] { return undo.canUndo(); }));
    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (sectionsEnabled (panel, true));

    // From the host: the parameter itself.
    masterPower (*rig.processor).setValueNotifyingHost (0.0f);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (sectionsEnabled (panel, false));
    masterPower (*rig.processor).setValueNotifyingHost (1.0f);
    EXPECT_TRUE (sectionsEnabled (panel, true));
}

TEST (EditorMasterPower, AStateLoadedWithPowerOffOpensDisabled)
{
    juce::MemoryBlock state;
    {
        // The source processor lives only inside this block, together with its temporary home
        // directory; only the serialized state leaves the block.
        ScopedTempHome home;
        AudioPluginAudioProcessor source;
        masterPower (source).setValueNotifyingHost (0.0f);
        source.getStateInformation (state);
    }
    EditorRig rig;
    // The state is loaded before the editor exists, so the editor has to pick up power off when it
    // is built.
    rig.processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (masterPower (*rig.processor).getValue(), 0.0f);
    rig.openBuilt();
    auto& panel = rig.panel();
    EXPECT_FALSE (panel.getPowerButton().getToggleState());
    EXPECT_TRUE (pumpUntil ([&] { return sectionsEnabled (panel, false); })); // the 650 ms step
}

TEST (EditorMasterPower, WithoutTheParameterItIsAPlainToggle)
{
    ScopedTempHome home;
    juce::AudioProcessorGraph owner; // any processor: a parameter state without "Z_q"
    juce::UndoManager undo;
    // The only parameter is "a", so the panel finds no "Z_q" to bind the button to.
    juce::AudioProcessorValueTreeState params (owner, &undo, "X", { std::make_unique<juce::AudioParameterFloat> ("a", "a", 0.0f, 1.0f, 0.5f) });
    MasterData md (&undo);
    LevTracker in, out;
    juce::Value name;
    Plugin_MainPanel panel (params, md, juce::ValueTree ("mastertree"), undo, name, in, out);
    // Setting the design size runs the layout, just as the editor would.
    panel.setSize (1276, 836);
    EXPECT_FALSE (panel.isPowerBound());
    // Unbound, the toggle alone enables and disables the sections, in both directions.
    panel.getPowerButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (sectionsEnabled (panel, true));
    panel.getPowerButton().setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (sectionsEnabled (panel, false));
}

//==============================================================================
TEST (EditorMessageWindow, CentredAtTheScaleAndBlurredAfter100ms)
{
    // window holds the bounds in the window's own unscaled coordinates; shown holds them in the
    // editor's coordinates after the window's transform.
    struct Case
    {
        float scale;
        R window, shown;
    };
    // At 1.0 the window is centred: (1276 − 700) / 2 = 288 and (836 − 280) / 2 = 278. At 0.7 the
    // shown box is 700 by 280 times 0.7, which is 490 by 196.
    for (const auto& c : { Case { 1.0f, R (288, 278, 700, 280), R (288, 278, 700, 280) },
                           Case { 0.7f, R (96, 152, 700, 280), R (201, 194, 490, 196) } })
    {
        SCOPED_TRACE (c.scale);
        EditorRig rig (c.scale);
        auto& editor = rig.openBuilt();
        editor.openPresetFolderNotFoundWndw();
        auto* window = editor.getMessageWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getParentComponent(), &editor);
        EXPECT_TRUE (window->isAlwaysOnTop());
        EXPECT_EQ (window->getBounds(), c.window);
        EXPECT_EQ (window->getBoundsInParent(), c.shown);
        // The blur image covers the whole editor as soon as the window opens, before the overlay
        // is shown.
        EXPECT_EQ (editor.getBlurImage().getBounds(), editor.getLocalBounds());

        // The overlay is attached only after the blur delay, so right after opening it has no
        // parent.
        EXPECT_EQ (editor.getBlurOverlay().getParentComponent(), nullptr);
        auto& overlay = editor.getBlurOverlay();
        ASSERT_TRUE (pumpUntil ([&] { return overlay.getParentComponent() == &editor; }));
        EXPECT_TRUE (overlay.isVisible());
        // The overlay keeps the design size and gets the editor's current scale as its transform.
        EXPECT_EQ (overlay.getBounds(), R (0, 0, 1276, 836));
        EXPECT_EQ (overlay.getTransform(), juce::AffineTransform::scale (editor.getCurrentScale()));
        // Over the content, under the window.
        EXPECT_GT (editor.getIndexOfChildComponent (&overlay), editor.getIndexOfChildComponent (rig.editor->getContentPanel()));
        EXPECT_LT (editor.getIndexOfChildComponent (&overlay), editor.getIndexOfChildComponent (window));

        // One click closes the window and takes the blur away.
        juce::Component::SafePointer<juce::Component> safe (window);
        // A mouse down anywhere in the window closes it; pumpPending lets the pending close run,
        // after which the SafePointer reads null.
        window->mouseDown (mouseEventAt (*window, { 20.0f, 20.0f }));
        pumpPending();
        EXPECT_EQ (safe, nullptr);
        EXPECT_EQ (editor.getMessageWindow(), nullptr);
        EXPECT_EQ (overlay.getParentComponent(), nullptr);
    }
}

// The About window's shadow lies around the window as it is shown, at every scale, over the
// blurred content and under the window; the other message window has none.
TEST (EditorMessageWindow, TheAboutShadowSurroundsTheWindowAsShown)
{
    struct Case
    {
        float scale;
        R shown;
    };
    // At 1.5 the editor is 1914 by 1254, so (1914 − 1050) / 2 = 432 and (1254 − 420) / 2 = 417.
    for (const auto& c : { Case { 0.7f, R (201, 194, 490, 196) }, Case { 1.0f, R (288, 278, 700, 280) },
                           Case { 1.5f, R (432, 417, 1050, 420) } })
    {
        SCOPED_TRACE (c.scale);
        EditorRig rig (c.scale);
        auto& editor = rig.openBuilt();
        editor.menuItemSelected (Editor::idAbout);
        auto* window = editor.getMessageWindow();
        auto* shadow = editor.getMessageShadow();
        ASSERT_TRUE (window != nullptr && shadow != nullptr);
        EXPECT_EQ (window->getBoundsInParent(), c.shown);
        EXPECT_EQ (shadow->getShadowedArea(), c.shown);
        EXPECT_EQ (shadow->getBounds(), editor.getLocalBounds());
        // For example, at scale 1.0 the radius is 0.7 × 836 = 585.2, which truncates to 585.
        EXPECT_EQ (shadow->getRadius(), (int) (0.7f * (float) editor.getHeight()));
        bool clicks = true, childClicks = true;
        shadow->getInterceptsMouseClicks (clicks, childClicks);
        // The shadow spans the whole editor, so it must not take mouse clicks for itself.
        EXPECT_FALSE (clicks);

        ASSERT_TRUE (pumpUntil ([&] { return editor.getBlurOverlay().getParentComponent() == &editor; }));
        const auto order = [&] (juce::Component* child) { return editor.getIndexOfChildComponent (child); };
        EXPECT_GT (order (shadow), order (&editor.getBlurOverlay()));
        EXPECT_LT (order (shadow), order (window));

        // Opening the other kind of window removes the About shadow.
        editor.openPresetFolderNotFoundWndw();
        EXPECT_EQ (editor.getMessageShadow(), nullptr);
    }
}

TEST (EditorMessageWindow, ASecondWindowReplacesTheFirstAndTheAboutWindowHasAShadow)
{
    EditorRig rig;
    auto& editor = rig.openBuilt();
    editor.menuItemSelected (Editor::idAbout);
    // The SafePointer turns null once the About window is deleted, which shows that it was
    // replaced and not just hidden.
    juce::Component::SafePointer<juce::Component> about (editor.getMessageWindow());
    ASSERT_NE (about, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return editor.getBlurOverlay().getParentComponent() == &editor; }));

    editor.openPresetFolderNotFoundWndw();
    // The replacement deletes the first window synchronously, with no pumping in between.
    EXPECT_EQ (about, nullptr);
    EXPECT_EQ (countVoMessageWindows (editor), 1);
    EXPECT_TRUE (pumpUntil ([&] { return editor.getBlurOverlay().getParentComponent() == &editor; }));

    // Closing removes the window and the overlay at once.
    editor.closeMessageWndw();
    EXPECT_EQ (countVoMessageWindows (editor), 0);
    EXPECT_EQ (editor.getBlurOverlay().getParentComponent(), nullptr);
    editor.closeMessageWndw(); // nothing open: nothing happens
}

TEST (EditorMessageWindow, ClosedBefore100msNoBlurIsLeftBehind)
{
    EditorRig rig;
    auto& editor = rig.openBuilt();
    editor.openPresetFolderNotFoundWndw();
    editor.closeMessageWndw();
    // Closing before blurMs must cancel the pending blur; the loop is run past the time the blur
    // was due, to make sure it never arrives.
    ASSERT_TRUE (pumpPastDelay (Editor::blurMs)); // past the moment the blur was due
    EXPECT_EQ (editor.getBlurOverlay().getParentComponent(), nullptr);
}

TEST (EditorMessageWindow, TheAboutText)
{
    // The about text must split into exactly four lines: the product and maker line, a line
    // holding a single space, and two fixed trademark notices.
    const auto lines = juce::StringArray::fromLines (Editor::aboutText());
    ASSERT_EQ (lines.size(), 4);
    EXPECT_TRUE (lines[0].contains ("VO-ZORVE3") && lines[0].contains ("ZA-Vedivav"));
    EXPECT_EQ (lines[1], " ");
    EXPECT_EQ (lines[2], "VST is a trademark of Steinberg Media Technologies GmbH");
    EXPECT_EQ (lines[3], "Audio Units is a trademark of Apple Inc");
}
