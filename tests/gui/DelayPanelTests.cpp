// The simple and grain delay panels offscreen: a new unit's tree through the lane rack, what
// binding stores, "Initialize" and its one undo step, the mode selectors, the power and the
// start, the layout and colours at 1x and 1.5x, the grain delay's readout and the macro marks.
// Through the bundle: tests/host/GuiDelayPanelHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"

#include "gui/panels/FxValueTexts.h"
#include "gui/panels/time/FX_GrnDlPnl.h"
#include "gui/panels/time/FX_SmpDlPnl.h"

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Delay = FX_DelayPanelBase;
using Grain = FX_GrnDlPnl;

// Colours the drawing tests expect: panel body, dark backing, a lit toggle, and the lit and dim
// bars of the duck boxes.
constexpr juce::uint32 bodyColour = 0xff4b4a4a, backingColour = 0xff171819, toggleOnColour = 0xffd0d0d0,
                       litBar = 0xffeeeeee, dimBar = 0xff404040;
// Property prefixes of the knobs in knob order; the simple delay uses the first 8 (e..l), the
// grain delay all 11.
const juce::StringArray knobLetters { "e", "f", "g", "h", "i", "j", "k", "l", "p", "q", "r" };

// The properties of a new unit of each kind, as "Initialize" leaves them.
const std::vector<Expected> newSimpleDelay {
    { "a", 1 },     { "b", 1 },      { "c", 0 },     { "d", 0 },      { "o", 0 },      { "e0", 0.55 },
    { "f0", 0.5 },  { "g0", 0.5 },   { "h0", 0.35 }, { "i0", 0.0 },   { "j0", 0.8 },   { "k0", 0.5 },
    { "l0", 0.3 },  { "m", 0.0 },    { "n", 0.5 },
};
// Added to newSimpleDelay for the grain delay: the three pitch knobs and "s", the pitch position.
const std::vector<Expected> newGrainDelayExtras { { "p0", 0.5 }, { "q0", 0.5 }, { "r0", 0.6 }, { "s", 0 } };

// Every slot source of the delays' knobs (in knob order) is the integer 0 and every depth 0.
::testing::AssertionResult slotsClear (const juce::ValueTree& tree, int numKnobs)
{
    // The joined letters are "efghijklpqr"; e.g. numKnobs 8 keeps "efghijkl".
    return slotsClearOf (tree, knobLetters.joinIntoString ("").substring (0, numKnobs));
}

// Builds the expected readout path with the same call the panel uses, so a check can compare whole
// paths.
juce::Path readoutPathOf (const juce::String& text, juce::Rectangle<float> area)
{
    juce::Path p;
    FxLayout::addTextOutline (p, text, "Regular", 22.0f, area, juce::Justification::centred);
    return p;
}
} // namespace

//==============================================================================
TEST (DelayPanelTree, ANewUnitAddedToALaneHoldsThePanelsDefaults)
{
    LanesRig rig;
    auto& rack = rig.rack (0);
    // Kinds 10 and 11 get ids 10100 and 11100, as the asserts below require.
    const int simpleId = rack.addUnit (10, 0), grainId = rack.addUnit (11, 1);
    ASSERT_EQ (simpleId, 10100);
    ASSERT_EQ (grainId, 11100);
    auto* simple = dynamic_cast<FX_SmpDlPnl*> (rack.findPanel (simpleId));
    auto* grain = dynamic_cast<FX_GrnDlPnl*> (rack.findPanel (grainId));
    ASSERT_NE (simple, nullptr);
    ASSERT_NE (grain, nullptr);
    EXPECT_EQ (simple->getWidth(), FX_SmpDlPnl::width);
    EXPECT_EQ (grain->getWidth(), FX_GrnDlPnl::width);

    // Each unit's tree is a child named "F" plus its id.
    const auto simpleTree = rig.tree().getChildWithName ("F10100");
    EXPECT_TRUE (holds (simpleTree, newSimpleDelay));
    EXPECT_TRUE (slotsClear (simpleTree, 8));
    EXPECT_EQ (simple->charButton.getCurrent(), DelayCharButton::straight);

    // The grain delay keeps the character it is bound with ("D").
    auto grainExpected = newSimpleDelay;
    grainExpected.insert (grainExpected.end(), newGrainDelayExtras.begin(), newGrainDelayExtras.end());
    // The grain delay's expected tree is the simple one plus the pitch extras, with "o" 2 in place
    // of 0.
    for (auto& e : grainExpected)
        if (juce::String (e.property) == "o")
            e.value = 2;
    const auto grainTree = rig.tree().getChildWithName ("F11100");
    EXPECT_TRUE (holds (grainTree, grainExpected));
    EXPECT_TRUE (slotsClear (grainTree, 11));
    // Entry 0 of the pitch position is "Pre", as the layout test shows.
    EXPECT_TRUE (onlyLit (grain->pitchPosition, 0));

    // What the controls show of the defaults.
    EXPECT_EQ (simple->knobText (Delay::timeKnob), "1/8");
    EXPECT_EQ (simple->knobText (Delay::mixKnob), "30 %");
    EXPECT_EQ (simple->knobText (Delay::fbKnob), "42");
    EXPECT_EQ (simple->knobText (Delay::hpKnob), "20 Hz");
    EXPECT_EQ (simple->knobText (Delay::lpKnob), "9.56 kHz");
    EXPECT_EQ (simple->knobText (Delay::gainKnob), "0.0 dB");
    EXPECT_EQ (simple->boxText (Delay::sensBox), "0");
    EXPECT_EQ (simple->boxText (Delay::releaseBox), "141.9 ms");
    EXPECT_EQ (grain->knobText (Grain::tuneKnob), "0 st");
    EXPECT_EQ (grain->knobText (Grain::fineKnob), "0 cent");
    EXPECT_EQ (grain->knobText (Grain::grainKnob), "92.0 ms");

    // The simple delay's boxes take their long tooltips when bound; the grain delay's keep theirs.
    EXPECT_EQ (simple->getBox (Delay::sensBox).getTooltip(),
               "The higher this value, the ducking will occur at a lower threshold level.");
    EXPECT_EQ (simple->getBox (Delay::releaseBox).getTooltip(),
               "Sets the time it takes the ducking signal to return to initial value.");
    EXPECT_EQ (grain->getBox (Delay::sensBox).getTooltip(), "Sets the ducker sensitivity");
    EXPECT_EQ (grain->getBox (Delay::releaseBox).getTooltip(), "Sets the ducker release time");

    // Display keys id x 100 + k in knob order, read from the effect map.
    for (int k = 0; k < grain->getNumKnobs(); ++k)
    {
        // E.g. knob 3 of unit 11100 reads key 1110003.
        EXPECT_EQ (grain->getKnob (k).dispKey, grainId * 100 + k) << k;
        EXPECT_FALSE (grain->getKnob (k).readFromModSourceMap) << k;
    }
}

TEST (DelayPanelTree, BindingABareTreeWritesThePanelsDefaultsOutsideTheHistory)
{
    // The panel's defaults hold even where the engine's own differ (Time, FB, the character).
    EffectPanelScene<FX_SmpDlPnl> scene (10100);
    auto expected = newSimpleDelay;
    // Here binding stores "o" 2, while a unit added through the lane rack holds 0.
    for (auto& e : expected)
        if (juce::String (e.property) == "o")
            e.value = 2;
    EXPECT_TRUE (holds (scene.tree, expected));
    EXPECT_FALSE (scene.undo().canUndo());
    // Binding writes the values but no slot source properties; those appear only with
    // "Initialize".
    EXPECT_FALSE (scene.tree.hasProperty ("e1")); // slot sources come with "Initialize"
}

TEST (DelayPanelTree, InitializeResetsKnobsSlotsTogglesAndCharacterKeepsTheBoxesAndIsOneUndoStep)
{
    // Edits a knob value, slot sources ("e1", "l5") and a depth ("e2"), the toggles, the character
    // ("o" 1 shows as triplet) and the two box values "m" and "n".
    const std::vector<Expected> edited { { "o", 1 },     { "b", 0 },        { "c", 1 },      { "e0", 0.9 },
                                         { "e1", 20103 }, { "e2", 50.0 },   { "l5", 10100 }, { "l0", 0.8 },
                                         { "m", 0.7 },   { "n", 0.2 } };
    EffectPanelScene<FX_SmpDlPnl> scene (10100,
                                         [&] (juce::ValueTree t)
                                         {
                                             for (const auto& e : edited)
                                                 t.setProperty (e.property, e.value, nullptr);
                                         });
    ASSERT_TRUE (scene.started());
    ASSERT_EQ (scene.panel->charButton.getCurrent(), DelayCharButton::triplet);

    // A fresh transaction so that everything "Initialize" writes falls into one undo step.
    scene.undo().beginNewTransaction();
    scene.panel->panelMenuItemChosen (RackPanelBase::menuInitialize);
    auto expected = newSimpleDelay;
    for (auto& e : expected)
        if (juce::String (e.property) == "m" || juce::String (e.property) == "n")
            e.value = juce::String (e.property) == "m" ? 0.7 : 0.2;
    EXPECT_TRUE (holds (scene.tree, expected));
    EXPECT_TRUE (slotsClear (scene.tree, 8));
    EXPECT_TRUE (onlyLit (scene.panel->charButton, DelayCharButton::straight));
    EXPECT_TRUE (scene.panel->charButton.isVisible()); // the sync click showed it

    // One undo restores every edited value, and nothing is left to undo after it.
    ASSERT_TRUE (scene.undo().undo());
    EXPECT_TRUE (holds (scene.tree, edited));
    EXPECT_FALSE (scene.undo().canUndo());
}

TEST (DelayPanelTree, GrainInitializeReturnsThePitchPositionToPreAndKeepsTheCharacter)
{
    EffectPanelScene<FX_GrnDlPnl> scene (11100, [] (juce::ValueTree t)
                                         {
                                             t.setProperty ("s", 1, nullptr);
                                             t.setProperty ("o", 0, nullptr);
                                         });
    // Initialize sets "s" to 0 (Pre) and "o" to 0, and one undo brings "s" back to 1.
    scene.initializeAsNew();
    EXPECT_EQ ((int) scene.tree["s"], 0);
    EXPECT_EQ ((int) scene.tree["o"], 0);
    EXPECT_TRUE (onlyLit (scene.panel->pitchPosition, 0));
    ASSERT_TRUE (scene.undo().undo());
    EXPECT_EQ ((int) scene.tree["s"], 1);
}

//==============================================================================
TEST (DelayPanelBinding, AStoredValueAControlMustCorrectIsStoredCorrectedWithoutAnUndoStep)
{
    struct Case
    {
        const char* property;
        juce::var stored;
        double bound;
    };
    // Each case stores a value before binding; "bound" is what the tree must hold afterwards.
    const Case cases[] = {
        { "p0", 0.5, 0.5 },             // the centre lies on the semitone grid
        { "p0", 1.0, 1.0 },             // and so does the top
        { "p0", 0.4999992, 0.5 },       // values of the old, slightly short step
        { "p0", 0.9999984, 1.0 },
        { "p0", 0.51, 0.5 },
        { "o", 1.5, 2.0 },              // an index between two buttons
        { "o", 5, 2.0 },                // beyond the last button
        { "o", -3, 0.0 },
        { "s", 3, 1.0 },
        { "e0", 1.5, 1.0 },
        { "m", -0.2, 0.0 },
        { "e0", "abc", 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.property) + " = " + c.stored.toString());
        EffectPanelScene<FX_GrnDlPnl> scene (11100, [&] (juce::ValueTree t) { t.setProperty (c.property, c.stored, nullptr); });
        // The corrected value replaces the stored one without an undo step, e.g. "o" 1.5 becomes 2
        // and "e0" "abc" becomes 0.
        EXPECT_EQ ((double) scene.tree[c.property], c.bound);
        EXPECT_FALSE (scene.undo().canUndo());
        if (juce::String (c.property) == "o")
        {
            // The lit button must match the corrected index, not the raw value.
            EXPECT_TRUE (onlyLit (scene.panel->charButton, (int) c.bound));
        }
        if (juce::String (c.property) == "s")
        {
            EXPECT_TRUE (onlyLit (scene.panel->pitchPosition, (int) c.bound));
        }
    }

    EffectPanelScene<FX_GrnDlPnl> top (11100, [] (juce::ValueTree t) { t.setProperty ("p0", 0.9999984, nullptr); });
    // The short top value is corrected to 1.0 and so shows the full "+24 st".
    EXPECT_EQ (top.panel->knobText (Grain::tuneKnob), "+24 st");
}

//==============================================================================
TEST (DelayModeSelector, AClickWritesOnceTheLitButtonNothingAndUndoRelightsWithoutAWrite)
{
    EffectPanelScene<FX_SmpDlPnl> scene (10100);
    ASSERT_TRUE (scene.started());
    auto& selector = scene.panel->charButton;
    // Bound to a bare tree, "o" holds 2, which lights dotted.
    ASSERT_TRUE (onlyLit (selector, DelayCharButton::dotted));
    // Counts each write of "o" so the test can prove clicks that change nothing write nothing.
    PropertyWriteCounter writes (scene.tree, "o");
    // The selector is settled once its follow timer has stopped; waits up to 2000 ms.
    const auto followed = [&] { return pumpUntil ([&] { return ! selector.isTimerRunning (FxModeSelector::followTimer); }, 2000); };

    scene.undo().beginNewTransaction();
    // Clicking an unlit button writes "o" once; the follow timer that runs after it adds no write.
    selector.getButton (DelayCharButton::triplet).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return writes.count > 0; }, 2000));
    pumpPending();
    ASSERT_TRUE (followed()); // the follow timer runs once and writes nothing
    EXPECT_EQ (writes.count, 1);
    EXPECT_EQ ((int) scene.tree["o"], DelayCharButton::triplet);
    EXPECT_TRUE (onlyLit (selector, DelayCharButton::triplet));

    scene.undo().beginNewTransaction();
    // A click on the already lit button neither writes nor adds an undo step.
    selector.getButton (DelayCharButton::triplet).triggerClick();
    pumpPending();
    ASSERT_TRUE (followed());
    EXPECT_EQ (writes.count, 1);
    EXPECT_TRUE (onlyLit (selector, DelayCharButton::triplet));

    // How late it follows is not timed: the framework's timer thread fires a timer early by as
    // long as a busy machine held the message thread.
    ASSERT_TRUE (scene.undo().undo());
    EXPECT_EQ ((int) scene.tree["o"], DelayCharButton::dotted);
    EXPECT_FALSE (scene.undo().canUndo()); // the click on the lit button made no step
    EXPECT_TRUE (onlyLit (selector, DelayCharButton::triplet)); // it follows a little later
    ASSERT_TRUE (pumpUntil ([&] { return onlyLit (selector, DelayCharButton::dotted); }, 2000));
    ASSERT_TRUE (followed());
    EXPECT_EQ (writes.count, 2); // the undo's own write
    EXPECT_EQ (selector.getCurrent(), DelayCharButton::dotted);
}

TEST (DelayModeSelector, ButtonsSideBySideOrStacked)
{
    struct Case
    {
        int width, height;
        std::vector<R> buttons;
    };
    // The three character buttons are 16 wide with 1-pixel gaps (x 0, 17, 34); a narrow width
    // truncates the last ones, down to 0.
    DelayCharButton character;
    for (const auto& c : { Case { 50, 16, { R (0, 0, 16, 16), R (17, 0, 16, 16), R (34, 0, 16, 16) } },
                           Case { 40, 16, { R (0, 0, 16, 16), R (17, 0, 16, 16), R (34, 0, 6, 16) } },
                           Case { 20, 10, { R (0, 0, 16, 10), R (17, 0, 3, 10), R (20, 0, 0, 10) } } })
    {
        character.setSize (c.width, c.height);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (character.buttons[i]->getBounds(), c.buttons[(size_t) i]) << c.width << " " << i;
    }

    // The two position buttons stack with a 1-pixel gap: height 36 gives 18 and 17, height 1 gives
    // two empty rows.
    PtchPosButton position;
    for (const auto& c : { Case { 50, 36, { R (0, 0, 50, 18), R (0, 19, 50, 17) } },
                           Case { 50, 1, { R (0, 0, 50, 0), R (0, 1, 50, 0) } } })
    {
        position.setSize (c.width, c.height);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ (position.buttons[i]->getBounds(), c.buttons[(size_t) i]) << c.height << " " << i;
    }
    EXPECT_TRUE (position.buttons[0]->isConnectedOnBottom());
    EXPECT_TRUE (position.buttons[1]->isConnectedOnTop());
    EXPECT_EQ (position.buttons[0]->getButtonText(), "Pre");
    EXPECT_EQ (ModTypButton().buttons[1]->getButtonText(), "Amp");
    EXPECT_EQ (character.hiddenSlider.getName(), "soundchara");
    // The hidden slider is named but never added to a parent.
    EXPECT_EQ (character.hiddenSlider.getParentComponent(), nullptr);
}

//==============================================================================
TEST (DelayPanelPower, OffDisablesEveryControlHidesCaptionsAndTheSimpleSelectorUntilTheStartStepFirst)
{
    // "a" 0 leaves the power off; until the start step the controls still look enabled and shown.
    EffectPanelScene<FX_SmpDlPnl> simple (10100, [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    EffectPanelScene<FX_GrnDlPnl> grain (11100, [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    // Until the start step all is enabled and shown.
    EXPECT_TRUE (simple.panel->getKnob (0).isEnabled());
    EXPECT_TRUE (simple.panel->charButton.isVisible());
    ASSERT_TRUE (simple.started());
    ASSERT_TRUE (grain.started());

    for (FX_DelayPanelBase* p : { (FX_DelayPanelBase*) simple.panel.get(), (FX_DelayPanelBase*) grain.panel.get() })
    {
        for (int k = 0; k < p->getNumKnobs(); ++k)
        {
            EXPECT_FALSE (p->getKnob (k).isEnabled()) << k;
            EXPECT_TRUE (p->getKnob (k).isVisible()) << k;
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE (p->getToggle (i).isEnabled()) << i;
        EXPECT_FALSE (p->getBox (0).isEnabled());
        EXPECT_FALSE (p->getBox (1).isEnabled());
        EXPECT_FALSE (p->charButton.isEnabled());
        EXPECT_FALSE (p->captionPath.isVisible());
    }
    // Sync is on: the simple delay hides its selector while off, the grain delay keeps it shown.
    EXPECT_FALSE (simple.panel->charButton.isVisible());
    EXPECT_TRUE (grain.panel->charButton.isVisible());
    EXPECT_FALSE (grain.panel->pitchPosition.isEnabled());
    EXPECT_FALSE (grain.panel->readoutPath.isVisible());

    // The power toggle switches all back, one undoable step; undo and the editor's refresh
    // switch it off again.
    simple.undo().beginNewTransaction();
    simple.panel->titleBar.powerButton.triggerClick();
    // The power click is handled asynchronously, so the test waits until the selector shows again.
    ASSERT_TRUE (pumpUntil ([&] { return simple.panel->charButton.isVisible(); }, 2000));
    EXPECT_EQ ((int) simple.tree["a"], 1);
    EXPECT_TRUE (simple.panel->getKnob (0).isEnabled());
    EXPECT_TRUE (simple.panel->captionPath.isVisible());
    simple.undo().undo();
    // The undo does not run the change action, so the editor's refresh is called by hand to switch
    // the controls off again.
    simple.panel->undoRedoTrigged();
    EXPECT_FALSE (simple.panel->getKnob (0).isEnabled());
    EXPECT_FALSE (simple.panel->charButton.isVisible());
}

TEST (DelayPanelPower, ASyncClickShowsOrHidesTheSelectorAtOnce)
{
    EffectPanelScene<FX_SmpDlPnl> simple (10100, [] (juce::ValueTree t) { t.setProperty ("b", 0, nullptr); });
    EffectPanelScene<FX_GrnDlPnl> grain (11100, [] (juce::ValueTree t) { t.setProperty ("b", 0, nullptr); });
    ASSERT_TRUE (simple.started());
    ASSERT_TRUE (grain.started());
    for (FX_DelayPanelBase* p : { (FX_DelayPanelBase*) simple.panel.get(), (FX_DelayPanelBase*) grain.panel.get() })
    {
        EXPECT_FALSE (p->charButton.isVisible());
        // Sync off: Time reads in milliseconds, "206 ms"; sync on shows the note length "1/8".
        EXPECT_EQ (p->knobText (Delay::timeKnob), "206 ms");
        for (const bool on : { true, false, true })
        {
            // A synchronous notification runs the toggle's change action as a click does, so the
            // effect is checked at once.
            p->getToggle (Delay::syncToggle).setToggleState (on, juce::sendNotificationSync); // as a click does
            EXPECT_EQ (p->charButton.isVisible(), on);
            EXPECT_EQ (p->knobText (Delay::timeKnob), on ? "1/8" : "206 ms");
        }
        // The power handler, called with the power on, leaves the selector as sync set it.
        p->pwrStateChanged(); // switching the power on again shows nothing new
        EXPECT_TRUE (p->charButton.isVisible());
    }
    // The grain delay's selector stays hidden with sync off whatever the power does.
    grain.panel->getToggle (Delay::syncToggle).setToggleState (false, juce::sendNotificationSync);
    grain.panel->titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    grain.panel->titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (grain.panel->charButton.isVisible());
}

//==============================================================================
TEST (DelayPanelLayout, ControlsAtTheStandardWidths)
{
    EffectPanelScene<FX_SmpDlPnl> simple (10100);
    EffectPanelScene<FX_GrnDlPnl> grain (11100);
    // The work area: X 28, Y 4, H 174; W 230 for the simple delay, 351 for the grain delay.
    constexpr int X = 28;
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    auto& s = *simple.panel;
    auto& g = *grain.panel;
    const Case cases[] = {
        { "Time", &s.getKnob (Delay::timeKnob), { X, 72, 56, 52 } },
        { "Offset", &s.getKnob (Delay::offsetKnob), { X + 58, 72, 56, 52 } },
        { "LR Ofst", &s.getKnob (Delay::lrOffsetKnob), { X + 116, 72, 56, 52 } },
        { "FB", &s.getKnob (Delay::fbKnob), { X + 174, 72, 56, 52 } },
        { "HP", &s.getKnob (Delay::hpKnob), { X, 126, 56, 52 } },
        { "Mix", &s.getKnob (Delay::mixKnob), { X + 174, 126, 56, 52 } },
        { "sync", &s.getToggle (Delay::syncToggle), { X, 45, 56, 22 } },
        { "PP", &s.getToggle (Delay::ppToggle), { X + 114, 45, 56, 22 } },
        { "Rev", &s.getToggle (Delay::revToggle), { X + 171, 45, 59, 22 } },
        { "character", &s.charButton, { X + 60, 48, 50, 16 } },
        { "Sens box", &s.getBox (Delay::sensBox), { 45, 21, 86, 17 } },
        { "Release box", &s.getBox (Delay::releaseBox), { 155, 21, 86, 17 } },
        // the grain delay: the same left section, then the pitch area from X + 239
        { "grain Time", &g.getKnob (Delay::timeKnob), { X, 72, 56, 52 } },
        { "grain Rev", &g.getToggle (Delay::revToggle), { X + 171, 45, 59, 22 } },
        { "grain Release box", &g.getBox (Delay::releaseBox), { 155, 21, 86, 17 } },
        { "Tune", &g.getKnob (Grain::tuneKnob), { X + 239, 72, 56, 52 } },
        { "Fine", &g.getKnob (Grain::fineKnob), { X + 297, 72, 54, 52 } },
        { "Grain", &g.getKnob (Grain::grainKnob), { X + 239, 126, 56, 52 } },
        { "pitch position", &g.pitchPosition, { X + 299, 134, 50, 36 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.bounds) << c.what;
    // The readout spans the pitch area's full 112 width above the knobs: X + 239 + 112 = X + 351.
    EXPECT_EQ (g.readoutArea, juce::Rectangle<float> (X + 239, 4, 112, 63));
    EXPECT_EQ (s.charButton.buttons[2]->getBounds(), R (34, 0, 16, 16));

    // Folded, nothing of the panel's own moves; squeezed, nothing becomes negative.
    s.foldButton.setToggleState (true, juce::dontSendNotification);
    s.setSize (24, 182);
    EXPECT_EQ (s.getKnob (Delay::timeKnob).getBounds(), R (X, 72, 56, 52));
    s.foldButton.setToggleState (false, juce::dontSendNotification);
    // Includes 0 x 0, where every child must still get a non-negative size.
    for (const auto& size : { juce::Point<int> (30, 20), juce::Point<int> (100, 60), juce::Point<int> (0, 0) })
    {
        g.setSize (size.x, size.y);
        for (auto* child : g.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
        }
        EXPECT_GE (g.readoutArea.getWidth(), 0.0f);
        EXPECT_GE (g.readoutArea.getHeight(), 0.0f);
    }
}

TEST (DelayPanelDrawing, BackingsTogglesBoxesCaptionsAndReadoutAtBothScales)
{
    // Puts the editor's look-and-feel in place for the drawings.
    ScopedEditorLookAndFeel laf;
    // "n" 1.0 fills the Release box with lit bars, while "m" at 0 leaves the Sens box dim.
    EffectPanelScene<FX_SmpDlPnl> simple (10100, [] (juce::ValueTree t) { t.setProperty ("n", 1.0, nullptr); });
    EffectPanelScene<FX_GrnDlPnl> grain (11100);
    ASSERT_TRUE (simple.started());
    ASSERT_TRUE (grain.started());
    for (float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        for (auto* panel : { (FX_DelayPanelBase*) simple.panel.get(), (FX_DelayPanelBase*) grain.panel.get() })
        {
            const auto image = renderComponent (*panel, s);
            // The body between the strip and the knob rows; the duck backing below its captions
            // and between its boxes; the character column beside its buttons; sync lit.
            EXPECT_TRUE (designRegionIs (image, s, { 28, 68, 200, 3 }, bodyColour));
            EXPECT_TRUE (designRegionIs (image, s, { 30, 40, 226, 3 }, backingColour));
            EXPECT_TRUE (designRegionIs (image, s, { 135, 20, 16, 18 }, backingColour));
            EXPECT_TRUE (designRegionIs (image, s, { 86, 46, 2, 20 }, backingColour));
            EXPECT_TRUE (designRegionIs (image, s, { 29, 47, 6, 18 }, toggleOnColour));
            // PP and Rev off: their bodies are the backing colour.
            EXPECT_TRUE (designRegionIs (image, s, { 143, 47, 6, 18 }, backingColour));
            // The captions: glyphs in the top 30 % of the duck display.
            EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 33, 5, 100, 11 }, s), backingColour, 40), 40 * s * s);
            // The Sens box at 0: dim bars only; lit bars in the Release box.
            EXPECT_EQ (countPixelsLike (image, coveredPixels ({ 45, 22, 86, 15 }, s), litBar), 0);
            EXPECT_GT (countPixelsLike (image, coveredPixels ({ 45, 22, 86, 15 }, s), dimBar), 100 * s * s);
            EXPECT_GT (countPixelsLike (image, coveredPixels ({ 155, 22, 86, 15 }, s), litBar), 100 * s * s);
            // Every knob is drawn over the body.
            for (int k = 0; k < Delay::numDelayKnobs; ++k)
            {
                // Samples a 20-pixel-high band inside the knob, 12 pixels in from its top-left.
                const auto knob = panel->getKnob (k).getBounds().toFloat().reduced (12, 12).withHeight (20);
                EXPECT_GT (countPixelsUnlike (image, coveredPixels (knob, s), bodyColour, 8), 100 * s * s) << k;
            }
        }

        // The grain delay's separator, the readout backing with its text, and the pitch column.
        const auto image = renderComponent (*grain.panel, s);
        // A 1-pixel backing line at x 262 separates body columns at 259..261 and 263..266.
        EXPECT_TRUE (designRegionIs (image, s, { 262, 4, 1, 174 }, backingColour));
        EXPECT_TRUE (designRegionIs (image, s, { 259, 4, 3, 174 }, bodyColour));
        EXPECT_TRUE (designRegionIs (image, s, { 263, 4, 4, 174 }, bodyColour));
        EXPECT_TRUE (designRegionIs (image, s, { 268, 5, 110, 10 }, backingColour));
        // The readout text: more than 150 pixels off the backing colour by 60, scaled by s * s.
        EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 270, 20, 106, 30 }, s), backingColour, 60), 150 * s * s);
    }
}

TEST (DelayPanelDrawing, PowerOffKeepsBackingsAndKnobsAndDropsCaptionsAndTheReadout)
{
    ScopedEditorLookAndFeel laf;
    EffectPanelScene<FX_GrnDlPnl> grain (11100, [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    ASSERT_TRUE (grain.started());
    for (float s : { 1.0f, secondScale })
    {
        const auto image = renderComponent (*grain.panel, s);
        // With tolerance 0 the caption strip is exactly the backing colour: no glyphs while
        // powered off.
        EXPECT_EQ (countPixelsUnlike (image, coveredPixels ({ 33, 5, 100, 11 }, s), backingColour, 0), 0);
        // The readout area shows its backing alone, without text.
        EXPECT_TRUE (designRegionIs (image, s, { 268, 5, 110, 60 }, backingColour));
        EXPECT_TRUE (designRegionIs (image, s, { 86, 46, 2, 20 }, backingColour));
        const auto knob = grain.panel->getKnob (0).getBounds().toFloat().reduced (12, 12).withHeight (20);
        EXPECT_GT (countPixelsUnlike (image, coveredPixels (knob, s), bodyColour, 8), 100 * s * s);
    }
}

//==============================================================================
TEST (GrainDelayReadout, FollowsTheKnobs10msAfterTheirLastChangeAndAfterUndo)
{
    EffectPanelScene<FX_GrnDlPnl> scene (11100);
    ASSERT_TRUE (scene.started());
    auto& panel = *scene.panel;
    const auto shows = [&] (const char* text) { return panel.readoutPath.getPath() == readoutPathOf (text, panel.readoutArea); };
    ASSERT_TRUE (shows ("0.00 st"));

    scene.undo().beginNewTransaction();
    // Tune 0.75 is +12 st and Fine 0.75 is +25 cent; the readout adds them: +12.25 st.
    panel.getKnob (Grain::tuneKnob).knob.setValue (0.75, juce::sendNotificationSync);
    panel.getKnob (Grain::fineKnob).knob.setValue (0.75, juce::sendNotificationSync);
    EXPECT_TRUE (panel.isTimerRunning (Grain::readoutTimer));
    // The readout waits for its timer, so right after the change it still shows the old text.
    EXPECT_TRUE (shows ("0.00 st"));
    ASSERT_TRUE (pumpUntil ([&] { return shows ("+12.25 st"); }, 2000));
    EXPECT_FALSE (panel.isTimerRunning (Grain::readoutTimer));
    EXPECT_EQ (panel.knobText (Grain::tuneKnob), "+12 st");
    EXPECT_EQ (panel.knobText (Grain::fineKnob), "+25 cent");

    // Undo moves the knobs without their change action; the editor's refresh redraws.
    ASSERT_TRUE (scene.undo().undo());
    // Undo moves the knobs without starting the readout timer.
    EXPECT_FALSE (panel.isTimerRunning (Grain::readoutTimer));
    panel.undoRedoTrigged();
    EXPECT_TRUE (shows ("0.00 st"));

    struct Case
    {
        double tune, fine;
        const char* text;
    };
    // E.g. Fine 0.55 is +5 cent, so +0.05 st; Fine 0.0 is -50 cent, so one tune step below centre
    // (-1 st) gives -1.50 st.
    for (const auto& c : { Case { 0.5, 0.55, "+0.05 st" }, Case { 1.0, 1.0, "+24.50 st" },
                           Case { 0.5 - Grain::tuneStep, 0.0, "-1.50 st" } })
    {
        panel.getKnob (Grain::tuneKnob).knob.setValue (c.tune, juce::sendNotificationSync);
        panel.getKnob (Grain::fineKnob).knob.setValue (c.fine, juce::sendNotificationSync);
        EXPECT_TRUE (pumpUntil ([&] { return shows (c.text); }, 2000)) << c.text;
    }
    EXPECT_EQ (panel.knobText (Grain::fineKnob), "-50 cent");
}

//==============================================================================
TEST (DelayPanelMacros, SlotsWithAMacroSourceMarkItsEntryAndNothingIsCleared)
{
    EffectPanelScene<FX_GrnDlPnl> scene (11100, [] (juce::ValueTree t)
                                         {
                                             t.setProperty ("e1", 20107, nullptr);
                                             t.setProperty ("g3", 10100, nullptr);
                                             t.setProperty ("r5", "20102", nullptr);
                                             t.setProperty ("q1", 20108, nullptr);
                                         });
    // Entry 4 starts set, to show that the check only adds marks and clears none.
    std::array<int, 8> marks { 0, 0, 0, 0, 1, 0, 0, 0 };
    scene.panel->checkMacroAssignState (marks);
    // The result agrees with sources 20102 and 20107 marking entries 2 and 7, the string form
    // included, while 10100 and 20108 mark nothing.
    EXPECT_EQ (marks, (std::array<int, 8> { 0, 0, 1, 0, 1, 0, 0, 1 }));
}
