// The filter, modulated and tape delay panels offscreen, with the filter display, the wave
// selector and the wow-and-flutter display they carry: the knobs' texts, a new unit's tree,
// the display's clicks, curve and circle, the modulated delay's selectors and sync toggles,
// the tape delay's curve, the power, the layout and the colours at 1x and 1.5x.
// On screen (polling while shown): tests/gui/display/DelayDisplaysOnScreenTests.cpp; through the
// bundle: tests/host/GuiDelayPanelHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"
#include "UnitPanelChecks.h"

#include "gui/panels/modpitch/FX_WowFlutterPnl.h"
#include "gui/panels/time/FX_FltDlPnl.h"
#include "gui/panels/time/FX_ModDlPnl.h"
#include "gui/panels/time/FX_TapeDlPnl.h"

#include <cmath>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Delay = FX_DelayPanelBase;
using Filter = FX_FltDlPnl;
using Mod = FX_ModDlPnl;
using Tape = FX_TapeDlPnl;

// Drives the filter, modulated and tape delay panels through EffectPanelScene rigs offscreen,
// setting knobs, toggles and tree properties, then reading back knob texts, tree values, bounds
// and rendered pixels. The displays are fed through MasterData's fxDispSigMap, keyed by unit id
// times 100 plus an offset: 50 for the filter's curve flag or the tape's phase, 51 and 52 for the
// filter circle, and 60, which the panel's start clears. After each feed, createPath,
// drawPosCircle or updatePosPath must be called before the result shows. Clicks, undos, selector
// follows and retries land on the message loop, so those tests pump with pumpPending or pumpUntil.
// Undo checks open a transaction before each edit so that one undo takes back exactly that edit.
constexpr juce::uint32 bodyColour = 0xff4b4a4a, backingColour = 0xff171819, curveColour = 0xffc0c0c0,
                       circleColour = 0xfffaca55, wowCurveColour = 0xffb7b7b7, captionColour = 0xffeeeeee;
// Each id is its unit type times 1000 plus 100, the id addUnit hands out in the defaults test:
// type 12 gives 12100, 13 gives 13100, 14 gives 14100.
constexpr int filterId = 12100, modId = 13100, tapeId = 14100;

// A flat response of `gain` (b0 = gain, a0 = 1).
std::array<float, 6> flat (float gain) { return { gain, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f }; }

// The band-pass of the filter delay's curve at 1 kHz, Q 1 (44.1 kHz), peak 0 dB.
std::array<float, 6> bandPass()
{
    // Bilinear band-pass with Q 1. pi·1000/44100 ≈ 0.0712, its tangent ≈ 0.0714, so n ≈ 14.01. The
    // normaliser 1 + n/Q + n² is about 211.4, so c ≈ 0.00473.
    const double n = 1.0 / std::tan (juce::MathConstants<double>::pi * 1000.0 / 44100.0), c = 1.0 / (1.0 + n + n * n);
    // Same b0 b1 b2 a0 a1 a2 layout as flat, with a0 already 1. b0 = n·c ≈ 0.066 and b2 = −b0, so
    // b0 + b1 + b2 and b0 − b1 + b2 are both 0. The response therefore vanishes at DC and at
    // Nyquist, and both skirts fall off.
    return { (float) (n * c), 0.0f, (float) (-n * c), 1.0f, (float) (2.0 * c * (1.0 - n * n)), (float) (c * (1.0 - n + n * n)) };
}

// The y range of a drawable's path.
juce::Range<float> yRangeOf (const juce::DrawablePath& d)
{
    const auto b = d.getPath().getBounds();
    // Start is the smaller y, nearer the top, so start is the curve's highest point on screen and
    // end its lowest.
    return { b.getY(), b.getBottom() };
}
} // namespace

//==============================================================================
TEST (DelayPanelsWithDisplays, KnobsShowTheirTextsAndRateAndTimeFollowTheirOwnSyncToggle)
{
    EffectPanelScene<Filter> filter (filterId);
    EffectPanelScene<Mod> mod (modId);
    EffectPanelScene<Tape> tape (tapeId);
    // Each case names the panel to touch. The two toggles are always set on the modulated delay,
    // so for filter and tape cases they only leave the mod panel in a known state.
    struct Case
    {
        const char* what;
        FX_EffectPanelBase& panel;
        int knob;
        double value;
        bool delaySync, rateSync; // the modulated delay's two toggles ("b", "t")
        const char* text;
    };
    auto& f = *filter.panel;
    auto& m = *mod.panel;
    auto& t = *tape.panel;
    // The cases run in order on shared panels, so values carry over: the last Rate case leaves the
    // rate at 0.9804, which the checks after the loop read back. Freq 0.5 gives 1058 Hz, the
    // geometric mean of 80 and 14000 (√1 120 000 ≈ 1058.3).
    const Case cases[] = {
        { "Freq 0", f, Filter::freqKnob, 0.0, true, false, "80   Hz" },
        { "Freq 0.25", f, Filter::freqKnob, 0.25, true, false, "290  Hz" },
        { "Freq 0.5", f, Filter::freqKnob, 0.5, true, false, "1058 Hz" },
        { "Freq 1", f, Filter::freqKnob, 1.0, true, false, "14000Hz" },
        { "Width 0.9", f, Filter::widthKnob, 0.9, true, false, "90" },
        { "Rate free 0", m, Mod::rateKnob, 0.0, true, false, "0.01 Hz" },
        { "Rate free 0.3", m, Mod::rateKnob, 0.3, true, false, "0.31 Hz" },
        { "Rate free 0.5", m, Mod::rateKnob, 0.5, true, false, "1.10 Hz" },
        { "Rate free 1", m, Mod::rateKnob, 1.0, true, false, "20.00 Hz" },
        { "Rate synced 0", m, Mod::rateKnob, 0.0, false, true, "64" },
        { "Rate synced 0.3", m, Mod::rateKnob, 0.3, false, true, "3" },
        { "Rate synced 0.5", m, Mod::rateKnob, 0.5, false, true, "1/2" },
        { "Rate synced 0.9804", m, Mod::rateKnob, 0.9804, false, true, "1/64" },
        // each text follows its own toggle only
        { "Time, delay synced, rate free", m, Delay::timeKnob, 0.55, true, false, "1/8" },
        { "Time, delay free, rate synced", m, Delay::timeKnob, 0.55, false, true, "206 ms" },
        { "Depth 0.5", m, Mod::depthKnob, 0.5, true, false, "50 %" },
        { "Stereo 0", m, Mod::stereoKnob, 0.0, true, false, "0 %" },
        { "Wow Spd 0.3", t, Tape::wowSpeedKnob, 0.3, true, false, "30" },
        { "Fltr Spd 0.5", t, Tape::flutterSpeedKnob, 0.5, true, false, "50" },
        { "Wow Dep 0.5", t, Tape::wowDepthKnob, 0.5, true, false, "50 %" },
        { "Fltr Dep 0.1", t, Tape::flutterDepthKnob, 0.1, true, false, "10 %" },
        { "tape Time synced", t, Delay::timeKnob, 1.0, true, false, "1/1" },
    };
    for (const auto& c : cases)
    {
        // Both toggles are set before the knob, so the knob's text is formatted under this case's
        // sync state.
        m.getToggle (Delay::syncToggle).setToggleState (c.delaySync, juce::sendNotificationSync);
        m.getToggle (Mod::rateSyncToggle).setToggleState (c.rateSync, juce::sendNotificationSync);
        // sendNotificationSync runs the knob's listeners now, so the text can be read on the next
        // line without pumping.
        c.panel.getKnob (c.knob).knob.setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (c.panel.knobText (c.knob), c.text) << c.what;
    }

    // The delay's sync shows the character selector and changes only the Time text; the rate
    // sync changes only the Rate text.
    ASSERT_TRUE (mod.started());
    m.getToggle (Delay::syncToggle).setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (m.charButton.isVisible());
    // Switching the rate sync on, off and on again checks both directions, and that a repeat
    // leaves the texts where they were.
    for (const bool rateSync : { true, false, true })
    {
        m.getToggle (Mod::rateSyncToggle).setToggleState (rateSync, juce::sendNotificationSync);
        EXPECT_FALSE (m.charButton.isVisible()) << "the delay's sync is off";
        // The rate is still 0.9804 from the last Rate case, so synced it reads "1/64" and free
        // "17.88 Hz". The time is still 0.55, which with the delay's sync off reads 206 ms.
        EXPECT_EQ (m.knobText (Mod::rateKnob), rateSync ? "1/64" : "17.88 Hz");
        EXPECT_EQ (m.knobText (Delay::timeKnob), "206 ms");
    }
    m.getToggle (Delay::syncToggle).setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (m.charButton.isVisible());
    // Turning the delay's sync back on reformats the same 0.55 as "1/8", matching the first Time
    // case.
    EXPECT_EQ (m.knobText (Delay::timeKnob), "1/8");
    EXPECT_EQ (m.knobText (Mod::rateKnob), "1/64") << "unchanged";

    // The two tooltips differ only by a trailing full stop and are compared exactly.
    EXPECT_EQ (m.getToggle (Delay::syncToggle).getTooltip(), "BPM synced speed");
    EXPECT_EQ (m.getToggle (Mod::rateSyncToggle).getTooltip(), "BPM synced speed.");
    EXPECT_EQ (m.getToggle (Mod::rateSyncToggle).getButtonText(), "sync");
}

//==============================================================================
TEST (DelayPanelsWithDisplays, ANewUnitAddedToALaneHoldsThePanelsDefaultsInOneUndoStep)
{
    // rig.rack(0), rig.tree() and rig.undo() are the rack, tree and undo manager this test adds to
    // and reads.
    LanesRig rig;
    auto& rack = rig.rack (0);
    struct Extra
    {
        const char* property;
        double value;
    };
    struct Case
    {
        int type;
        std::vector<Extra> extras;
    };
    // Per type, the properties beyond the defaults common to all delays. Type 12 has two knobs
    // (p0, q0); 13 has three knobs plus s, t and u with no slot suffix; 14 has four knobs.
    const Case cases[] = {
        { 12, { { "p0", 0.5 }, { "q0", 0.9 } } },
        { 13, { { "p0", 0.3 }, { "q0", 0.5 }, { "r0", 0.0 }, { "s", 0 }, { "t", 0 }, { "u", 0 } } },
        { 14, { { "p0", 0.3 }, { "q0", 0.5 }, { "r0", 0.5 }, { "s0", 0.1 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        // Clearing the history first leaves exactly the addUnit step for the undo below to take
        // back.
        rig.undo().clearUndoHistory();
        const int id = rack.addUnit (c.type, 0);
        // This is the rule behind the ids the other tests use: type 12 gives 12100.
        ASSERT_EQ (id, c.type * 1000 + 100);
        auto* panel = dynamic_cast<FX_DelayPanelBase*> (rack.findPanel (id));
        ASSERT_NE (panel, nullptr);
        // All three delay panels are added at the same width of 383.
        EXPECT_EQ (panel->getWidth(), 383);

        const auto tree = rig.tree().getChildWithName ("F" + juce::String (id));
        // The defaults shared by all three delay types. EXPECT_EQ compares doubles exactly, so
        // each stored value must equal these literals with no rounding.
        std::vector<Extra> expected { { "a", 1 },     { "b", 1 },    { "c", 0 },     { "d", 0 },   { "o", 2 },
                                      { "e0", 0.55 }, { "f0", 0.5 }, { "g0", 0.5 },  { "h0", 0.35 }, { "i0", 0.0 },
                                      { "j0", 0.8 },  { "k0", 0.5 }, { "l0", 0.3 },  { "m", 0.0 },  { "n", 0.5 } };
        expected.insert (expected.end(), c.extras.begin(), c.extras.end());
        for (const auto& e : expected)
        {
            ASSERT_TRUE (tree.hasProperty (e.property)) << e.property;
            // The cast reads the stored var as a double, so an int stored as 1 and the literal 1
            // compare equal.
            EXPECT_EQ ((double) tree[e.property], e.value) << e.property;
        }
        // Knob k's property is the k-th letter of "efghijklpqrs" followed by "1". Knob 0 reads
        // "e1" and knob 8 reads "p1", so the letters cover at most 12 knobs.
        for (int k = 0; k < panel->getNumKnobs(); ++k)
            EXPECT_EQ ((int) tree["efghijklpqrs"[k] + juce::String (1)], 0) << k; // every first slot cleared
        // Of the character buttons, only the dotted one is lit on a new unit.
        EXPECT_TRUE (onlyLit (panel->charButton, DelayCharButton::dotted));
        EXPECT_EQ (panel->boxText (Delay::sensBox), "0");
        EXPECT_EQ (panel->boxText (Delay::releaseBox), "141.9 ms");

        // The tree and its defaults are one step: undo takes them away together.
        ASSERT_TRUE (rig.undo().undo());
        EXPECT_FALSE (rig.tree().getChildWithName ("F" + juce::String (id)).isValid());
        // Redo puts the unit back before the next case. This is why the type-13 unit is still in
        // the rack for the checks after the loop.
        ASSERT_TRUE (rig.undo().redo());
    }

    // 13100 is the modulated delay added in the loop, restored by its redo.
    auto* mod = dynamic_cast<Mod*> (rack.findPanel (13100));
    ASSERT_NE (mod, nullptr);
    // A new modulated delay starts with target 0 and the sine lit, the delay synced and the rate
    // free.
    EXPECT_TRUE (onlyLit (mod->modTarget, 0));
    EXPECT_TRUE (onlyLit (mod->wave, SinTriBtn::sine));
    EXPECT_TRUE (mod->getToggle (Delay::syncToggle).getToggleState());
    EXPECT_FALSE (mod->isRateSynced());
}

TEST (DelayPanelsWithDisplays, InitializeReturnsTheModulatedDelaysSelectorsAndRateSyncAndKeepsTheCharacter)
{
    // The lambda fills the tree before the panel binds to it. It sets s, t and u to 1, turns the
    // delay's sync off and sets the character "o" to 0.
    EffectPanelScene<Mod> scene (modId, [] (juce::ValueTree t)
                                 {
                                     for (const auto* p : { "s", "t", "u" })
                                         t.setProperty (p, 1, nullptr);
                                     t.setProperty ("b", 0, nullptr);
                                     t.setProperty ("o", 0, nullptr);
                                 });
    auto& m = *scene.panel;
    ASSERT_TRUE (onlyLit (m.modTarget, 1));
    ASSERT_TRUE (onlyLit (m.wave, SinTriBtn::triangle));
    EXPECT_FALSE (scene.undo().canUndo()) << "binding stored values writes nothing";

    // initializeAsNew sets b back to 1 and s, t, u to 0. It leaves o at 0 even though a new unit
    // gets 2, which is how the character is kept.
    scene.initializeAsNew();
    for (const auto& [property, value] : { std::pair ("b", 1), std::pair ("t", 0), std::pair ("u", 0),
                                           std::pair ("s", 0), std::pair ("o", 0) })
        EXPECT_EQ ((int) scene.tree[property], value) << property;
    EXPECT_TRUE (onlyLit (m.modTarget, 0));
    EXPECT_TRUE (onlyLit (m.wave, SinTriBtn::sine));
    // With b back at 1 the character selector shows again, as in the first test.
    EXPECT_TRUE (m.charButton.isVisible());

    // One undo restores s, t and u to 1, and canUndo is false afterwards. So the reset was a
    // single transaction, and binding recorded nothing.
    ASSERT_TRUE (scene.undo().undo());
    for (const auto* p : { "s", "t", "u" })
        EXPECT_EQ ((int) scene.tree[p], 1) << p;
    EXPECT_FALSE (scene.undo().canUndo());
}

//==============================================================================
TEST (FilterDisplay, AClickAtAnEdgeSetsFreqAndWidthClampedAsOneUndoStep)
{
    EffectPanelScene<Filter> scene (filterId);
    auto& panel = *scene.panel;
    auto& display = panel.display;
    // The case points are built from the display's own size, 112 by 118 here.
    const float w = (float) display.getWidth(), h = (float) display.getHeight();
    ASSERT_EQ (display.getBounds(), R (267, 4, 112, 118));
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        double freq, width;
        const char* freqText;
        const char* widthText;
    };
    // x maps left to right onto Freq 0..1, and y maps top to bottom onto Width 1..0; the middle
    // gives 0.5 for both. Points outside clamp to the nearest edge, so (−30, −5) gives Freq 0 and
    // Width 1.
    const Case cases[] = {
        { "left edge, top edge", { 0.0f, 0.0f }, 0.0, 1.0, "80   Hz", "100" },
        { "right edge, bottom edge", { w, h }, 1.0, 0.0, "14000Hz", "0" },
        { "the middle", { w / 2.0f, h / 2.0f }, 0.5, 0.5, "1058 Hz", "50" },
        { "outside, left and above", { -30.0f, -5.0f }, 0.0, 1.0, "80   Hz", "100" },
        { "outside, right and below", { w + 40.0f, h + 9.0f }, 1.0, 0.0, "14000Hz", "0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Setting these without the undo manager keeps the starting values out of the history. The
        // transaction then opens a fresh step for the click alone.
        scene.tree.setProperty ("p0", 0.3, nullptr);
        scene.tree.setProperty ("q0", 0.7, nullptr);
        scene.undo().beginNewTransaction();
        display.mouseDown (mouseEventAt (display, c.at));
        // The trailing {} builds the up event with no buttons held, ending the press.
        display.mouseUp (mouseEventAt (display, c.at, {}));
        EXPECT_EQ ((double) scene.tree["p0"], 0.3) << "the knobs follow on the display's next update";
        // pumpPending runs the queued update that writes both knobs.
        pumpPending();
        EXPECT_EQ ((double) scene.tree["p0"], c.freq);
        EXPECT_EQ ((double) scene.tree["q0"], c.width);
        EXPECT_EQ (panel.knobText (Filter::freqKnob), c.freqText);
        EXPECT_EQ (panel.knobText (Filter::widthKnob), c.widthText);

        ASSERT_TRUE (scene.undo().undo()); // one step takes both back
        EXPECT_EQ ((double) scene.tree["p0"], 0.3);
        EXPECT_EQ ((double) scene.tree["q0"], 0.7);
    }

    // A drag's events before the update merge into one, with the last position.
    scene.undo().beginNewTransaction();
    display.mouseDown (mouseEventAt (display, { 0.0f, 0.0f }));
    // A drag to (w/4, h) without any update in between. The merged event then gives Freq 0.25 and
    // Width 0.
    display.mouseDrag (mouseEventAt (display, { w / 4.0f, h }));
    pumpPending();
    EXPECT_EQ ((double) scene.tree["p0"], 0.25);
    EXPECT_EQ ((double) scene.tree["q0"], 0.0);
    // The release comes after the values are checked, so the result read is the drag's own.
    display.mouseUp (mouseEventAt (display, { w / 4.0f, h }, {}));

    // A display outside a filter panel changes nothing.
    FxFilterDispPanel alone (filterId, *scene.editor.masterData);
    alone.setSize (100, 100);
    alone.mouseDown (mouseEventAt (alone, { 10.0f, 10.0f }));
    pumpPending();
    EXPECT_EQ ((double) scene.tree["p0"], 0.25);
}

TEST (FilterDisplay, LevelsAndWhereTheyAreDrawn)
{
    struct Case
    {
        float magnitude, level;
    };
    // Converts decibels to a linear magnitude, 10^(v/20); +30 dB is about 31.62.
    const auto dB = [] (float v) { return std::pow (10.0f, v / 20.0f); };
    // The −12 and −24 dB cases fit 1 + 0.0375·dB: 1 − 0.45 = 0.55 and 1 − 0.9 = 0.1. Anything
    // lower, zero, negatives and NaN all give 0.1. Above 0 dB the level creeps only to 1.675 at
    // +18 and 1.69 at +30.
    for (const auto& c : { Case { 1.0f, 1.0f }, Case { dB (30.0f), 1.69f }, Case { dB (18.0f), 1.675f },
                           Case { dB (-12.0f), 0.55f }, Case { dB (-24.0f), 0.1f }, Case { dB (-40.0f), 0.1f },
                           Case { 0.0f, 0.1f }, Case { -1.0f, 0.1f }, Case { std::nanf (""), 0.1f } })
        EXPECT_NEAR (FxFilterDispPanel::levelOf (c.magnitude), c.level, 1.0e-4f) << c.magnitude;

    // 0 dB at 0.3 of the plot for the filter delay, the middle for the filters; the top
    // level above the top, -24 dB below the bottom.
    EXPECT_FLOAT_EQ (FxFilterDispPanel::yOfLevel (1.0f, 100.0f, 12), 30.0f);
    // With 24 as the last argument, 0 dB sits at the middle of a 100-high plot.
    EXPECT_NEAR (FxFilterDispPanel::yOfLevel (1.0f, 100.0f, 24), 50.0f, 0.01f);
    // The three cases with 12 fit y = h·(0.3 + 0.9·(1 − level)). Level 1.69 gives 30 − 62.1 =
    // −32.1, above the top edge.
    EXPECT_NEAR (FxFilterDispPanel::yOfLevel (1.69f, 100.0f, 12), -32.1f, 0.01f);
    // With 25, the top level lands at 1.70, just inside the top.
    EXPECT_NEAR (FxFilterDispPanel::yOfLevel (1.69f, 100.0f, 25), 1.70f, 0.01f);
    // Level 0.1 gives 30 + 0.9·90 = 111, eleven below a 100-high plot.
    EXPECT_NEAR (FxFilterDispPanel::yOfLevel (0.1f, 100.0f, 12), 111.0f, 0.01f);
}

TEST (FilterDisplay, TakesPublishedCurvesDrawsThemAtTheirLevelsAndRedrawsOnAResize)
{
    EffectPanelScene<Filter> scene (filterId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    // The plot is the display less 2 in height, 118 − 2 = 116.
    const float plotHeight = (float) display.getHeight() - 2.0f;
    EXPECT_TRUE (display.zeroLine.getPath().isEmpty()) << "no 0 dB line for the filter delay";

    // Before any publish, createPath has no coefficients and leaves the curve empty.
    display.createPath();
    EXPECT_TRUE (display.curve.getPath().isEmpty()) << "nothing before the engine publishes";

    struct Case
    {
        const char* what;
        std::array<float, 6> coefficients;
        float top, bottom; // the curve's y range, stroke included
    };
    // At 118 high, 0.025·118 = 2.95 clamps to 2, so the 0 dB case expects 0.3·116 ± 1, that is
    // 33.8 to 35.8.
    const float stroke = juce::jlimit (1.0f, 2.0f, 0.025f * (float) display.getHeight());
    const Case cases[] = {
        { "0 dB", flat (1.0f), 0.3f * plotHeight - stroke / 2.0f, 0.3f * plotHeight + stroke / 2.0f },
        { "+30 dB", flat (31.623f), FxFilterDispPanel::yOfLevel (1.69f, plotHeight, 12) - stroke / 2.0f,
          FxFilterDispPanel::yOfLevel (1.69f, plotHeight, 12) + stroke / 2.0f },
        { "-30 dB", flat (0.0316f), 1.11f * plotHeight - stroke / 2.0f, 1.11f * plotHeight + stroke / 2.0f },
        { "a0 = 0", { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, 1.11f * plotHeight - stroke / 2.0f,
          1.11f * plotHeight + stroke / 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // createPath on the next line takes the published curve, and the following check sees its
        // flag at id·100 + 50 cleared.
        publishCurve (md, filterId, c.coefficients);
        display.createPath();
        EXPECT_EQ (md.fxDispSigMap.get (filterId * 100 + 50), 0.0f) << "the flag is taken";
        const auto y = yRangeOf (display.curve);
        EXPECT_NEAR (y.getStart(), c.top, 0.05f);
        EXPECT_NEAR (y.getEnd(), c.bottom, 0.05f);
    }

    // A band-pass: its peak at 0 dB, its skirts falling below the bottom.
    publishCurve (md, filterId, bandPass());
    display.createPath();
    const auto band = yRangeOf (display.curve);
    // The peak is checked at 0.3 of the plot with a wider tolerance, since the sampled curve may
    // not hit 1 kHz exactly.
    EXPECT_NEAR (band.getStart(), 0.3f * plotHeight - stroke / 2.0f, 0.5f);
    EXPECT_GT (band.getEnd(), (float) display.getHeight());

    // With no new flag the curve stays; a resize redraws it from the coefficients it took.
    md.filterCoefMap.obtain (filterId).write (flat (1.0f).data(), 6);
    display.createPath();
    EXPECT_EQ (yRangeOf (display.curve), band);
    // At 60 high the plot is 58 and the stroke 0.025·60 = 1.5, so the peak's top is 0.3·58 − 0.75
    // = 16.65. The curve still reaches x 110 of the 112 width.
    display.setSize (display.getWidth(), 60);
    EXPECT_NEAR (yRangeOf (display.curve).getStart(), 0.3f * 58.0f - 0.75f, 0.5f);
    EXPECT_NEAR (display.curve.getPath().getBounds().getRight(), 110.0f, 0.1f);
}

TEST (FilterDisplay, TheCircleSitsAtTheStoredKnobsAndIsADiscWhileHoveredOrPressed)
{
    ScopedEditorLookAndFeel laf;
    EffectPanelScene<Filter> scene (filterId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    // Keys +51 and +52 hold the positions the circle is drawn at. 0.25 of the 112 width gives x
    // 28, and 0.5 of the 118 height gives y 59.
    md.fxDispSigMap.set (filterId * 100 + 51, 0.25f);
    md.fxDispSigMap.set (filterId * 100 + 52, 0.5f);
    publishCurve (md, filterId, flat (1.0f));
    display.createPath();

    // The diameter is 0.12 of the display's height: 0.12·118 = 14.16, so the circle area starts at
    // 28 − 7.08 = 20.92.
    const float d = 0.12f * 118.0f;
    EXPECT_EQ (display.getCircleArea(), juce::Rectangle<float> (28.0f - d / 2.0f, 59.0f - d / 2.0f, d, d));
    // getCircleArea is in the display's coordinates; adding the display's position gives the panel
    // coordinates the render uses.
    const auto centre = display.getCircleArea().getCentre() + display.getPosition().toFloat();
    // Looks for circle-coloured pixels in a 4-by-4 design square at the centre. A ring leaves its
    // centre empty, while a disc fills it.
    const auto filledAtCentre = [&] (float s)
    {
        const auto image = renderComponent (*scene.panel, s);
        return countPixelsLike (image, coveredPixels ({ centre.x - 2.0f, centre.y - 2.0f, 4.0f, 4.0f }, s), circleColour, 2) > 0;
    };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool disc;
    };
    // at(dx) lies dx right of the circle's centre. at(d) is a whole diameter out, past the 7.08
    // radius, so it is off the circle.
    const auto at = [&] (float dx) { return display.getCircleArea().getCentre().translated (dx, 0.0f); };
    // A press anywhere on the display shows the disc until release, even three diameters from the
    // circle. Moving off or leaving ends the hover.
    const Step steps[] = {
        { "at rest", [] {}, false },
        { "hovered", [&] { display.mouseMove (mouseEventAt (display, at (0.0f), {})); }, true },
        { "moved off", [&] { display.mouseMove (mouseEventAt (display, at (d), {})); }, false },
        { "hovered again", [&] { display.mouseMove (mouseEventAt (display, at (0.0f), {})); }, true },
        { "left", [&] { display.mouseExit (mouseEventAt (display, at (0.0f), {})); }, false },
        { "pressed elsewhere", [&] { display.mouseDown (mouseEventAt (display, at (3.0f * d))); }, true },
        { "released", [&] { display.mouseUp (mouseEventAt (display, at (3.0f * d), {})); }, false },
    };
    for (const auto& step : steps)
    {
        step.act();
        // Each step's name doubles as its expected hover state: only steps whose name starts with
        // "hovered" are hovering.
        EXPECT_EQ (display.isHovering(), juce::String (step.what).startsWith ("hovered")) << step.what;
        for (float s : { 1.0f, secondScale })
            EXPECT_EQ (filledAtCentre (s), step.disc) << step.what << " at " << s;
    }
    scene.undo().clearUndoHistory(); // the press set the knobs; not this test's business

    // Near an edge the circle is drawn inside the display (the ring's stroke, 2 wide, centred
    // on the circle's edge).
    md.fxDispSigMap.set (filterId * 100 + 51, 1.0f);
    md.fxDispSigMap.set (filterId * 100 + 52, 0.0f);
    // drawPosCircle reads the new positions directly, without needing a curve publish.
    display.drawPosCircle();
    const auto ring = display.circle.getPath().getBounds();
    EXPECT_NEAR (ring.getRight(), 113.0f, 0.01f);
    EXPECT_NEAR (ring.getBottom(), 119.0f, 0.01f);
}

TEST (FilterDisplay, ThePanelsStartAsksForACurveAndThePowerHidesIt)
{
    EffectPanelScene<Filter> scene (filterId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    // Key +60 is set before the start and must read 0 once the panel has started.
    md.fxDispSigMap.set (filterId * 100 + 60, 1.0f);
    ASSERT_TRUE (scene.started());
    EXPECT_EQ (md.fxDispSigMap.get (filterId * 100 + 60), 0.0f);
    EXPECT_TRUE (display.isEnabled());
    EXPECT_TRUE (display.curve.isVisible() && display.circle.isVisible());

    // Power off disables the display and hides the curve and circle. The display itself stays
    // visible, so its backing still shows.
    scene.panel->titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (display.isEnabled());
    EXPECT_FALSE (display.curve.isVisible());
    EXPECT_FALSE (display.circle.isVisible());
    EXPECT_TRUE (display.isVisible());
    scene.panel->titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (display.curve.isVisible() && display.circle.isVisible());
}

//==============================================================================
TEST (ModulatedDelayPanel, TargetAndWaveSelectorsWriteOnceFollowUndoAndRestoreWithoutWriting)
{
    EffectPanelScene<Mod> scene (modId);
    ASSERT_TRUE (scene.started());
    auto& m = *scene.panel;
    // Counts writes to "s", the target selector, and to "u", the wave selector.
    PropertyWriteCounter targetWrites (scene.tree, "s"), waveWrites (scene.tree, "u");
    // Waits, pumping for up to 2000 ms, until the selector's follow timer has stopped.
    const auto followed = [] (FxModeSelector& s)
    { return pumpUntil ([&] { return ! s.isTimerRunning (FxModeSelector::followTimer); }, 2000); };

    scene.undo().beginNewTransaction();
    m.modTarget.getButton (1).triggerClick();
    // The click's write lands on the message loop, hence the pumping.
    ASSERT_TRUE (pumpUntil ([&] { return targetWrites.count > 0; }, 2000));
    scene.undo().beginNewTransaction();
    // A second click on the already lit "Amp" must not write again.
    m.modTarget.getButton (1).triggerClick();
    pumpPending();
    ASSERT_TRUE (followed (m.modTarget));
    EXPECT_EQ (targetWrites.count, 1) << "\"Amp\" again writes nothing";
    EXPECT_EQ ((int) scene.tree["s"], 1);

    // An undo is followed on the selector's timer, not at once (how late is not timed: the
    // framework's timer thread fires a timer early by as long as the busy machine held it).
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (scene.undo().undo());
    // Waits until the follow timer has started or the selector already shows 0. The next check
    // fails in the second case, proving the selector does not follow the undo at once.
    ASSERT_TRUE (pumpUntil ([&] { return m.modTarget.isTimerRunning (FxModeSelector::followTimer) || onlyLit (m.modTarget, 0); }, 2000));
    EXPECT_TRUE (onlyLit (m.modTarget, 1)) << "lit before its timer ran";
    ASSERT_TRUE (pumpUntil ([&] { return onlyLit (m.modTarget, 0); }, 2000));
    // Only a loose bound, per the note above on how early the framework's timers can fire.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    ASSERT_TRUE (followed (m.modTarget));
    // One write came from the click and one from the undo.
    EXPECT_EQ (targetWrites.count, 2) << "only the undo's own write";

    scene.undo().beginNewTransaction();
    // The wave selector is checked in the same way as the target, starting from sine.
    m.wave.getButton (SinTriBtn::triangle).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return waveWrites.count > 0; }, 2000));
    EXPECT_EQ ((int) scene.tree["u"], 1);
    EXPECT_TRUE (onlyLit (m.wave, SinTriBtn::triangle));
    ASSERT_TRUE (scene.undo().undo());
    ASSERT_TRUE (pumpUntil ([&] { return m.wave.isTimerRunning (FxModeSelector::followTimer) || onlyLit (m.wave, SinTriBtn::sine); }, 2000));
    EXPECT_TRUE (onlyLit (m.wave, SinTriBtn::triangle)) << "lit before its timer ran";
    ASSERT_TRUE (pumpUntil ([&] { return onlyLit (m.wave, SinTriBtn::sine); }, 2000));
    ASSERT_TRUE (followed (m.wave));
    // As for the target: one write from the click and one from the undo.
    EXPECT_EQ (waveWrites.count, 2);

    // A stored "Amp" and triangle are lit at binding, without a write.
    EffectPanelScene<Mod> restored (13101, [] (juce::ValueTree t)
                                    {
                                        t.setProperty ("s", 1, nullptr);
                                        t.setProperty ("u", 1, nullptr);
                                    });
    // The counter is attached after binding, so it counts only what the start writes.
    PropertyWriteCounter restoredWrites (restored.tree, "s");
    EXPECT_TRUE (onlyLit (restored.panel->modTarget, 1));
    EXPECT_TRUE (onlyLit (restored.panel->wave, SinTriBtn::triangle));
    ASSERT_TRUE (restored.started());
    EXPECT_EQ (restoredWrites.count, 0);
    // Binding to stored values left nothing to undo.
    EXPECT_FALSE (restored.undo().canUndo());
}

TEST (ModulatedDelayPanel, SinTriBtnIsTwoIconButtonsOverTheHiddenClockTypeSlider)
{
    // A standalone SinTriBtn with no panel around it.
    SinTriBtn wave;
    EXPECT_EQ (wave.hiddenSlider.getName(), "ClockType");
    // The hidden slider is never added as a child component.
    EXPECT_EQ (wave.hiddenSlider.getParentComponent(), nullptr);
    for (int i = 0; i < 2; ++i)
    {
        auto& b = wave.getWaveButton (i);
        // The two buttons carry the texts "0" and "4", and each one's "index" property matches its
        // position.
        EXPECT_EQ (b.getButtonText(), i == 0 ? "0" : "4");
        EXPECT_EQ ((int) b.getProperties()["index"], i);
        EXPECT_EQ (b.getRadioGroupId(), FxModeSelector::radioGroup);
        EXPECT_TRUE (b.isConnectedOnLeft() && b.isConnectedOnRight());
        EXPECT_EQ (b.getTooltip(), "");
        EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId).getARGB(), 0xff696969u);
        EXPECT_EQ (b.baseColour.getARGB(), 0xff171819u);
        EXPECT_EQ (b.offBrighten, 0.2f);
    }
    struct Case
    {
        int width, height;
        R first, second;
    };
    // At 53 by 20 the inner 51 by 18 area, 1 in from each edge, splits into two 25-wide buttons at
    // x 1 and 26, leaving the odd pixel unused. At 2 by 2 and at 0 by 0, both buttons collapse to
    // 0 by 0 at (1, 1) rather than going negative.
    for (const auto& c : { Case { 53, 20, { 1, 1, 25, 18 }, { 26, 1, 25, 18 } }, Case { 2, 2, { 1, 1, 0, 0 }, { 1, 1, 0, 0 } },
                           Case { 0, 0, { 1, 1, 0, 0 }, { 1, 1, 0, 0 } } })
    {
        wave.setSize (c.width, c.height);
        EXPECT_EQ (wave.getButton (0).getBounds(), c.first) << c.width;
        EXPECT_EQ (wave.getButton (1).getBounds(), c.second) << c.width;
    }
}

TEST (ModulatedDelayPanel, PowerOffDisablesTheSelectorsAndHidesBothCaptions)
{
    // Storing "a" as 0 starts the unit with its power off.
    EffectPanelScene<Mod> scene (modId, [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    ASSERT_TRUE (scene.started());
    auto& m = *scene.panel;
    for (int k = 0; k < m.getNumKnobs(); ++k)
        EXPECT_FALSE (m.getKnob (k).isEnabled()) << k;
    // The panel's four toggles, indices 0 to 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (m.getToggle (i).isEnabled()) << i;
    EXPECT_FALSE (m.modTarget.isEnabled());
    EXPECT_FALSE (m.wave.isEnabled());
    EXPECT_FALSE (m.captionPath.isVisible());
    EXPECT_FALSE (m.modCaptionPath.isVisible());
    // Powering on enables both selectors and shows the modulation caption.
    m.titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (m.wave.isEnabled() && m.modTarget.isEnabled());
    EXPECT_TRUE (m.modCaptionPath.isVisible());
}

//==============================================================================
TEST (TapeDelayPanel, WowDepFltrSpdAndFltrDepRedrawTheCurveWowSpdDoesNotUndoDoes)
{
    EffectPanelScene<Tape> scene (tapeId);
    auto& t = *scene.panel;
    auto& display = t.display;
    // The curve is already drawn when the scene is built.
    ASSERT_FALSE (display.curve.getPath().isEmpty());
    struct Case
    {
        int knob;
        double value;
        bool redraws;
    };
    // Wow speed leaves the curve alone, since the curve spans one wow cycle whatever the speed;
    // the other three knobs redraw it.
    for (const auto& c : { Case { Tape::wowSpeedKnob, 0.9, false }, Case { Tape::wowDepthKnob, 0.8, true },
                           Case { Tape::flutterSpeedKnob, 0.1, true }, Case { Tape::flutterDepthKnob, 0.7, true } })
    {
        // The path is copied, so a redraw shows up as a difference.
        const auto before = display.curve.getPath();
        t.getKnob (c.knob).knob.setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (display.curve.getPath() != before, c.redraws) << t.getKnob (c.knob).paramName;
    }

    // Undo moves Fltr Dep back without its change action; the editor's refresh redraws.
    const auto drawn = display.curve.getPath();
    scene.undo().beginNewTransaction();
    // A direct change to the knob runs its action and redraws at once.
    t.getKnob (Tape::flutterDepthKnob).knob.setValue (0.0, juce::sendNotificationSync);
    const auto flutterless = display.curve.getPath();
    ASSERT_NE (flutterless, drawn);
    ASSERT_TRUE (scene.undo().undo());
    EXPECT_EQ (display.curve.getPath(), flutterless);
    // undoRedoTrigged is the editor's refresh call. It redraws from the restored knob value.
    t.undoRedoTrigged();
    EXPECT_EQ (display.curve.getPath(), drawn);
}

TEST (TapeDelayPanel, TheCurveSpansOneWowCycleFlatWithoutWowDepth)
{
    EffectPanelScene<Tape> scene (tapeId);
    auto& t = *scene.panel;
    auto& display = t.display;
    // The curve and the checks below are measured against this area inside the display.
    const auto area = display.getArea();
    EXPECT_EQ (display.curve.getFill().colour.getARGB(), wowCurveColour);

    struct Case
    {
        double wowDepth, flutterDepth;
        float top, bottom; // the curve's height range, 0..1 of the area from the bottom
    };
    // curveValue runs 0..1 up from the bottom. Wow depth d gives 0.5 ± d/2, so 1 spans 0..1 and
    // 0.5 spans 0.25..0.75. With wow depth 0, a flutter depth of 0.1 still leaves every value at
    // 0.5.
    for (const auto& c : { Case { 0.0, 0.1, 0.5f, 0.5f }, Case { 1.0, 0.0, 0.0f, 1.0f }, Case { 0.5, 0.0, 0.25f, 0.75f } })
    {
        t.getKnob (Tape::wowDepthKnob).knob.setValue (c.wowDepth, juce::sendNotificationSync);
        t.getKnob (Tape::flutterDepthKnob).knob.setValue (c.flutterDepth, juce::sendNotificationSync);
        // Starting lo at 1 and hi at 0 lets the first point replace both.
        float lo = 1.0f, hi = 0.0f;
        for (int i = 0; i < WowFlutterDispPanel::numPoints; ++i)
        {
            lo = std::min (lo, display.curveValue (i));
            hi = std::max (hi, display.curveValue (i));
        }
        EXPECT_NEAR (lo, c.top, 0.01f) << c.wowDepth;
        EXPECT_NEAR (hi, c.bottom, 0.01f) << c.wowDepth;
        const auto drawn = display.curve.getPath().getBounds();
        EXPECT_NEAR (drawn.getX(), area.getX(), 1.0f);
        // The right edge gets a slightly wider tolerance than the left.
        EXPECT_NEAR (drawn.getRight(), area.getRight(), 1.5f);
        if (c.wowDepth == 0.0)
        {
            EXPECT_NEAR (drawn.getCentreY(), area.getCentreY(), 0.01f) << "a flat line at mid height";
            // A flat line is only as tall as its stroke.
            EXPECT_NEAR (drawn.getHeight(), WowFlutterDispPanel::curveStroke, 0.01f);
        }
    }
    // After the loop the wow depth is 0.5, so the sine's top is 0.5 + 0.25 = 0.75, at point 32.
    EXPECT_NEAR (display.curveValue (32), 0.75f, 0.01f) << "a quarter cycle in: the sine's top";
}

TEST (TapeDelayPanel, TheDotFollowsThePublishedPhaseOnTheCurveAndHidesWhenNegative)
{
    EffectPanelScene<Tape> scene (tapeId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    const auto area = display.getArea();
    // The dot's expected width is twice this radius.
    const float r = display.getDotRadius();
    struct Case
    {
        float phase;
        bool shown;
        int point; // the curve point the dot sits on
    };
    // Phase 0.25 sits on point 32 and 0.5 on point 64, and a negative phase hides the dot. Phase
    // 1.2 is held on the last point, 127, while its x is still area.x + 1.2·width, past the area's
    // right edge.
    for (const auto& c : { Case { 0.25f, true, 32 }, Case { 0.5f, true, 64 }, Case { -1.0f, false, 0 },
                           Case { 1.2f, true, 127 } })
    {
        // For the tape delay, key +50 carries the phase.
        md.fxDispSigMap.set (tapeId * 100 + 50, c.phase);
        display.updatePosPath();
        const auto dot = display.dot.getPath().getBounds();
        ASSERT_EQ (! dot.isEmpty(), c.shown) << c.phase;
        if (! c.shown)
            continue;
        EXPECT_NEAR (dot.getCentreX(), area.getX() + c.phase * area.getWidth(), 0.01f) << c.phase;
        // Since curveValue counts up from the bottom, the dot's y is area.y + (1 − value)·height.
        EXPECT_NEAR (dot.getCentreY(), area.getY() + (1.0f - display.curveValue (c.point)) * area.getHeight(), 0.01f);
        EXPECT_NEAR (dot.getWidth(), 2.0f * r, 0.01f);
    }

    // A phase within float rounding of the last one moves nothing.
    md.fxDispSigMap.set (tapeId * 100 + 50, 0.5f);
    display.updatePosPath();
    const auto placed = display.dot.getPath();
    // nextafter gives the next float above 0.5, the smallest change a float can make.
    md.fxDispSigMap.set (tapeId * 100 + 50, std::nextafter (0.5f, 1.0f));
    // Clearing the dot shows whether updatePosPath rebuilt it.
    display.dot.setPath ({});
    display.updatePosPath();
    EXPECT_TRUE (display.dot.getPath().isEmpty()) << "not redrawn";
    // 1e−4 is far beyond float rounding at 0.5, so this phase must move the dot.
    md.fxDispSigMap.set (tapeId * 100 + 50, 0.5f + 1.0e-4f);
    display.updatePosPath();
    EXPECT_FALSE (display.dot.getPath().isEmpty());
    EXPECT_NE (display.dot.getPath(), placed);
}

TEST (TapeDelayPanel, DisplaySizesDotRadiusAndRetriesWhileItCannotDraw)
{
    // A display built from a MasterData with no processor and with no panel around it.
    MasterData md (nullptr);
    WowFlutterDispPanel display (md, tapeId, juce::Colour (Tape::displayColour));
    struct Case
    {
        int width, height;
        juce::Rectangle<float> area;
        float radius;
    };
    // The area's x is 0.02·(w − 2) and its width 0.96·(w − 2): 200 wide gives 3.96 and 190.08, 60
    // gives 1.16 and 55.68, and 2 gives width 0 at x 1. Its y is 0.12·h and its height 0.76·h (200
    // → 24 and 152); 8 high gives 1 and 6. The radius is 0.1 of the area height, held in 1..20:
    // 152 → 15.2, 6 → 1, 304 → 20, 38 → 3.8.
    for (const auto& c : { Case { 200, 200, { 3.96f, 24.0f, 190.08f, 152.0f }, 15.2f }, Case { 60, 8, { 1.16f, 1.0f, 55.68f, 6.0f }, 1.0f },
                           Case { 100, 400, { 1.96f, 48.0f, 94.08f, 304.0f }, 20.0f }, Case { 2, 50, { 1.0f, 6.0f, 0.0f, 38.0f }, 3.8f } })
    {
        display.setSize (c.width, c.height);
        const auto a = display.getArea();
        EXPECT_NEAR (a.getX(), c.area.getX(), 1.0e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR (a.getY(), c.area.getY(), 1.0e-3f);
        EXPECT_NEAR (a.getWidth(), c.area.getWidth(), 1.0e-3f);
        EXPECT_NEAR (a.getHeight(), c.area.getHeight(), 1.0e-3f);
        EXPECT_NEAR (display.getDotRadius(), c.radius, 1.0e-4f);
    }
    // 2 wide: no area, no curve, and a retry every 200 ms until it can draw.
    EXPECT_TRUE (display.curve.getPath().isEmpty());
    // The last size, 2 wide, has no area, so the retry timer is left running.
    EXPECT_TRUE (display.isTimerRunning (WowFlutterDispPanel::retryTimer));
    display.setSize (80, 40);
    EXPECT_FALSE (display.curve.getPath().isEmpty()) << "flat at mid height without an owner";
    EXPECT_NEAR (display.curve.getPath().getBounds().getCentreY(), display.getArea().getCentreY(), 0.01f);
    // updatePath on a disabled display empties and hides the curve.
    display.setEnabled (false);
    display.updatePath();
    EXPECT_TRUE (display.curve.getPath().isEmpty());
    EXPECT_FALSE (display.curve.isVisible());
    display.setEnabled (true);
    // Pumping lets the retry timer fire and draw the curve once the display is enabled again.
    ASSERT_TRUE (pumpUntil ([&] { return ! display.curve.getPath().isEmpty(); }, 2000)) << "the retry draws it";
    EXPECT_FALSE (display.isTimerRunning (WowFlutterDispPanel::retryTimer));
}

TEST (TapeDelayPanel, PowerOffHidesTheDisplay)
{
    // Storing "a" as 0 starts the tape delay powered off.
    EffectPanelScene<Tape> scene (tapeId, [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    ASSERT_TRUE (scene.started());
    auto& t = *scene.panel;
    EXPECT_FALSE (t.display.isVisible());
    EXPECT_FALSE (t.display.isEnabled());
    for (int k = 0; k < t.getNumKnobs(); ++k)
        EXPECT_FALSE (t.getKnob (k).isEnabled()) << k;
    t.titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (t.display.isVisible() && t.display.isEnabled());
    // After power on, the curve may take a turn of the message loop, hence pumping up to 2000 ms.
    ASSERT_TRUE (pumpUntil ([&] { return ! t.display.curve.getPath().isEmpty(); }, 2000));
}

// With its unit off, a wow-and-flutter display (the tape delay's and the wow-and-flutter
// unit's) builds nothing and starts no retry when an undo anywhere makes the editor refresh
// every panel; switched on, it draws the curve at once.
template <typename Panel>
void waitsWhileOffAndDrawsWhenSwitchedOn (int id)
{
    // Storing "a" as 0 starts the unit off, so its display is disabled from the start.
    EffectPanelScene<Panel> scene (id, [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    ASSERT_TRUE (scene.started());
    auto& panel = *scene.panel;
    auto& display = panel.display;
    ASSERT_FALSE (display.isEnabled());

    // An edit of another unit, undone, and the editor's refresh of every panel after it.
    auto other = scene.editor.masterTree.getOrCreateChildWithName ("F10100", nullptr);
    scene.undo().beginNewTransaction();
    other.setProperty ("e0", 0.2, &scene.undo());
    ASSERT_TRUE (scene.undo().undo());
    // Calling undoRedoTrigged by hand mirrors the editor's refresh of every panel after an undo.
    panel.undoRedoTrigged();
    EXPECT_TRUE (display.curve.getPath().isEmpty());
    EXPECT_FALSE (display.isTimerRunning (WowFlutterDispPanel::retryTimer)) << "no retry while off";

    panel.titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
    // Switching on draws the curve without any pumping.
    EXPECT_FALSE (display.curve.getPath().isEmpty()) << "drawn as it is switched on";
    EXPECT_FALSE (display.isTimerRunning (WowFlutterDispPanel::retryTimer));
}

TEST (WowFlutterDisplay, WaitsWithoutARetryWhileItsUnitIsOffAndDrawsWhenSwitchedOn)
{
    {
        SCOPED_TRACE ("tape delay");
        waitsWhileOffAndDrawsWhenSwitchedOn<Tape> (tapeId);
    }
    {
        SCOPED_TRACE ("wow and flutter");
        // The same check for the wow-and-flutter unit's panel, id 23100.
        waitsWhileOffAndDrawsWhenSwitchedOn<FX_WowFlutterPnl> (23100);
    }
}

//==============================================================================
TEST (DelayPanelsWithDisplays, RightColumnsAtTheStandardWidth)
{
    EffectPanelScene<Filter> filter (filterId);
    EffectPanelScene<Mod> mod (modId);
    EffectPanelScene<Tape> tape (tapeId);
    auto& f = *filter.panel;
    auto& m = *mod.panel;
    auto& t = *tape.panel;
    // Work area (28, 4, 351, 174); the right column's content from x 267, 112 wide, after a
    // 9-pixel gap with its separator at x 262. The delay section as in the simple delay.
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    // Freq, Stereo and Fltr Spd share (267, 126); Rate and Wow Spd share (267, 72). The tape
    // display's x 268 and width 110 are the 267 column and 112 width less 1 on each side. Its top
    // is 4 + 1 = 5, and its height is 174 − 111 = 63 less 2, so 61.
    const Case cases[] = {
        { "filter Time", &f.getKnob (Delay::timeKnob), { 28, 72, 56, 52 } },
        { "filter Rev", &f.getToggle (Delay::revToggle), { 199, 45, 59, 22 } },
        { "filter Release box", &f.getBox (Delay::releaseBox), { 155, 21, 86, 17 } },
        { "Freq", &f.getKnob (Filter::freqKnob), { 267, 126, 56, 52 } },
        { "Width", &f.getKnob (Filter::widthKnob), { 325, 126, 54, 52 } },
        { "filter display", &f.display, { 267, 4, 112, 118 } },
        { "Stereo", &m.getKnob (Mod::stereoKnob), { 267, 126, 56, 52 } },
        { "target", &m.modTarget, { 327, 134, 50, 36 } },
        { "Rate", &m.getKnob (Mod::rateKnob), { 267, 72, 56, 52 } },
        { "Depth", &m.getKnob (Mod::depthKnob), { 325, 72, 54, 52 } },
        { "rate sync", &m.getToggle (Mod::rateSyncToggle), { 267, 45, 56, 22 } },
        { "wave", &m.wave, { 325, 46, 53, 20 } },
        { "mod character", &m.charButton, { 88, 48, 50, 16 } },
        { "Fltr Spd", &t.getKnob (Tape::flutterSpeedKnob), { 267, 126, 56, 52 } },
        { "Fltr Dep", &t.getKnob (Tape::flutterDepthKnob), { 325, 126, 54, 52 } },
        { "Wow Spd", &t.getKnob (Tape::wowSpeedKnob), { 267, 72, 56, 52 } },
        { "Wow Dep (touching Wow Spd)", &t.getKnob (Tape::wowDepthKnob), { 323, 72, 56, 52 } },
        { "tape display (area H - 111 high, less 1 around)", &t.display, { 268, 5, 110, 61 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.bounds) << c.what;

    // Folded, nothing of the panels' own moves; squeezed, nothing becomes negative.
    for (FX_DelayPanelBase* p : { (FX_DelayPanelBase*) &f, (FX_DelayPanelBase*) &m, (FX_DelayPanelBase*) &t })
    {
        // Using numDelayKnobs as an index gives the first knob after the delay section's, the
        // panel's own.
        const auto knob = p->getKnob (Delay::numDelayKnobs).getBounds();
        // dontSendNotification changes the fold state without running the fold button's action, so
        // only setSize acts on the folded panel.
        p->foldButton.setToggleState (true, juce::dontSendNotification);
        p->setSize (24, 182);
        EXPECT_EQ (p->getKnob (Delay::numDelayKnobs).getBounds(), knob);
        p->foldButton.setToggleState (false, juce::dontSendNotification);
        // The last size, 0 by 0, checks that the layout clamps rather than giving children
        // negative sizes.
        for (const auto& size : { juce::Point<int> (30, 20), juce::Point<int> (150, 60), juce::Point<int> (0, 0) })
        {
            p->setSize (size.x, size.y);
            for (auto* child : p->getChildren())
            {
                EXPECT_GE (child->getWidth(), 0);
                EXPECT_GE (child->getHeight(), 0);
            }
        }
    }
}

TEST (DelayPanelsWithDisplays, BackingsCaptionsCurvesAndSelectorsAtBothScales)
{
    ScopedEditorLookAndFeel laf;
    EffectPanelScene<Filter> filter (filterId);
    EffectPanelScene<Mod> mod (modId);
    EffectPanelScene<Tape> tape (tapeId);
    ASSERT_TRUE (filter.started() && mod.started() && tape.started());
    auto& md = *filter.editor.masterData;
    // Circle keys of 0.5 and 0.9 and the band-pass curve give the filter render something to find.
    // The circle's centre comes to about x 267 + 56 = 323 and y 4 + 0.1·118 = 15.8.
    md.fxDispSigMap.set (filterId * 100 + 51, 0.5f);
    md.fxDispSigMap.set (filterId * 100 + 52, 0.9f);
    publishCurve (md, filterId, bandPass());
    filter.panel->display.createPath();

    // Each panel is rendered at 1x and again at the second scale.
    for (float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        for (auto* panel : { (FX_DelayPanelBase*) filter.panel.get(), (FX_DelayPanelBase*) mod.panel.get(),
                             (FX_DelayPanelBase*) tape.panel.get() })
        {
            // designRegionIs scales a region given in design pixels by s before comparing it.
            const auto image = renderComponent (*panel, s);
            // the separator and the body on either side of it; the duck backing
            EXPECT_TRUE (designRegionIs (image, s, { 262, 4, 1, 174 }, backingColour));
            EXPECT_TRUE (designRegionIs (image, s, { 259, 4, 3, 174 }, bodyColour));
            EXPECT_TRUE (designRegionIs (image, s, { 263, 4, 4, 120 }, bodyColour));
            EXPECT_TRUE (designRegionIs (image, s, { 30, 40, 226, 3 }, backingColour));
        }

        // The filter display's backing, its curve and its circle.
        auto image = renderComponent (*filter.panel, s);
        EXPECT_TRUE (designRegionIs (image, s, { 268, 45, 25, 60 }, backingColour)) << "above the left skirt";
        // Pixel counts for strokes grow with s, and those for filled areas grow with s².
        EXPECT_GT (countPixelsLike (image, coveredPixels ({ 267, 4, 112, 118 }, s), curveColour, 2), 60 * s);
        // This region holds the band-pass peak, at 0.3 of the plot height.
        EXPECT_GT (countPixelsLike (image, coveredPixels ({ 318, 34, 20, 10 }, s), curveColour, 2), 4 * s)
            << "the peak at 0.3 of the height";
        EXPECT_TRUE (designRegionIs (image, s, { 318, 26, 20, 6 }, backingColour)) << "nothing above the peak";
        // This region around x 310..340, y 6..26 holds the circle placed at 0.5 and 0.9.
        EXPECT_GT (countPixelsLike (image, coveredPixels ({ 310, 6, 30, 20 }, s), circleColour, 2), 10 * s);
        EXPECT_TRUE (designRegionIs (image, s, { 267, 123, 112, 3 }, bodyColour)) << "between the display and the knobs";

        // The modulated delay: "MODULATION" on its backing, the wave cell, the lit sine and "Time".
        image = renderComponent (*mod.panel, s);
        // The "MODULATION" caption is counted as pixels well unlike the backing, with a tolerance
        // of 60.
        EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 270, 8, 106, 32 }, s), backingColour, 60), 80 * s * s);
        EXPECT_TRUE (designRegionIs (image, s, { 268, 5, 110, 6 }, backingColour));
        // The wave selector's first button spans x 326..350 and the second 351..376, matching
        // SinTriBtn's 1-pixel inset split.
        EXPECT_GT (countPixelsLike (image, coveredPixels ({ 326, 47, 24, 18 }, s), 0xffd0d0d0, 2), 100 * s * s) << "sine lit";
        EXPECT_GT (countPixelsLike (image, coveredPixels ({ 352, 47, 24, 18 }, s), backingColour, 2), 100 * s * s)
            << "triangle off, the wave cell behind it";
        // "Time" is target 0, the lit one on a new modulated delay, in the selector at (327, 134).
        EXPECT_GT (countPixelsLike (image, coveredPixels ({ 328, 135, 48, 16 }, s), 0xffd0d0d0, 2), 300 * s * s) << "Time lit";

        // The tape delay: the curve on the display backing.
        image = renderComponent (*tape.panel, s);
        // The curve is drawn inside the display's bounds of (268, 5, 110, 61).
        EXPECT_GT (countPixelsLike (image, coveredPixels ({ 268, 5, 110, 61 }, s), wowCurveColour, 2), 25 * s);
        EXPECT_TRUE (designRegionIs (image, s, { 268, 5, 110, 3 }, backingColour));
        // The 5-pixel strip between the display's bottom at 66 and the knobs at 72 shows the body
        // colour.
        EXPECT_TRUE (designRegionIs (image, s, { 267, 67, 112, 5 }, bodyColour)) << "the gap above the knobs";
    }
}
