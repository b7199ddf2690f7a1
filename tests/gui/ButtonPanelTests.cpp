/*
 * Tests MBtnPanel, a switch button with three modulation slots, inside the editor stub's unit
 * panel and bound to property "T" of unit tree "F1003". The fixture adds the panel, lays it out at
 * 90 x 60, attaches it, sets dispKey and pumps pending messages so each test starts from a settled
 * state; assign drops a source description on a slot and pumps again. The tests cover the layout
 * once a slot is used, the caption colour that timerCallback derives from fxDispSigMap, when that
 * poll timer runs, trigger-mode writes with undo, and the slots shown during a source drag.
 */
#include "gui/base/MBtnPanel.h"

#include "GuiEditorStub.h"
#include "GuiTestSupport.h"

using namespace vo::test;

namespace
{
// A 90 x 60 button panel of unit 1003 bound to "T" inside the editor stand-in.
class ButtonPanel : public ::testing::Test
{
protected:
    ButtonPanel()
    {
        editor.unitPanel.addAndMakeVisible (panel);
        panel.setBounds (0, 0, 90, 60);
        panel.setAttaches (unit, &undo, "T");
        // The fxDispSigMap key that timerCallback reads; the caption test writes its offsets under
        // this key.
        panel.dispKey = 100301;
        // Lets queued asynchronous updates run before a test looks at the panel.
        pumpPending();
    }

    juce::uint32 textOn() const { return panel.button.findColour (juce::TextButton::textColourOnId).getARGB(); }
    juce::uint32 textOff() const { return panel.button.findColour (juce::TextButton::textColourOffId).getARGB(); }

    void assign (int slot, const char* description)
    {
        // Drag-and-drop details of the description alone, with no source component and an empty
        // position.
        panel.slots[slot]->itemDropped ({ description, nullptr, {} });
        pumpPending();
    }

    // Declared first because undo and panel are initialised from it, and members are built in
    // declaration order.
    EditorStub editor;
    juce::UndoManager& undo = editor.undo;
    juce::ValueTree unit { "F1003" };
    MBtnPanel panel { *editor.masterData, &undo, "---" };
};
} // namespace

TEST_F (ButtonPanel, ButtonAloneIsCentredUntilASlotIsUsed)
{
    // Binding found no "T0" value and left nothing to undo.
    EXPECT_EQ ((int) unit["T0"], 0);
    EXPECT_FALSE (undo.canUndo());
    EXPECT_EQ (panel.button.getButtonText(), "---");
    // Alone, the button sits centred in 90 x 60 with 5-pixel side and 8-pixel top and bottom
    // margins.
    EXPECT_EQ (panel.button.getBounds(), juce::Rectangle<int> (5, 8, 80, 44));
    EXPECT_EQ (textOn(), MBtnPanel::litText);
    EXPECT_EQ (textOff(), MBtnPanel::unlitText);

    assign (1, "MA17100");
    EXPECT_TRUE (panel.isTimerRunning());
    // Once a slot holds a source, the button takes the top 40 rows and the three 27 x 16 slots sit
    // at x 1, 30 and 59 from y 43.
    EXPECT_EQ (panel.button.getBounds(), juce::Rectangle<int> (0, 0, 90, 40));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (panel.slots[i]->getBounds(), juce::Rectangle<int> (1 + 29 * i, 43, 27, 16)) << i;
}

TEST_F (ButtonPanel, CaptionShowsTheSwitchPlusItsModulation)
{
    assign (0, "MA10100");
    // The cases agree with lighting the caption when the switch (0 or 1) plus the offset exceeds
    // 0.5: 0 + 0.6 lit, 0 + 0.5 not, 1 - 0.6 = 0.4 not, 1 + 0 lit.
    const struct
    {
        bool on;
        float offset;
        juce::uint32 caption;
    } cases[] = { { false, 0.6f, MBtnPanel::litText },
                  { true, -0.6f, MBtnPanel::unlitText },
                  { true, 0.0f, MBtnPanel::litText },
                  { false, 0.5f, MBtnPanel::unlitText } };
    for (const auto& c : cases)
    {
        panel.button.setToggleState (c.on, juce::dontSendNotification);
        editor.masterData->fxDispSigMap.set (panel.dispKey, c.offset);
        // Called directly, so the check does not wait on the timer's interval.
        panel.timerCallback();
        // Both caption colours are set alike, so the caption looks the same whatever the toggle
        // state.
        EXPECT_EQ (textOn(), c.caption) << c.on << " " << c.offset;
        EXPECT_EQ (textOff(), c.caption) << c.on << " " << c.offset;
    }

    // The last source removed: polling stops and the caption colours come back.
    panel.slots[0]->menuItemChosen (1);
    pumpPending();
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_EQ (textOn(), MBtnPanel::litText);
    EXPECT_EQ (textOff(), MBtnPanel::unlitText);
}

// The caption's poll stops while the panel is switched off, hidden or scrolled out of its
// lane's view (the lane tells what it holds), and runs again once it is back.
TEST_F (ButtonPanel, CaptionPollStopsWhileSwitchedOffHiddenOrScrolledOut)
{
    assign (1, "MA17100");
    EXPECT_TRUE (panel.isTimerRunning());
    auto& unitPanel = editor.unitPanel;
    struct Case
    {
        const char* what;
        // Each case pairs a way of stopping the poll with its undoing, so one loop checks stop and
        // restart for all three.
        std::function<void (bool)> stop; // true stops, false lets it poll again
    };
    const Case cases[] = {
        { "switched off", [&] (bool off) { panel.setEnabled (! off); } },
        { "hidden", [&] (bool off)
          {
              unitPanel.setVisible (! off);
              VoShownAware::tellAll (unitPanel);
          } },
        { "scrolled out of view", scrollOutOfView (unitPanel) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.stop (true);
        EXPECT_FALSE (panel.isTimerRunning());
        c.stop (false);
        EXPECT_TRUE (panel.isTimerRunning());
    }
}

TEST_F (ButtonPanel, TriggerModeWritesOneOnPressAndZeroOnRelease)
{
    // In trigger mode a press writes 1 and the release writes 0, leaving the button untoggled.
    panel.button.isTrigger = true;
    auto& b = panel.button;

    for (int press = 0; press < 2; ++press)
    {
        // A new transaction before both press and release, as separate user gestures would have.
        undo.beginNewTransaction();
        b.mouseDown (mouseEventAt (b, { 5.0f, 5.0f }));
        EXPECT_EQ ((int) unit["T0"], 1);
        undo.beginNewTransaction();
        b.mouseUp (mouseEventAt (b, { 5.0f, 5.0f }));
        EXPECT_EQ ((int) unit["T0"], 0);
        EXPECT_FALSE (b.getToggleState());
        EXPECT_EQ (b.getState(), juce::Button::buttonNormal);
    }

    // A switch found on (a preset) goes off on the press and stays off.
    unit.setProperty ("T0", 1, nullptr);
    pumpPending();
    undo.beginNewTransaction();
    b.mouseDown (mouseEventAt (b, { 5.0f, 5.0f }));
    b.mouseUp (mouseEventAt (b, { 5.0f, 5.0f }));
    EXPECT_EQ ((int) unit["T0"], 0);
    EXPECT_FALSE (b.getToggleState());

    // A single undo returns "T0" to 1, the value before the press.
    undo.undo();
    EXPECT_EQ ((int) unit["T0"], 1);
}

TEST_F (ButtonPanel, SourceDragShowsTheSlotsWithOutlines)
{
    // Registers the panel with the editor so it hears source-drag announcements.
    panel.connectToEditor();
    EXPECT_TRUE (panel.listenersAttached);
    editor.announceSrcDrag (true);
    pumpPending();
    EXPECT_TRUE (panel.slotsShownByDrag);
    EXPECT_EQ (panel.button.getBounds(), juce::Rectangle<int> (0, 0, 90, 40));
    // During a drag the slots show with a 0x99ffffff outline on their depth knobs, and the button
    // moves up as if a slot were used.
    EXPECT_EQ (panel.slots[2]->depthKnob.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0x99ffffffu);

    editor.announceSrcDrag (false);
    pumpPending();
    // When the drag ends the button is centred again and the outline colour returns to 0.
    EXPECT_EQ (panel.button.getBounds(), juce::Rectangle<int> (5, 8, 80, 44));
    EXPECT_EQ (panel.slots[2]->depthKnob.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0u);
}
