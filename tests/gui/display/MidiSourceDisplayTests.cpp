// Needs a display: the MIDI value display polls only while it is showing and enabled. On the
// desktop it reads the value the hub holds; the power switched off stops the poll at once and
// hides the bar at the next check; hiding the panel stops it at the next check; Undo of the
// power brings the poll back; scrolled out of the rack's view it stops at once.
#include "GuiEditorStub.h"
#include "GuiTestSupport.h"

#include "gui/modrack/Mod_MidiNotePanel.h"

using namespace vo::test;

TEST (MidiValueDisplayOnScreen, PollsOnlyWhileShowingAndPoweredAndUndoOfThePowerResumesIt)
{
    ScopedEditorLookAndFeel laf;
    EditorStub editor;
    editor.unitPanel.setVisible (false);
    auto tree = editor.masterTree.getOrCreateChildWithName ("M21100", nullptr);
    Mod_MidiNotePanel panel (21100, "MIDI NOTE", tree, editor.undo, *editor.masterData);
    editor.mainPanel.addAndMakeVisible (panel);
    panel.setAttaches (tree);
    panel.setBounds (10, 10, 24 + 89, 180);
    auto& display = panel.getDisplay();
    auto& hub = *editor.masterData;
    const int key = display.getDisplayKey();

    // Offscreen it does not poll.
    EXPECT_FALSE (display.isActive());
    EXPECT_FALSE (display.isTimerRunning (MidiValPanel::pollTimer));

    editor.setTopLeftPosition (40, 40);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return editor.isShowing() && editor.getPeer() != nullptr; }));
    ASSERT_TRUE (pumpUntil ([&] { return display.isTimerRunning (MidiValPanel::pollTimer); }));

    hub.modPolarityMap.set (21100, 0);
    hub.modDispSigMap.set (key, 0.5f);
    ASSERT_TRUE (pumpUntil ([&] { return display.getLastValue() == 0.5f; }));
    EXPECT_TRUE (display.getBar().isVisible());

    // Power off: disabled, the poll stops with that change, the bar hides at the next check.
    editor.undo.beginNewTransaction();
    panel.titleBar.powerButton.setToggleState (false, juce::sendNotification);
    EXPECT_FALSE (display.isEnabled());
    EXPECT_FALSE (display.isTimerRunning (MidiValPanel::pollTimer));
    hub.modDispSigMap.set (key, 0.8f);
    display.timerCallback (MidiValPanel::activityTimer);
    EXPECT_FALSE (display.getBar().isVisible());
    EXPECT_EQ (display.getLastValue(), 0.5f);

    // Undo of it: enabled, polling, the bar back and following the hub.
    editor.undo.undo();
    ASSERT_TRUE (pumpUntil ([&] { return panel.titleBar.powerButton.getToggleState(); }));
    panel.refreshAfterUndoRedo();
    EXPECT_TRUE (display.isEnabled());
    EXPECT_TRUE (display.isTimerRunning (MidiValPanel::pollTimer));
    ASSERT_TRUE (pumpUntil ([&] { return display.getLastValue() == 0.8f; }));
    display.timerCallback (MidiValPanel::activityTimer);
    EXPECT_TRUE (display.getBar().isVisible());

    // The panel hidden (the rack folded away): no poll from the next check on; scrolled out of
    // the rack's view: none from the rack's scroll on, and back in view the bar shows at once.
    // The check hides the bar of a stopped poll.
    struct Case
    {
        const char* what;
        std::function<void (bool)> stop; // true stops, false lets it poll again
        bool atOnce;
    };
    const Case cases[] = {
        { "hidden", [&] (bool off) { panel.setVisible (! off); }, false },
        { "scrolled out of view", scrollOutOfView (panel), true },
    };
    float value = 0.8f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.stop (true);
        if (c.atOnce)
            EXPECT_FALSE (display.isTimerRunning (MidiValPanel::pollTimer));
        display.timerCallback (MidiValPanel::activityTimer);
        EXPECT_FALSE (display.isTimerRunning (MidiValPanel::pollTimer));
        EXPECT_FALSE (display.getBar().isVisible());
        hub.modDispSigMap.set (key, value -= 0.2f);
        pumpPastDelay (3 * MidiValPanel::pollMs);
        EXPECT_NE (display.getLastValue(), value) << "nothing read while stopped";

        c.stop (false);
        if (! c.atOnce)
            display.timerCallback (MidiValPanel::activityTimer);
        EXPECT_TRUE (display.isTimerRunning (MidiValPanel::pollTimer));
        EXPECT_TRUE (display.getBar().isVisible());
        ASSERT_TRUE (pumpUntil ([&] { return display.getLastValue() == value; }));
    }

    editor.removeFromDesktop();
}
