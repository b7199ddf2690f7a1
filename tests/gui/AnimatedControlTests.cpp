/*
 * Tests the animated GUI controls by calling their fade timers by hand instead of waiting on real
 * time. The AniButton tests trace the hover fade step by step and check the brightened colours and
 * when the timer stops. AniSlider gets the same fade plus its cursor, RndButton its right-click
 * flag, and the RangeSlider fixture its wide-grip block drag and the push-apart of equal values.
 * tick, fadeOf and dragEvent are the shared helpers; the fade is read back from the component's
 * "fade" property.
 */
#include "gui/base/AniControls.h"

#include "GuiEditorStub.h"
#include "GuiTestSupport.h"

using namespace vo::test;

namespace
{
// Calls the fade timer `n` times.
template <typename Control>
void tick (Control& c, int n)
{
    for (int i = 0; i < n; ++i)
        c.timerCallback();
}

double fadeOf (const juce::Component& c)
{
    return (double) c.getProperties()["fade"];
}

// A drag event: pressed at `down`, now at `now`.
juce::MouseEvent dragEvent (juce::Component& c, juce::Point<float> down, juce::Point<float> now)
{
    const auto t = juce::Time::getCurrentTime();
    // Built with juce::MouseEvent's full constructor: position `now`, mouse-down position `down`,
    // the same time for both, left button held, one click, and the dragged flag set.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), now,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, t, down, t, 1, true);
}

// Makes the protected clicked(modifiers) callable, so the test can pass the modifier keys directly
// without a real mouse click.
struct TestRndButton : RndButton
{
    using RndButton::clicked;
};
} // namespace

TEST (AniButton, HoverFadeTakesTenStepsOf25MsAndBrightensBothColours)
{
    AniButton b;
    b.baseOnColour = juce::Colour (0xff404040);
    b.baseColour = juce::Colour (0xff202020);
    b.onBrighten = 0.2f;
    b.offBrighten = 0.4f;
    EXPECT_EQ (fadeOf (b), 0.0);

    b.mouseEnter (mouseEventAt (b, { 1.0f, 1.0f }));
    EXPECT_TRUE (b.isTimerRunning());
    EXPECT_EQ (b.getTimerInterval(), 25);

    for (int k = 1; k <= 10; ++k)
    {
        b.timerCallback();
        // The fade climbs by 0.1 per tick, but the tenth tick lands at the cap 0.9999999 rather
        // than 1.0.
        const double expected = k < 10 ? 0.1 * k : 0.9999999;
        EXPECT_NEAR (fadeOf (b), expected, 1.0e-6) << k;
    }
    // Each colour is brightened by its own factor times the fade, so at the cap the on colour gets
    // about 0.2 and the off colour about 0.4.
    EXPECT_EQ (b.findColour (juce::TextButton::buttonOnColourId),
               juce::Colour (0xff404040).brighter (0.2f * (float) fadeOf (b)));
    EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId),
               juce::Colour (0xff202020).brighter (0.4f * (float) fadeOf (b)));
    EXPECT_TRUE (b.isTimerRunning());
    // The timer stops only on the tick after the cap is reached, so a full fade takes 11
    // callbacks.
    b.timerCallback(); // one more tick stops it
    EXPECT_FALSE (b.isTimerRunning());
    EXPECT_NEAR (fadeOf (b), 0.9999999, 1.0e-6);
}

TEST (AniButton, LeavingMidFadeRestartsTheFadeOutFromTheTop)
{
    AniButton b;
    b.mouseEnter (mouseEventAt (b, { 1.0f, 1.0f }));
    tick (b, 3);
    EXPECT_NEAR (fadeOf (b), 0.3, 1.0e-6);
    b.mouseExit (mouseEventAt (b, { 1.0f, 1.0f }));
    tick (b, 1);
    // The fade-out starts from 1.0, not from the 0.3 the fade-in had reached, so one tick gives
    // 1.0 - 0.1 = 0.9.
    EXPECT_NEAR (fadeOf (b), 0.9, 1.0e-6);
    tick (b, 10);
    // Nine more ticks reach the floor 1 - 0.9999999, and the tenth stops the timer, mirroring the
    // fade-in.
    EXPECT_NEAR (fadeOf (b), 1.0 - 0.9999999, 1.0e-6);
    EXPECT_FALSE (b.isTimerRunning());
}

TEST (AniButton, NoFadeAtRateZeroAndNoneWhileDisabled)
{
    AniButton b;
    b.baseOnColour = juce::Colour (0xff404040);
    b.baseColour = juce::Colour (0xff202020);
    b.onBrighten = b.offBrighten = 0.5f;
    b.mouseEnter (mouseEventAt (b, { 1.0f, 1.0f }));
    tick (b, 4);

    // The old rate is restored right after the exit check, so the disabled checks below run at the
    // normal rate.
    const float rate = b.colours->hoverFadeRate;
    b.colours->hoverFadeRate = 0.0f;
    b.mouseExit (mouseEventAt (b, { 1.0f, 1.0f }));
    EXPECT_FALSE (b.isTimerRunning());
    // With rate 0 the exit starts no timer and leaves the fade where the fade-in left it.
    EXPECT_NEAR (fadeOf (b), 0.4, 1.0e-6); // kept
    b.colours->hoverFadeRate = rate;

    b.setEnabled (false);
    b.mouseEnter (mouseEventAt (b, { 1.0f, 1.0f }));
    EXPECT_FALSE (b.isTimerRunning());
    // After disabling and entering, the fade reads 0 and both colours are back at their bases.
    EXPECT_EQ (fadeOf (b), 0.0);
    EXPECT_EQ (b.findColour (juce::TextButton::buttonOnColourId), b.baseOnColour);
    EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), b.baseColour);
}

TEST (AniSlider, FadesOnHoverAndGetsItsBubbleAndCursorInTheEditor)
{
    EditorStub editor;
    AniSlider s;
    editor.unitPanel.addAndMakeVisible (s);
    // Called directly so the cursor is set at once: up-down resize while enabled, normal once
    // disabled.
    s.enablementChanged();
    EXPECT_EQ (s.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    s.mouseEnter (mouseEventAt (s, { 1.0f, 1.0f }));
    EXPECT_EQ (s.getTimerInterval(), 25);
    // Ten ticks to reach the cap, one more to stop the timer.
    tick (s, 11);
    EXPECT_FALSE (s.isTimerRunning());
    EXPECT_NEAR (fadeOf (s), 0.9999999, 1.0e-6);

    s.setEnabled (false);
    EXPECT_EQ (s.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // A disabled slider ignores the exit, so the fade stays at the cap and no timer starts.
    s.mouseExit (mouseEventAt (s, { 1.0f, 1.0f })); // ignored while disabled
    EXPECT_FALSE (s.isTimerRunning());
    EXPECT_NEAR (fadeOf (s), 0.9999999, 1.0e-6);
}

TEST (RndButton, RemembersWhetherTheLastClickWasRight)
{
    TestRndButton b;
    b.clicked (juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (b.lastClickWasRight);
    b.clicked (juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE (b.lastClickWasRight);
}

class RangeDrag : public ::testing::Test
{
protected:
    RangeDrag()
    {
        s.wideGrip = true;
        s.setRange (0.0, 16.0, 1.0);
        // Values 0..16 across 832 px give 52 px per value, so value 2 sits at 104 px and value 6
        // at 312 px.
        s.setSize (16 * 52, 20);
    }

    // Presses at x and drags in steps of one value's width, checking the range after each.
    void dragBy (float x, const std::vector<std::pair<double, double>>& after)
    {
        s.mouseDown (mouseEventAt (s, { x, 10.0f }));
        // ASSERT returns only from this helper, so a press that fails to start a block drag skips
        // the drag checks.
        ASSERT_TRUE (s.rangeDragging);
        float d = 0.0f;
        for (const auto& [lo, hi] : after)
        {
            d += 52.0f;
            s.mouseDrag (dragEvent (s, { x, 10.0f }, { x + d, 10.0f }));
            pumpPending();
            EXPECT_EQ (s.getMinValue(), lo) << "after " << d << " px";
            EXPECT_EQ (s.getMaxValue(), hi) << "after " << d << " px";
        }
    }

    RangeSlider s;
};

TEST_F (RangeDrag, TheRangeMovesAsABlockUntilItsTopEndStops)
{
    s.setMinAndMaxValues (2.0, 6.0, juce::dontSendNotification);
    // The press at 208 px is value 4, between the thumbs; the 2..6 block shifts one value per step
    // until its top hits 16 after ten steps, and the last two steps leave 12..16.
    dragBy (208.0f, { { 3, 7 }, { 4, 8 }, { 5, 9 }, { 6, 10 }, { 7, 11 }, { 8, 12 }, { 9, 13 }, { 10, 14 },
                      { 11, 15 }, { 12, 16 }, { 12, 16 }, { 12, 16 } });
}

TEST_F (RangeDrag, FromZeroTheFirstStepMovesOnlyTheLowerEnd)
{
    s.setMinAndMaxValues (0.0, 4.0, juce::dontSendNotification);
    dragBy (104.0f, { { 1, 4 }, { 2, 6 } });
}

TEST_F (RangeDrag, GrabbingNearAThumbDragsThatThumbInstead)
{
    s.setMinAndMaxValues (2.0, 6.0, juce::dontSendNotification);
    // Thumbs at 104 and 312 px with 52 px grips: resize cursor on the grips only.
    for (const auto& [x, onGrip] : { std::pair { 150.0f, true }, { 208.0f, false }, { 300.0f, true },
                                     { 320.0f, false } })
    {
        // The grips reach 52 px inward from each thumb (104..156 and 260..312): 150 and 300 fall
        // on them, while mid-range 208 and 320, past the top thumb, do not.
        s.mouseMove (mouseEventAt (s, { x, 10.0f }));
        EXPECT_EQ (s.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor), onGrip) << x;
    }
    s.mouseDown (mouseEventAt (s, { 150.0f, 10.0f }));
    // A press on a grip drags that thumb, so no block drag starts.
    EXPECT_FALSE (s.rangeDragging);
}

TEST_F (RangeDrag, EqualValuesArePushedApart)
{
    const struct
    {
        double lo, hi, wantLo, wantHi;
    } cases[] = { { 5, 5, 5, 6 }, { 16, 16, 15, 16 }, { 0, 0, 0, 1 } };
    for (const auto& c : cases)
    {
        // The change is sent asynchronously, so pending messages are pumped before the values are
        // read.
        s.setMinAndMaxValues (c.lo, c.hi, juce::sendNotificationAsync);
        pumpPending();
        EXPECT_EQ (s.getMinValue(), c.wantLo) << c.lo;
        EXPECT_EQ (s.getMaxValue(), c.wantHi) << c.hi;
    }
}
