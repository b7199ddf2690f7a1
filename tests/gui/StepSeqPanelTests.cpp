// The step-sequencer rack panel and its sixteen-step grid offscreen: a new unit's values, the
// knobs' texts, the layout at the design size, the grid's bars by joins, painting by drag,
// double-click, the wheel and velocity dragging, the bars as drawn at 1x and 1.5x with the
// playing step lit, Dice and its undo step, the power and the Open switch through an undo.
// Through the bundle: tests/host/GuiStepSeqHostTests.cpp.
#include "EditorTestRig.h"
#include "EffectPanelTestRig.h"
#include "GuiEditorStub.h"
#include "GuiTestSupport.h"
#include "SourcePanelTestRig.h"

#include "core/MasterData.h"
#include "gui/modrack/Mod_StepSeqPanel.h"
#include "gui/routing/FullSizeEditor.h"
#include "gui/shell/MainPanel.h"

#include <functional>

using namespace vo::test;

namespace
{
// The unit id names the tree "M17100", sets each knob's display key as 17100 * 100 plus the knob's
// index, and sets the playing-step key 17100 * 100 + 50 that the drawing test publishes into
// modDispSigMap.
constexpr int stepSeqUnitId = 17100;

// The panel in the editor stand-in at (10, 10), 262 x 180.
struct StepSeqPanelScene : SourcePanelScene<Mod_StepSeqPanel>
{
    explicit StepSeqPanelScene (const std::function<void (juce::ValueTree)>& prepare = {})
        : SourcePanelScene (stepSeqUnitId, prepare, "STPSQ")
    {
    }
    // Gives tests direct access to the panel's Mslider, so they can check bars, flags and joins
    // without looking through the display.
    Mslider& grid() { return panel->getGrid(); }
    juce::UndoManager& undo() { return editor.undo; }
};

using R = juce::Rectangle<int>;
using RF = juce::Rectangle<float>;

// These are the expected pixel colours. boxColour fills the grid's surrounding box, brightStep
// marks every fourth step (k % 4 == 0), plainStep marks the other steps, and playingStep marks the
// step lit as playing.
constexpr juce::uint32 boxColour = 0xff171819, brightStep = 0xffa378b2, plainStep = 0xff835494,
                       playingStep = 0xffb5b5b5;

// Builds a per-step property name by adding 10 to the step, so step 0 gives "h10" and step 15
// gives "h25". Joins use "j" for 0..14, so "j10" joins the second step to the first.
juce::Identifier key (const char* letter, int step)
{
    return juce::String (letter) + juce::String (10 + step);
}

// Reads a step's "h" value as a double. A value the tree lacks reads as 0.0, which the reset
// checks depend on.
double stepValue (const juce::ValueTree& t, int step)
{
    return (double) t[key ("h", step)];
}

// Writes all 16 "h" values with a null undo manager, so preparing a tree never adds an undo step.
void setSteps (juce::ValueTree t, const std::function<double (int)>& value)
{
    for (int s = 0; s < 16; ++s)
        t.setProperty (key ("h", s), value (s), nullptr);
}

// The grid alone at the compact panel's grid size (or another), bound to its own tree.
struct GridScene
{
    // The prepare callback runs before setAttaches, so the grid binds to values that are already
    // stored. The default 224 x 71 gives a pitch of 224 / 16 = 14 px per step.
    explicit GridScene (int w = 224, int h = 71, const std::function<void (juce::ValueTree)>& prepare = {})
    {
        if (prepare)
            prepare (tree);
        grid.setAttaches (tree, &undo);
        grid.setBounds (0, 0, w, h);
    }

    // The mouse height of a value on the grid's bars (y 2, height - 4: top 1, bottom 0).
    float yOf (double v) const { return 2.0f + (float) (1.0 - v) * (float) (grid.getHeight() - 4); }
    // This is the inverse of yOf. At height 71, y 2 gives 1.0, y 69 gives 0.0, and y 35.5 gives
    // 0.5. The drag test uses it to predict stored values.
    double valueAtY (float y) const { return 1.0 - (double) (y - 2.0f) / (double) (grid.getHeight() - 4); }

    // Calls the grid's mouseDown directly with an event built at p, so no window or message loop
    // is needed. clicks lets the double-click test send a second press.
    void press (juce::Point<float> p, juce::ModifierKeys m = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        grid.mouseDown (mouseEventAt (grid, p, m, clicks));
    }
    void drag (juce::Point<float> p, juce::ModifierKeys m = juce::ModifierKeys::leftButtonModifier)
    {
        // A single drag event jumps straight to p, so the steps between the last point and p
        // receive nothing from this call.
        grid.mouseDrag (mouseEventAt (grid, p, m));
    }
    void release (juce::Point<float> p, juce::ModifierKeys m = juce::ModifierKeys::leftButtonModifier)
    {
        grid.mouseUp (mouseEventAt (grid, p, m));
    }

    // Members are initialised in declaration order. undo must come before hub, which takes its
    // address, and hub must come before grid, which takes it by reference. Reordering these
    // members would hand over objects that are not yet built.
    juce::UndoManager undo;
    MasterData hub { &undo };
    juce::ValueTree tree { "M17100" };
    Mslider grid { stepSeqUnitId, hub };
};

// This is the expected "faint ground" of an unfilled bar area: the box colour with the step colour
// laid over it at 15% alpha.
juce::Colour faint (juce::uint32 step)
{
    return juce::Colour (boxColour).overlaidWith (juce::Colour (step).withAlpha (0.15f));
}
} // namespace

//==============================================================================
TEST (StepSeqPanelTree, ANewUnitHoldsItsDefaultsAndInitializeIsOneUndoStep)
{
    // These are a new unit's non-step defaults. "d0" at 0.63 is the value the rate knob stores
    // (see the power and undo test), and "k".."l" at 0..15 is the full loop range.
    const std::vector<Expected> fresh { { "a", 1 },    { "b", 1 },    { "c", 0 }, { "d0", 0.63 }, { "e0", 0.0 },
                                        { "f0", 1.0 }, { "g0", 1.0 }, { "k", 0 }, { "l", 15 } };
    // Collects 47 step keys: "h" and "i" for all 16 steps, and "j" only for steps 0..14, because
    // 16 steps have 15 joins between them.
    std::vector<juce::String> stepKeys;
    for (int s = 0; s < 16; ++s)
        for (const char* letter : { "h", "i", "j" })
            if (s < 15 || letter[0] != 'j')
                stepKeys.push_back (key (letter, s).toString());

    // Reports the first step key that is either missing or non-zero, with its stored text, so a
    // failure names the exact property.
    auto allStepsZero = [&] (const juce::ValueTree& t) -> ::testing::AssertionResult
    {
        for (const auto& k : stepKeys)
            if (! t.hasProperty (k) || (double) t[k] != 0.0)
                return ::testing::AssertionFailure() << k << " is " << t[k].toString();
        return ::testing::AssertionSuccess();
    };

    // Binding a bare tree stores the defaults outside the history.
    StepSeqPanelScene bare;
    // Binding the bare tree must have filled in every default.
    EXPECT_TRUE (holds (bare.tree, fresh));
    EXPECT_TRUE (allStepsZero (bare.tree));
    // That filling must have happened outside the history.
    EXPECT_FALSE (bare.undo().canUndo());

    // A used unit: Initialize brings every default back (through the undo manager), and one
    // undo takes it all back.
    StepSeqPanelScene used ([] (juce::ValueTree t)
                     {
                         // Stores a non-default value under every kind of key (power, bi, knobs,
                         // loop ends, one value, one shape, one join) without undo, so Initialize
                         // has something to reset on each.
                         for (const auto& [k, v] : { std::pair<const char*, double> { "b", 0 }, { "c", 1 }, { "d0", 0.2 },
                                                     { "e0", 0.5 }, { "f0", 0.3 }, { "g0", 0.4 }, { "k", 3 }, { "l", 9 },
                                                     { "h12", 0.8 }, { "i13", 4 }, { "j10", 1 } })
                             t.setProperty (k, v, nullptr);
                     });
    ASSERT_TRUE (used.started());
    // Opens a fresh transaction so that everything Initialize writes forms one undo step, which a
    // single undoStep below takes back.
    used.undo().beginNewTransaction();
    used.panel->initialize();
    EXPECT_TRUE (holds (used.tree, fresh));
    EXPECT_TRUE (allStepsZero (used.tree));
    // The grid shows the reset joins once its 20 ms step has run.
    EXPECT_TRUE (pumpUntil ([&] { return used.grid().getVisibleSteps().size() == 16; }, 5000));

    used.undoStep();
    EXPECT_EQ ((double) used.tree["d0"], 0.2);
    EXPECT_EQ ((int) used.tree["k"], 3);
    EXPECT_EQ ((int) used.tree["l"], 9);
    // "h12" is step 2, because the key adds 10 to the step index.
    EXPECT_EQ (stepValue (used.tree, 2), 0.8);
    EXPECT_EQ ((int) used.tree["i13"], 4);
    EXPECT_EQ ((int) used.tree["j10"], 1);
    EXPECT_EQ ((int) used.tree["b"], 0);
}

TEST (StepSeqPanelTexts, EachKnobShowsItsFigures)
{
    StepSeqPanelScene scene;
    auto& p = *scene.panel;
    using K = Mod_StepSeqPanel;
    struct Case
    {
        const char* what;
        K::Knob knob;
        bool synced;
        double value;
        const char* text;
    };
    // The Rate text depends on the sync switch. Synced, 0.63 (the default) reads "1/4". Free, 0
    // and 1 read "0.01 Hz" and "20.00 Hz". Jitter and Level at 0.999 show "99", so their text does
    // not round up to 100.
    const Case cases[] = {
        { "Rate synced 0", K::rate, true, 0.0, "64" },          { "Rate synced 0.63", K::rate, true, 0.63, "1/4" },
        { "Rate synced 1", K::rate, true, 1.0, "1/64" },        { "Rate free 0", K::rate, false, 0.0, "0.01 Hz" },
        { "Rate free 1", K::rate, false, 1.0, "20.00 Hz" },     { "Gate 0", K::gate, true, 0.0, "50%" },
        { "Gate 1", K::gate, true, 1.0, "100%" },               { "Jitter 0.999", K::jitter, true, 0.999, "99" },
        { "Level 0.999", K::level, true, 0.999, "99" },         { "Level 1", K::level, true, 1.0, "100" },
    };
    for (const auto& c : cases)
    {
        // The Rate text reads the sync switch when it is made.
        p.syncButton.setToggleState (c.synced, juce::dontSendNotification);
        EXPECT_EQ (p.knobText (c.knob, c.value), c.text) << c.what;
    }

    const std::pair<K::Knob, const char*> tips[] = { { K::rate, "Sets the running speed." },
                                                     { K::jitter, "Sets the jitter level." },
                                                     { K::gate, "Adjusts the gate length." },
                                                     { K::level, "Sets the output level." } };
    for (const auto& [k, tip] : tips)
    {
        EXPECT_EQ (p.getKnob (k).knob.getTooltip(), tip);
        // Each knob's display key is the unit id times 100 plus the knob's index, for example
        // 1710000 + k.
        EXPECT_EQ (p.getKnob (k).dispKey, stepSeqUnitId * 100 + (int) k);
    }
    EXPECT_EQ (p.syncButton.getTooltip(), "BPM synced speed");
    EXPECT_EQ (p.biButton.getTooltip(), "Toggles unipolar/bipolar mode.");
}

//==============================================================================
TEST (StepSeqPanelLayout, ControlsAtTheDesignSize)
{
    StepSeqPanelScene scene;
    auto& p = *scene.panel;
    EXPECT_EQ (p.getPnlW(), 262);
    EXPECT_EQ (p.getLoopSlider().getBounds(), R (31, 7, 224, 14));
    // The display sits below the loop slider. The grid fills the display from the display's own
    // origin, which is why the grid's bounds start at (0, 0).
    EXPECT_EQ (p.getDisplay().getBounds(), R (31, 22, 224, 71));
    EXPECT_EQ (p.getGrid().getBounds(), R (0, 0, 224, 71));
    // Knobs are spaced 58 px apart, 56 px wide, and share one row at y 124.
    const int knobX[] = { 28, 86, 144, 202 };
    for (int k = 0; k < Mod_StepSeqPanel::numKnobs; ++k)
        EXPECT_EQ (p.getKnob ((Mod_StepSeqPanel::Knob) k).getBounds(), R (knobX[k], 124, 56, 52)) << k;
    const std::pair<juce::Button*, R> buttons[] = { { &p.syncButton, R (28, 97, 56, 22) },
                                                    { &p.biButton, R (85, 97, 56, 22) },
                                                    { &p.diceButton, R (142, 97, 56, 22) },
                                                    { &p.openButton, R (199, 97, 59, 22) } };
    for (const auto& [b, r] : buttons)
        EXPECT_EQ (b->getBounds(), r) << b->getButtonText();
    EXPECT_EQ (p.diceButton.getProperties()["cnrflg"].toString(), "0000");
    EXPECT_EQ (p.openButton.getProperties()["cnrflg"].toString(), "0001");
    EXPECT_EQ (p.syncButton.getProperties()["cnrflg"].toString(), "0010");
    // Open latches on click, while Dice acts only at the moment it is clicked.
    EXPECT_TRUE (p.openButton.getClickingTogglesState());
    EXPECT_FALSE (p.diceButton.getClickingTogglesState());
}

TEST (StepSeqGridLayout, BarsByPitchAndJoins)
{
    struct Case
    {
        const char* what;
        int width;
        std::vector<int> joins; // the "j" numbers set
        std::vector<int> visible;
        std::vector<R> first; // the leading rectangles
    };
    // At width 224 the pitch is 14. Width 300 still gives 14-pixel bars. At 832 the pitch is 52.
    // Joining steps 2 and 3 to step 1 ("j10", "j11") hides bars 1 and 2 and widens bar 0 to three
    // pitches: 3 * 14 = 42 at width 224, or 3 * 52 = 156 at width 832.
    const Case cases[] = {
        { "no joins, compact", 224, {}, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
          { R (0, 2, 14, 67), R (14, 2, 14, 67) } },
        { "just below the wide pitch", 300, {}, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
          { R (0, 2, 14, 67) } },
        { "steps 2 and 3 joined to 1", 224, { 10, 11 }, { 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
          { R (0, 2, 42, 67), R (42, 2, 14, 67) } },
        { "steps 2 and 3 joined to 1, wide", 832, { 10, 11 }, { 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
          { R (0, 2, 156, 67), R (156, 2, 52, 67) } },
        { "every step joined", 224, { 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24 }, { 0 },
          { R (0, 2, 224, 67) } },
        { "the last step joined", 224, { 24 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 },
          { R (0, 2, 14, 67) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Joins are written with a null undo manager before the grid binds, so the grid builds its
        // bars from joins already in the tree.
        GridScene scene (c.width, 71, [&] (juce::ValueTree t)
                         {
                             for (const int j : c.joins)
                                 t.setProperty ("j" + juce::String (j), 1, nullptr);
                         });
        auto& g = scene.grid;
        EXPECT_EQ (g.getVisibleSteps(), c.visible);
        ASSERT_GE (g.getStepRects().size(), c.first.size());
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ (g.getStepRects()[i], c.first[i]) << i;
        for (int s = 0; s < 16; ++s)
        {
            // A step's slider must be visible exactly when the step leads a bar.
            const bool shown = std::find (c.visible.begin(), c.visible.end(), s) != c.visible.end();
            EXPECT_EQ (g.getSlider (s).isVisible(), shown) << s;
        }
        // Whatever the joins, the bars together span 16 pitches. At width 300 this ends at 224,
        // not at the grid's edge.
        EXPECT_EQ (g.getStepRects().back().getRight(), 16 * g.getPitch());
    }
}

//==============================================================================
TEST (StepSeqGridMouse, ADragPaintsEveryCrossedStepToTheMouseHeight)
{
    GridScene scene;
    auto& undo = scene.undo;
    undo.beginNewTransaction();

    // From the bottom left to the top right in 4 px steps: each step takes the height of the
    // last point inside it.
    std::array<double, 16> expected {};
    // The drag runs from x 3 to x 221, climbing in a straight line from y 68 near the bottom to y
    // 3 near the top. Every step from 0 to 15 is crossed.
    const float x0 = 3.0f, x1 = 221.0f;
    auto yAt = [&] (float x) { return 68.0f - (x - x0) / (x1 - x0) * 65.0f; };
    scene.press ({ x0, yAt (x0) });
    expected[0] = scene.valueAtY (yAt (x0));
    // Each later point overwrites the expected value of its step (x / 14), so each step keeps the
    // height of the last point inside it. For example, x 31 and x 35 both fall in step 2, and step
    // 2 expects the height at x 35.
    for (float x = x0 + 4.0f; x <= x1; x += 4.0f)
    {
        scene.drag ({ x, yAt (x) });
        expected[(size_t) ((int) x / 14)] = scene.valueAtY (yAt (x));
    }
    scene.release ({ x1, yAt (x1) });

    for (int s = 0; s < 16; ++s)
    {
        EXPECT_NEAR (stepValue (scene.tree, s), expected[(size_t) s], 1.0e-4) << s;
        // The line rises to the right, so each stored step must sit strictly above the one before
        // it.
        if (s > 0)
            EXPECT_GT (stepValue (scene.tree, s), stepValue (scene.tree, s - 1)) << s;
    }

    // The whole drag is one undo step.
    undo.undo();
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (stepValue (scene.tree, s), 0.0) << s;
}

TEST (StepSeqGridMouse, SidewaysOutOfTheGridKeepsPaintingTheEdgeBarsAndTheRightButtonPaintsNothing)
{
    struct Case
    {
        const char* what;
        std::vector<int> joins;
        float fromX, toX;
        int painted; // the step that takes the last height, -1 for none
        juce::ModifierKeys mods;
    };
    const auto left = juce::ModifierKeys::leftButtonModifier, right = juce::ModifierKeys::rightButtonModifier;
    // A drag past the grid's edge paints the nearest visible edge bar. With "j24" set, step 15 is
    // hidden, so step 14 is the right edge. When every step is joined, only step 0 is left to take
    // the drag. The right button paints nothing at all.
    const Case cases[] = {
        { "out on the left", {}, 20.0f, -60.0f, 0, left },
        { "out on the right", {}, 200.0f, 400.0f, 15, left },
        { "out on the right, last step joined", { 24 }, 200.0f, 400.0f, 14, left },
        { "all joined: anywhere moves step 1", { 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24 }, 100.0f,
          210.0f, 0, left },
        { "right button", {}, 20.0f, 200.0f, -1, right },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        GridScene scene (224, 71, [&] (juce::ValueTree t)
                         {
                             setSteps (t, [] (int) { return 0.5; });
                             for (const int j : c.joins)
                                 t.setProperty ("j" + juce::String (j), 1, nullptr);
                         });
        // The press stores 0.5, which the step already holds, so only the step that takes the
        // drag's 0.9 can differ from 0.5 afterwards.
        scene.press ({ c.fromX, scene.yOf (0.5) }, c.mods);
        scene.drag ({ c.toX, scene.yOf (0.9) }, c.mods);
        scene.release ({ c.toX, scene.yOf (0.9) }, c.mods);
        for (int s = 0; s < 16; ++s)
        {
            if (s == c.painted)
                EXPECT_NEAR (stepValue (scene.tree, s), 0.9, 1.0e-4) << s;
            else
                EXPECT_EQ (stepValue (scene.tree, s), 0.5) << s;
        }
        // A right-button gesture must leave no undo entry at all, not even an empty one.
        if (c.painted < 0)
            EXPECT_FALSE (scene.undo.canUndo());
    }
}

TEST (StepSeqGridMouse, DoubleClickResetsTheWheelMovesAndCtrlOrAltDragRelatively)
{
    GridScene scene (224, 71, [] (juce::ValueTree t) { setSteps (t, [] (int) { return 0.5; }); });
    auto& undo = scene.undo;

    // A double-click on step 3: 0, one undo step back to 0.5.
    undo.beginNewTransaction();
    // x 35 falls in step index 2 (35 / 14 = 2.5), the third bar. The press height of 0.8 would
    // paint that step if nothing reset it.
    const juce::Point<float> onStep3 { 2 * 14 + 7.0f, scene.yOf (0.8) };
    scene.press (onStep3);
    scene.release (onStep3);
    // This replays a real double click: press, release, a second press with a click count of 2,
    // mouseDoubleClick, then release. The reset must win over the second press's paint, and all of
    // it must undo in one step.
    scene.press (onStep3, juce::ModifierKeys::leftButtonModifier, 2);
    scene.grid.mouseDoubleClick (mouseEventAt (scene.grid, onStep3, juce::ModifierKeys::leftButtonModifier, 2));
    scene.release (onStep3);
    EXPECT_EQ (stepValue (scene.tree, 2), 0.0);
    undo.undo();
    EXPECT_EQ (stepValue (scene.tree, 2), 0.5);
    EXPECT_EQ (stepValue (scene.tree, 1), 0.5);

    // The wheel over step 6 moves step 6 only, up for a positive delta.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.25f;
    // x 73 falls in step 5 (73 / 14 = 5.2). The wheel changes only that step, and its neighbours 4
    // and 6 keep 0.5.
    scene.grid.mouseWheelMove (mouseEventAt (scene.grid, { 5 * 14 + 3.0f, 30.0f }, juce::ModifierKeys()), wheel);
    EXPECT_GT (stepValue (scene.tree, 5), 0.5);
    for (const int s : { 4, 6 })
        EXPECT_EQ (stepValue (scene.tree, s), 0.5) << s;

    // With Ctrl or Alt held, a press at the top does not jump there and a 10 px drag up moves
    // the value by a little only.
    for (const auto mod : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        SCOPED_TRACE (mod);
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | mod);
        // x 131 falls in step 9. A plain press at y 30 would set 1 - 28 / 67 ≈ 0.58 there. With
        // Ctrl or Alt held, the step must stay at 0.5.
        const float x = 9 * 14 + 5.0f;
        scene.press ({ x, 30.0f }, mods);
        EXPECT_EQ (stepValue (scene.tree, 9), 0.5);
        // A plain drag to y 20 would set about 0.73. Held Ctrl or Alt limits the move to under
        // 0.1.
        scene.drag ({ x, 20.0f }, mods);
        scene.release ({ x, 20.0f }, mods);
        EXPECT_GT (stepValue (scene.tree, 9), 0.5);
        EXPECT_LT (stepValue (scene.tree, 9), 0.6);
        // Restores step 9 outside the history so the next modifier starts from 0.5.
        scene.tree.setProperty (key ("h", 9), 0.5, nullptr);
    }
}

//==============================================================================
TEST (StepSeqGridDrawing, BarsInTheirColoursWidthsAndSharesAtBothScales)
{
    // Every step starts full, so each bar's inside should show its colour from top to bottom.
    StepSeqPanelScene scene ([] (juce::ValueTree t) { setSteps (t, [] (int) { return 1.0; }); });
    ASSERT_TRUE (scene.started());
    auto& grid = scene.grid();
    auto& panel = *scene.panel;
    // Step k's bar in the panel: x 31 + 14 k, y 24, 14 x 67.
    auto bar = [] (int k) { return RF (31.0f + 14.0f * (float) k, 24.0f, 14.0f, 67.0f); };
    // Steps 0, 4, 8 and 12 are drawn bright, and the others plain.
    auto colourOf = [] (int k) { return k % 4 == 0 ? brightStep : plainStep; };

    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        // Later parts of each pass change gate, level and Bi. Resetting them here lets the 1.5x
        // pass start from the same drawing as the first pass.
        grid.setGateFactor (1.0f);
        grid.setOutputFactor (1.0f);
        grid.setBiFlag (false);
        auto image = renderComponent (panel, s);
        // Full bars: each step's inside in its thumb colour; the box around the grid plain.
        // (Nothing is lit before the first poll; later the step lit last stays lit.)
        const int lit = grid.getHighlightedStep();
        for (int k = 0; k < 16; ++k)
            EXPECT_TRUE (designRegionIs (image, s, bar (k).reduced (2.0f), k == lit ? playingStep : colourOf (k), 1)) << k;
        // A 1 px strip just below the grid at y 95 must show only the box colour.
        EXPECT_TRUE (designRegionIs (image, s, RF (29.0f, 95.0f, 10.0f, 1.0f), boxColour));

        // The playing step: published 20 lights step 16; 4 then lights step 5 and gives 16
        // its own colour back.
        scene.editor.masterData->modDispSigMap.set (stepSeqUnitId * 100 + 50, 20.0f);
        grid.highlightPlayingStep();
        image = renderComponent (panel, s);
        EXPECT_TRUE (designRegionIs (image, s, bar (15).reduced (2.0f), playingStep, 1));
        EXPECT_TRUE (designRegionIs (image, s, bar (14).reduced (2.0f), plainStep, 1));
        scene.editor.masterData->modDispSigMap.set (stepSeqUnitId * 100 + 50, 4.0f);
        grid.highlightPlayingStep();
        image = renderComponent (panel, s);
        EXPECT_TRUE (designRegionIs (image, s, bar (4).reduced (2.0f), playingStep, 1));
        EXPECT_TRUE (designRegionIs (image, s, bar (15).reduced (2.0f), plainStep, 1));

        // Gate 0: the left half filled, the right half only the faint ground.
        grid.setGateFactor (0.0f);
        image = renderComponent (panel, s);
        // bar(2) starts at x 59. Its left part at x 60.5..64.5 must be filled, and its right part
        // at x 67..72 must show only the faint ground.
        const auto b = bar (2);
        EXPECT_TRUE (designRegionIs (image, s, RF (b.getX() + 1.5f, 27.0f, 4.0f, 60.0f), plainStep, 1));
        EXPECT_TRUE (designRegionIs (image, s, RF (b.getX() + 8.0f, 27.0f, 5.0f, 60.0f), faint (plainStep).getARGB(), 2));

        // Level 0.5: the lower half filled, the upper half an outline over the faint ground.
        grid.setGateFactor (1.0f);
        grid.setOutputFactor (0.5f);
        image = renderComponent (panel, s);
        EXPECT_TRUE (designRegionIs (image, s, RF (b.getX() + 2.0f, 60.0f, 10.0f, 29.0f), plainStep, 1));
        EXPECT_TRUE (designRegionIs (image, s, RF (b.getX() + 2.0f, 27.0f, 10.0f, 28.0f), faint (plainStep).getARGB(), 2));

        // Bipolar: value 1 fills from the top to the centre; value 0.5 only a thin centre line.
        grid.setOutputFactor (1.0f);
        grid.setBiFlag (true);
        // Stores step 3's new value outside the history. The grid slider follows the tree later,
        // so the pump waits up to 2 s for it before drawing.
        scene.tree.setProperty (key ("h", 3), 0.5, nullptr);
        pumpUntil ([&] { return grid.getSlider (3).getValue() == 0.5; }, 2000);
        image = renderComponent (panel, s);
        EXPECT_TRUE (designRegionIs (image, s, RF (b.getX() + 2.0f, 27.0f, 10.0f, 28.0f), plainStep, 1));
        EXPECT_TRUE (designRegionIs (image, s, RF (b.getX() + 2.0f, 60.0f, 10.0f, 29.0f), faint (plainStep).getARGB(), 2));
        const auto b3 = bar (3);
        EXPECT_TRUE (designRegionIs (image, s, RF (b3.getX() + 2.0f, 26.0f, 10.0f, 30.0f), faint (plainStep).getARGB(), 2));
        EXPECT_TRUE (designRegionIs (image, s, RF (b3.getX() + 2.0f, 60.0f, 10.0f, 29.0f), faint (plainStep).getARGB(), 2));
        const auto centre = coveredPixels (RF (b3.getX() + 2.0f, 57.0f, 10.0f, 2.0f), s);
        // At least one pixel of the 2 px band at y 57..59 must differ from the faint ground, which
        // shows the centre line was drawn.
        EXPECT_GT (countPixelsUnlike (image, centre, faint (plainStep).getARGB(), 8), 0);
        // Puts step 3 back to full and waits for the grid, so the next scale's first checks again
        // see 16 full bars.
        scene.tree.setProperty (key ("h", 3), 1.0, nullptr);
        pumpUntil ([&] { return grid.getSlider (3).getValue() == 1.0; }, 2000);
    }
}

//==============================================================================
TEST (StepSeqPanelBehaviour, GateAndLevelReachTheGridAndBiSetsItsFlag)
{
    StepSeqPanelScene scene;
    ASSERT_TRUE (scene.started());
    auto& p = *scene.panel;
    auto& s0 = scene.grid().getSlider (0);
    // With synchronous notification the knobs write the tree at once. The grid's slider properties
    // follow later, hence the pump of up to 5 s.
    p.getKnob (Mod_StepSeqPanel::gate).knob.setValue (0.25, juce::sendNotificationSync);
    p.getKnob (Mod_StepSeqPanel::level).knob.setValue (0.75, juce::sendNotificationSync);
    EXPECT_TRUE (pumpUntil ([&] { return (double) s0.getProperties()["gate"] == 0.25
                                          && (double) s0.getProperties()["output"] == 0.75; }, 5000));
    // Bi both writes "c" as 1 and reaches the last step's "biflag". Slider 15 shows the flag is
    // set on every bar, not only the first.
    p.biButton.triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return (int) scene.grid().getSlider (15).getProperties()["biflag"] == 1; }, 5000));
    EXPECT_EQ ((int) scene.tree["c"], 1);
}

TEST (StepSeqPanelBehaviour, DiceRandomisesOrResetsTheStepsAsOneUndoStep)
{
    StepSeqPanelScene scene ([] (juce::ValueTree t)
                      {
                          // Step s starts at 0.05 * s, so randomising is easy to detect. "j10" and
                          // "j11" hide two bars, which leaves 14 visible.
                          setSteps (t, [] (int s) { return 0.05 * s; });
                          t.setProperty ("j10", 1, nullptr);
                          t.setProperty ("j11", 1, nullptr);
                      });
    ASSERT_TRUE (scene.started());
    auto& p = *scene.panel;
    ASSERT_EQ (scene.grid().getVisibleSteps().size(), 14u);

    // Left: random values, shapes and joins; one undo restores every step.
    p.diceButton.lastClickWasRight = false;
    p.diceClicked();
    int changed = 0;
    for (int s = 0; s < 16; ++s)
        changed += stepValue (scene.tree, s) != 0.05 * s ? 1 : 0;
    // The check passes when at least 13 of the 16 values differ from their starting values.
    EXPECT_GT (changed, 12);
    // 20 ms later the grid draws the new shapes and joins.
    auto shownAsStored = [&]
    {
        for (int s = 0; s < 16; ++s)
            if ((int) scene.grid().getSlider (s).getProperties()["shape"] != (int) scene.tree[key ("i", s)])
                return false;
        for (int j = 0; j < 15; ++j)
            if (scene.grid().getSlider (j + 1).isVisible() == ((int) scene.tree[key ("j", j)] == 1))
                return false;
        return true;
    };
    EXPECT_TRUE (pumpUntil (shownAsStored, 5000));
    scene.undoStep();
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (stepValue (scene.tree, s), 0.05 * s) << s;
    EXPECT_EQ ((int) scene.tree["j10"], 1);
    // Undo brings back "j10" and "j11", and the grid re-hides the two bars later.
    EXPECT_TRUE (pumpUntil ([&] { return scene.grid().getVisibleSteps().size() == 14; }, 5000));

    // Right: every step 0, the joins gone from the grid a moment later.
    p.diceButton.lastClickWasRight = true;
    p.diceClicked();
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (stepValue (scene.tree, s), 0.0) << s;
    EXPECT_EQ ((int) scene.tree["j10"], 0);
    EXPECT_TRUE (pumpUntil ([&] { return scene.grid().getVisibleSteps().size() == 16; }, 5000));
}

TEST (StepSeqPanelBehaviour, PowerOffHidesTheLoopAndDisablesGridAndControls)
{
    StepSeqPanelScene scene;
    ASSERT_TRUE (scene.started());
    auto& p = *scene.panel;
    std::vector<juce::Component*> controls { &p.syncButton, &p.biButton, &p.diceButton, &p.openButton,
                                             &p.titleBar.dragHandle, &p.getDisplay(), &p.getGrid() };
    for (int k = 0; k < Mod_StepSeqPanel::numKnobs; ++k)
        controls.push_back (&p.getKnob ((Mod_StepSeqPanel::Knob) k));

    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on);
        // Each switch writes the power flag "a" now. The loop slider and every listed control, the
        // grid included, must follow it.
        p.titleBar.powerButton.setToggleState (on, juce::sendNotificationSync);
        EXPECT_EQ ((int) scene.tree["a"], on ? 1 : 0);
        EXPECT_EQ (p.getLoopSlider().isVisible(), on);
        for (auto* c : controls)
            EXPECT_EQ (c->isEnabled(), on) << c->getName() << " " << c->getComponentID();
    }
}

TEST (StepSeqPanelBehaviour, WhileOpenTheLoopStaysHiddenAndDiceOffThroughUndoAndPower)
{
    StepSeqPanelScene scene;
    ASSERT_TRUE (scene.started());
    auto& p = *scene.panel;
    // Two transactions keep the rate change and the power-off as separate undo steps, so each
    // undoStep below reverts exactly one of them.
    scene.undo().beginNewTransaction();
    p.getKnob (Mod_StepSeqPanel::rate).knob.setValue (0.2, juce::sendNotificationSync);
    scene.undo().beginNewTransaction();
    p.titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);

    // Opening hides the compact grid and the loop even while the unit is powered off.
    p.openButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (p.getDisplay().isVisible());
    EXPECT_FALSE (p.getLoopSlider().isVisible());

    // Undo the power-off: the power is back, the compact view stays hidden.
    scene.undoStep();
    EXPECT_EQ ((int) scene.tree["a"], 1);
    struct Step
    {
        const char* what;
        std::function<void()> run;
    };
    // The first step checks the state right after the power undo. The second undoes the rate
    // change, which brings "d0" back to 0.63. The third cycles the power. In each case the loop
    // and grid stay hidden and Dice stays off, while Sync stays usable.
    const Step steps[] = { { "undo of the power", [] {} },
                           { "undo of a knob", [&] { scene.undoStep(); } },
                           { "power off and on", [&]
                             {
                                 p.titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
                                 p.titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
                             } } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.run();
        EXPECT_FALSE (p.getLoopSlider().isVisible());
        EXPECT_FALSE (p.getDisplay().isVisible());
        EXPECT_FALSE (p.diceButton.isEnabled());
        EXPECT_TRUE (p.syncButton.isEnabled());
    }
    EXPECT_EQ ((double) scene.tree["d0"], 0.63);

    // Closed again (the editor's command): grid, loop and Dice are back.
    p.handleCommandMessage (Mod_StepSeqPanel::editorClosedCommand);
    EXPECT_FALSE (p.openButton.getToggleState());
    EXPECT_TRUE (p.getDisplay().isVisible());
    EXPECT_TRUE (p.getLoopSlider().isVisible());
    EXPECT_TRUE (p.diceButton.isEnabled());
}

TEST (StepSeqPanelBehaviour, TheLoopRangeIsBoundAndOneUndoRestoresIt)
{
    StepSeqPanelScene scene;
    ASSERT_TRUE (scene.started());
    auto& loop = scene.panel->getLoopSlider();
    EXPECT_EQ (loop.getMinValue(), 0.0);
    EXPECT_EQ (loop.getMaxValue(), 15.0);
    scene.undo().beginNewTransaction();
    // Setting both ends in one call under a single transaction means one undo must restore 0 and
    // 15 together.
    loop.setMinAndMaxValues (4.0, 7.0, juce::sendNotificationSync);
    EXPECT_EQ ((int) scene.tree["k"], 4);
    EXPECT_EQ ((int) scene.tree["l"], 7);
    scene.undoStep();
    EXPECT_EQ ((int) scene.tree["k"], 0);
    EXPECT_EQ ((int) scene.tree["l"], 15);
}

// The loop-range slider writes back what it cannot hold when it is bound: through the undo
// manager, that would be an undo step made by building the panel. Stored ends are taken as
// whole steps 0..15, the lower below the upper, outside the history.
TEST (StepSeqPanelTree, LoopEndsAreBoundAsTheSliderHoldsThemOutsideTheHistory)
{
    struct Case
    {
        const char* k;
        const char* l;
        int expectedK, expectedL;
    };
    // Stored ends become whole steps from 0 to 15. "3.6" rounds to 4, "20" clamps to 15, "-2" to
    // 0, and unreadable text to 0. A reversed pair like 9 and 3 is swapped. An equal pair is
    // separated by one step: 5 and 5 give 5 and 6, and 15 and 15 give 14 and 15.
    const Case cases[] = { { "4", "12", 4, 12 }, { "3.6", "20", 4, 15 }, { "-2", "7", 0, 7 },
                           { "9", "3", 3, 9 },   { "5", "5", 5, 6 },     { "15", "15", 14, 15 },
                           { "abc", "12", 0, 12 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.k) + " " + c.l);
        StepSeqPanelScene scene ([&] (juce::ValueTree t)
                                 {
                                     t.setProperty ("k", c.k, nullptr);
                                     t.setProperty ("l", c.l, nullptr);
                                 });
        ASSERT_TRUE (scene.started());
        // Lets any queued write-back run before the tree is checked, so a delayed write would
        // still show up here.
        pumpPending();
        EXPECT_EQ ((double) scene.tree["k"], c.expectedK);
        EXPECT_EQ ((double) scene.tree["l"], c.expectedL);
        EXPECT_EQ (scene.panel->getLoopSlider().getMinValue(), c.expectedK);
        EXPECT_EQ (scene.panel->getLoopSlider().getMaxValue(), c.expectedL);
        EXPECT_FALSE (scene.undo().canUndo());
    }
}

// In the editor: "Open" asks the routing strip for the step editor of its unit (built 50 ms
// later); opening another sequencer's editor closes the first, whose panel switches "Open" off
// and shows its grid again; switching "Open" off, or deleting the unit, closes the editor.
TEST (StepSeqPanelEditor, OpenAsksTheStripAndAnotherSequencersOpenClosesIt)
{
    EditorRig rig;
    auto master = rig.processor->masterTree;
    // The rack list names two sequencers, and both unit trees are created outside the history
    // before the editor opens.
    master.setProperty ("Z_b", "MOD:17100 17101", nullptr);
    for (const char* id : { "M17100", "M17101" })
        master.getOrCreateChildWithName (id, nullptr);
    rig.openBuilt();
    auto& main = rig.panel();
    auto& strip = main.getRoutingPanel();
    ASSERT_TRUE (pumpUntil ([&] { return strip.getParentComponent() != nullptr; }, 3000)); // it joins a moment later
    int builds = 0;
    // Replaces the strip's editor factory with one that counts builds, checks that only step
    // editors are requested, and returns a bare FullSizeEditor for the unit. The test can then
    // read which unit is open without building the real step editor.
    strip.setEditorMaker ([&] (FullSizeEditor::Kind kind, const FullSizeEditor::Source& s) -> std::unique_ptr<FullSizeEditor>
                          {
                              ++builds;
                              EXPECT_EQ (kind, FullSizeEditor::Kind::stepSeq);
                              return std::make_unique<FullSizeEditor> (s.unitId);
                          });
    Mod_StepSeqPanel* panels[2] = {};
    // Waits until the rack holds exactly two panels and both are step sequencers. panels[0] is
    // then taken as unit 17100 and panels[1] as unit 17101.
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                const auto all = main.getModRackView().getUnitPanels();
                                if (all.size() != 2)
                                    return false;
                                for (int i = 0; i < 2; ++i)
                                    panels[i] = dynamic_cast<Mod_StepSeqPanel*> (all[(size_t) i]);
                                return panels[0] != nullptr && panels[1] != nullptr;
                            }, 5000));
    auto& a = *panels[0];
    auto& b = *panels[1];
    // Gives the unit id of the open step editor, or 0 when none is open.
    auto openUnit = [&] { return strip.getStepSeqEditor() != nullptr ? strip.getStepSeqEditor()->getUnitId() : 0; };

    // The panel switches to its open state at once, while the strip builds the editor later, hence
    // the pump.
    a.openButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (a.isAdvPnlActive());
    EXPECT_FALSE (a.getDisplay().isVisible());
    ASSERT_TRUE (pumpUntil ([&] { return openUnit() == 17100; }, 3000));

    b.openButton.setToggleState (true, juce::sendNotificationSync);
    // Opening b's editor must switch a's "Open" off, and a must then show its grid, loop and Dice
    // again.
    EXPECT_TRUE (pumpUntil ([&] { return ! a.openButton.getToggleState() && openUnit() == 17101; }, 3000));
    EXPECT_TRUE (a.getDisplay().isVisible());
    EXPECT_TRUE (a.getLoopSlider().isVisible());
    EXPECT_TRUE (a.diceButton.isEnabled());
    EXPECT_FALSE (b.getDisplay().isVisible());

    // Switching "Open" off closes the editor with no pump and shows b's grid again.
    b.openButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (strip.getStepSeqEditor(), nullptr);
    EXPECT_TRUE (b.getDisplay().isVisible());
    // Two builds, one for each open. Closing builds nothing.
    EXPECT_EQ (builds, 2);

    // Deleting a unit whose editor is open closes the editor.
    a.openButton.setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([&] { return openUnit() == 17100; }, 3000));
    // The SafePointer becomes null once the panel is deleted, so the next check can confirm the
    // deletion happened inside deleteThisModule.
    juce::Component::SafePointer<Mod_StepSeqPanel> gone (&a);
    a.deleteThisModule();
    EXPECT_EQ (gone, nullptr);
    EXPECT_EQ (strip.getStepSeqEditor(), nullptr);
}
