// The drive panels offscreen (lo-fi, clipper, overdrive/distortion, wavefolder): the texts their
// controls show, a new unit's tree, Initialize and its undo step, the displays against what the
// units publish (keys set by the test), the layout, and the drawing at 1x and 1.5x with the
// power on and off. Their hooks rows are walked by FilterPanelHooks; on screen (the displays'
// polling): tests/gui/display/DrivePanelsOnScreenTests.cpp; through the bundle:
// tests/host/GuiDrivePanelHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"
#include "UnitPanelChecks.h"

#include "gui/panels/tone/FX_ClipPnl.h"
#include "gui/panels/tone/FX_FoldPnl.h"
#include "gui/panels/tone/FX_LofiPnl.h"
#include "gui/panels/tone/FX_OdDistPnl.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Od = FX_OdDistPnl;
using Fold = FX_FoldPnl;
using Clip = FX_ClipPnl;
using Lofi = FX_LofiPnl;
using Wave = LofiDispPanel;

// Unit ids of the four scenes; the tree test below pairs types 29 to 32 with the lo-fi, clipper,
// overdrive and fold panels. Published display values are keyed as id * 100 + offset, so the
// fold's drive key is 3210050.
constexpr int lofiId = 29100, clipId = 30100, odId = 31100, foldId = 32100;
// Caption colour that the drawing test looks for in the overdrive's LO, MID and HI captions, with
// a tolerance of 40.
constexpr juce::uint32 captionColour = 0xffeeeeee;

// Tree a new overdrive unit must hold, compared with holds(). "a" is the power, "b" the mode
// button index, and names ending in 0 are slot 0 of the properties whose further slots ("c3"
// below) Initialize must clear.
const std::vector<Expected> newOd { { "a", 1 },   { "b", 0 },   { "c0", 0.0 }, { "d0", 0.5 },
                                    { "e0", 1.0 }, { "f", 0.5 }, { "g", 0.5 },  { "h", 0.5 } };
// New lo-fi tree. Its four slotted properties c0 to f0 all start at 1.0, matching the letters
// "cdef" the tree test hands to addUnitToLane0.
const std::vector<Expected> newLofi { { "a", 1 },   { "b", 0 },   { "c0", 1.0 }, { "d0", 1.0 },
                                      { "e0", 1.0 }, { "f0", 1.0 }, { "g", 0.0 },  { "h", 1.0 } };
// New clipper tree; "f" and "g" have no slot suffix, so only "cde" are checked for cleared slots.
const std::vector<Expected> newClip { { "a", 1 }, { "b", 0 }, { "c0", 0.0 }, { "d0", 0.5 }, { "e0", 1.0 }, { "f", 0.0 }, { "g", 1.0 } };
// New fold tree. Drive is "b0" with the slots "bcd", so "b1" and "b2" in editedFold below are slot
// entries Initialize has to drop.
const std::vector<Expected> newFold { { "a", 1 }, { "b0", 0.0 }, { "c0", 0.5 }, { "d0", 1.0 }, { "e", 0.0 }, { "f", 1.0 } };

// The turns of a curve's points (where its height changes direction).
int turnsOf (const juce::Path& points)
{
    // One height per path element (its y1), in drawing order.
    std::vector<float> ys;
    for (juce::Path::Iterator it (points); it.next();)
        ys.push_back (it.y1);
    // Counts changes of direction. For heights 0, 1, 1, 0 the steps are +1, 0, -1: the zero step
    // is skipped and lastStep keeps +1, so the plateau counts as one turn, not two.
    int turns = 0;
    float lastStep = 0.0f;
    for (size_t i = 1; i < ys.size(); ++i)
    {
        const float step = ys[i] - ys[i - 1];
        if (step != 0.0f)
        {
            // The first non-zero step only sets the direction, so a monotonic curve gives 0. One
            // sine cycle goes down, up and down again on screen, which gives 2.
            if (lastStep != 0.0f && (step > 0.0f) != (lastStep > 0.0f))
                ++turns;
            lastStep = step;
        }
    }
    return turns;
}

// The fold panel's curve target: its area less 1 at the sides and 0.11 of its height at the top
// and the bottom.
juce::Rectangle<float> foldTarget (const Fold& p)
{
    // The curve area is read from the panel, so this follows any layout change.
    const auto a = p.getCurveArea();
    // For the fold's area of (29, 5, 166, 91) this gives x 30, y 5 + 10.01, width 164 and height
    // 70.98, the band the sine check below measures against.
    return { a.getX() + 1.0f, a.getY() + 0.11f * a.getHeight(), a.getWidth() - 2.0f, a.getHeight() * 0.78f };
}

void publishFoldDrive (Fold& p, MasterData& md, float drive)
{
    // Writes the drive under the fold's key (3210050). The poll timer's callback is then called
    // directly so the panel reads it at once, without waiting for the timer.
    md.fxDispSigMap.set (foldId * 100 + 50, drive);
    p.timerCallback (Fold::pollTimer);
}
} // namespace

//==============================================================================
TEST (DrivePanelTexts, EachControlShowsItsFigures)
{
    EffectPanelScene<Lofi> lofi (lofiId);
    EffectPanelScene<Clip> clip (clipId);
    EffectPanelScene<Od> od (odId);
    EffectPanelScene<Fold> fold (foldId);
    auto& l = *lofi.panel;
    auto& c = *clip.panel;
    auto& o = *od.panel;
    auto& f = *fold.panel;
    // Controls are held by reference so each row reads the live slider. getTextFromValue only
    // formats the value and never moves the control.
    struct Case
    {
        const char* what;
        juce::Slider& control;
        double value;
        const char* text;
    };
    // The rate maps 0..1 geometrically from 100 Hz to 44.1 kHz: 100 * 441^0.5 = 2100 gives "2.1
    // kHz", and 100 * 441^0.25 = 458.2 Hz. HP spans 20 to 1000 Hz and LP 500 to 21000 Hz, so LP
    // 0.8 is 500 * 42^0.8 = 9944.2 Hz. Gains are linear over 24 dB (0.75 is +6 dB). The tone boxes
    // span +-10 dB with the exact centre shown unsigned: 0.5 gives "0 dB" but 0.501 gives "+0.0
    // dB".
    const Case cases[] = {
        { "SR 0", l.getKnob (Lofi::rateKnob).knob, 0.0, "100 Hz" },
        { "SR 0.1", l.getKnob (Lofi::rateKnob).knob, 0.1, "183.8 Hz" },
        { "SR 0.25", l.getKnob (Lofi::rateKnob).knob, 0.25, "458.2 Hz" },
        { "SR 0.5", l.getKnob (Lofi::rateKnob).knob, 0.5, "2.1 kHz" },
        { "SR 0.75", l.getKnob (Lofi::rateKnob).knob, 0.75, "9.62 kHz" },
        { "SR 0.9", l.getKnob (Lofi::rateKnob).knob, 0.9, "23.98 kHz" },
        { "SR 1", l.getKnob (Lofi::rateKnob).knob, 1.0, "44.1 kHz" },
        { "Bit 0", l.getKnob (Lofi::bitKnob).knob, 0.0, "1 Bit" },
        { "Bit 0.5", l.getKnob (Lofi::bitKnob).knob, 0.5, "8 Bit" },
        { "Bit 1", l.getKnob (Lofi::bitKnob).knob, 1.0, "16 Bit" },
        { "Quality 0.125", l.getKnob (Lofi::qualityKnob).knob, 0.125, "12" },
        { "lo-fi Mix 1", l.getKnob (Lofi::mixKnob).knob, 1.0, "100 %" },
        { "lo-fi HP 0", l.getBox (Lofi::hpBox), 0.0, "20.0Hz" },
        { "lo-fi HP 1", l.getBox (Lofi::hpBox), 1.0, "1000.0Hz" },
        { "lo-fi LP 0", l.getBox (Lofi::lpBox), 0.0, "500.0Hz" },
        { "lo-fi LP 0.8", l.getBox (Lofi::lpBox), 0.8, "9944.2Hz" },
        { "clipper HP 1", c.getBox (Clip::hpBox), 1.0, "1000.0Hz" },
        { "clipper LP 0", c.getBox (Clip::lpBox), 0.0, "500.0Hz" },
        { "clipper LP 0.8", c.getBox (Clip::lpBox), 0.8, "9944.2Hz" },
        { "clipper Gain 0.75", c.getKnob (Clip::gainKnob).knob, 0.75, "+6.0 dB" },
        { "clipper Gain 0", c.getKnob (Clip::gainKnob).knob, 0.0, "-12.0 dB" },
        { "clipper Drive 0.125", c.getKnob (Clip::driveKnob).knob, 0.125, "12" },
        { "tone 0.5", o.getBox (Od::hiBox), 0.5, "0 dB" },
        { "tone 0.501", o.getBox (Od::midBox), 0.501, "+0.0 dB" },
        { "tone 0.51", o.getBox (Od::loBox), 0.51, "+0.2 dB" },
        { "tone 0.49", o.getBox (Od::loBox), 0.49, "-0.2 dB" },
        { "tone 1", o.getBox (Od::hiBox), 1.0, "+10.0 dB" },
        { "tone 0", o.getBox (Od::hiBox), 0.0, "-10.0 dB" },
        { "OD Drive 0.125", o.getKnob (Od::driveKnob).knob, 0.125, "12" },
        { "OD Gain 0.25", o.getKnob (Od::gainKnob).knob, 0.25, "-6.0 dB" },
        { "OD Mix 0.375", o.getKnob (Od::mixKnob).knob, 0.375, "38 %" },
        { "fold Gain 0.75", f.getKnob (Fold::gainKnob).knob, 0.75, "+6.0 dB" },
        { "fold Drive 0.125", f.getKnob (Fold::driveKnob).knob, 0.125, "12" },
        { "fold HP default", f.getBox (Fold::hpBox), 0.0, "20.0Hz" },
        { "fold HP 1", f.getBox (Fold::hpBox), 1.0, "1000.0Hz" },
        { "fold LP default", f.getBox (Fold::lpBox), 1.0, "21000.0Hz" },
        { "fold LP 0.8", f.getBox (Fold::lpBox), 0.8, "9944.2Hz" },
    };
    // row.what names the failing row, because every row goes through the same EXPECT.
    for (const auto& row : cases)
        EXPECT_EQ (row.control.getTextFromValue (row.value), juce::String (row.text)) << row.what;

    struct Tip
    {
        juce::Component& control;
        const char* tooltip;
    };
    // A dynamic_cast to a reference throws std::bad_cast if a control carries no tooltip, so a
    // wrong control type fails the test instead of reading nothing.
    for (const auto& t : { Tip { o.getBox (Od::hiBox), "Adjusts the high gain." }, Tip { o.getBox (Od::loBox), "Adjusts the low gain." },
                           Tip { f.getBox (Fold::lpBox), "Sets the cutoff frequency of the lowpass filter." },
                           Tip { o.mode.getButton (2), "Selects the filter type" },
                           Tip { l.getKnob (Lofi::qualityKnob).knob, "Sets the the quality of the bit reduction." },
                           Tip { c.getBox (Clip::hpBox), "Sets the cutoff frequency of the highpass filter." } })
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (t.control).getTooltip(), juce::String (t.tooltip));
    // Button indices start at 0 while their texts are the labels the comments use: the clipper's
    // button 3 is "4".
    EXPECT_EQ (o.mode.getButton (2).getButtonText(), "Satu");
    EXPECT_EQ (c.mode.getButton (3).getButtonText(), "4");
    EXPECT_EQ (l.mode.getButton (2).getButtonText(), "3");
    // The properties are read as juce::var; one the panel never set converts to 0, so these fail
    // on equality rather than throwing.
    EXPECT_EQ ((double) l.mode.getButton (0).getProperties()["fnth"], 12.0);
    EXPECT_EQ ((int) o.getBox (Od::midBox).getProperties()["numlines"], 25);
    EXPECT_EQ ((int) o.getBox (Od::midBox).getProperties()["bi"], 1);
}

TEST (DrivePanelTree, NewUnitsHoldThePanelsDefaultsAndInitializeIsOneUndoStep)
{
    LanesRig rig;
    // Each tuple holds the unit type, the tree a new unit must hold, and the letters whose
    // numbered slots must be empty. The panels are added to lane 0 of one shared rig, one after
    // another.
    for (const auto& [type, expected, letters] : { std::tuple (29, &newLofi, "cdef"), std::tuple (30, &newClip, "cde"),
                                                   std::tuple (31, &newOd, "cde"), std::tuple (32, &newFold, "bcd") })
    {
        SCOPED_TRACE (type);
        // addUnitToLane0 returns the panel the lane built; the cast to the common base must
        // succeed for every type.
        auto* panel = dynamic_cast<FX_EffectPanelBase*> (addUnitToLane0 (rig, type, *expected, letters));
        ASSERT_NE (panel, nullptr);
        // The lo-fi is the only wider panel, 262 against 200, which fits its 192-wide display.
        EXPECT_EQ (panel->getWidth(), type == 29 ? 262 : 200);
        // Each of the four type numbers builds exactly its own panel class; the other three casts
        // must give null.
        EXPECT_EQ (type == 29, dynamic_cast<Lofi*> (panel) != nullptr);
        EXPECT_EQ (type == 30, dynamic_cast<Clip*> (panel) != nullptr);
        EXPECT_EQ (type == 31, dynamic_cast<Od*> (panel) != nullptr);
        EXPECT_EQ (type == 32, dynamic_cast<Fold*> (panel) != nullptr);
        // The addition must take two undo steps to undo, checked by the rig helper for each unit
        // id.
        expectAddUndoneInTwoSteps (rig, panel->unitId);
    }

    // The edited overdrive tree has the power off, mode 2 lit and a slot entry in "c3", so
    // Initialize has to change the power, the mode and the slots.
    const std::vector<Expected> editedOd { { "a", 0 }, { "b", 2 },   { "c0", 0.7 }, { "c3", 20102 }, { "d0", 0.1 },
                                           { "e0", 0.2 }, { "f", 0.9 }, { "g", 0.1 }, { "h", 0.3 } };
    // The prepare lambda stores the values before the panel binds. They are therefore outside the
    // history, and canUndo stays false until Initialize.
    EffectPanelScene<Od> od (odId, [&] (juce::ValueTree t) { store (t, editedOd); });
    EXPECT_TRUE (holds (od.tree, editedOd));
    EXPECT_TRUE (followed (od.panel->mode));
    EXPECT_TRUE (onlyLit (od.panel->mode, 2));
    EXPECT_FALSE (od.undo().canUndo());
    // A fresh transaction keeps Initialize's writes apart from anything earlier, so one undo()
    // takes back all of them.
    od.undo().beginNewTransaction();
    od.panel->panelMenuItemChosen (RackPanelBase::menuInitialize);
    EXPECT_TRUE (holds (od.tree, newOd));
    // The slot entry in "c3" has to go, not only slot 0 of each letter.
    EXPECT_TRUE (slotsClearOf (od.tree, "cde"));
    EXPECT_TRUE (followed (od.panel->mode));
    EXPECT_TRUE (onlyLit (od.panel->mode, 0));
    // ASSERT stops the test if there was nothing to undo, because the checks after it would only
    // repeat that failure.
    ASSERT_TRUE (od.undo().undo());
    EXPECT_TRUE (holds (od.tree, editedOd));
    EXPECT_TRUE (followed (od.panel->mode));
    EXPECT_TRUE (onlyLit (od.panel->mode, 2));
    // Nothing left to undo proves Initialize was exactly one step.
    EXPECT_FALSE (od.undo().canUndo());

    // The slot entries "b1" and "b2" are not in newFold. holds() after the undo shows they come
    // back with the same step.
    const std::vector<Expected> editedFold { { "a", 0 }, { "b0", 0.6 }, { "b1", 20101 }, { "b2", 50.0 }, { "c0", 0.3 }, { "e", 0.4 }, { "f", 0.2 } };
    EffectPanelScene<Fold> fold (foldId, [&] (juce::ValueTree t) { store (t, editedFold); });
    fold.undo().beginNewTransaction();
    fold.panel->panelMenuItemChosen (RackPanelBase::menuInitialize);
    EXPECT_TRUE (holds (fold.tree, newFold));
    ASSERT_TRUE (fold.undo().undo());
    EXPECT_TRUE (holds (fold.tree, editedFold));
    EXPECT_FALSE (fold.undo().canUndo());
}

//==============================================================================
// A drive of 0 (k = -0.9) draws one plain sine cycle filling the target, its first half below
// the middle; a drive of 1 (k = -8) folds it many times. The stored Drive draws until the
// unit's first reading; a reading equal to the last one redraws nothing.
TEST (DrivePanelDisplay, TheFoldCurveFollowsThePublishedDrive)
{
    // Drive 0 is a single sine cycle, whose trough and peak give 2 turns.
    EXPECT_EQ (turnsOf (Fold::foldPoints (0.0f)), 2) << "one cycle";
    // At full drive the folding gives at least 12 turns; the exact count is left free.
    EXPECT_GE (turnsOf (Fold::foldPoints (1.0f)), 12) << "folded";
    // fold() reflects values into [-1, 1]: 1.5 gives 0.5, 2 gives 0, -3 gives -1 and 8 gives 0.
    for (const auto& [v, folded] : { std::pair (0.5f, 0.5f), std::pair (1.0f, 1.0f), std::pair (1.5f, 0.5f), std::pair (2.0f, 0.0f),
                                     std::pair (-0.25f, -0.25f), std::pair (-3.0f, -1.0f), std::pair (8.0f, 0.0f) })
        EXPECT_FLOAT_EQ (Fold::fold (v) + 1.0f, folded + 1.0f) << v;

    // "b0" = 1 is stored before binding, so the first curve is the full-drive one until the unit
    // publishes a reading.
    EffectPanelScene<Fold> scene (foldId, [] (juce::ValueTree t) { t.setProperty ("b0", 1.0, nullptr); });
    auto& p = *scene.panel;
    auto& md = *scene.editor.masterData;
    EXPECT_EQ (p.getLastDrive(), 1.0f) << "the stored Drive";
    // A copy of the path, taken before the published drive replaces it.
    const auto storedCurve = p.curve.getPath();

    publishFoldDrive (p, md, 0.0f);
    // The target is taken after the redraw because the test compares against where the new curve
    // was drawn.
    const auto b = foldTarget (p);
    const auto& plain = p.curve.getPath();
    EXPECT_NE (plain.getBounds(), storedCurve.getBounds().withWidth (0.0f));
    // Each e in -3..3 maps across the target width: e = 0 is the middle, and e = -pi/2 must sit at
    // centreY + 0.5 * height, the target's bottom edge.
    for (const float e : { -2.5f, -1.5707963f, -0.5f, 0.0f, 1.0f, 1.5707963f, 2.5f })
    {
        const float x = b.getX() + b.getWidth() * (e + 3.0f) / 6.0f;
        // The search band runs 3 pixels beyond the target at both ends so a stroke touching its
        // edge is still found.
        const auto centre = strokeCentreAt (plain, x, b.getY() - 3.0f, b.getBottom() + 3.0f);
        ASSERT_TRUE (centre.has_value()) << e;
        EXPECT_NEAR (*centre, b.getCentreY() - 0.5f * b.getHeight() * std::sin (e), 1.0f) << e;
    }

    // The drawing counter shows whether a reading caused a redraw, which the path alone could not
    // show.
    const int drawn = p.getNumDrawings();
    publishFoldDrive (p, md, 0.0f);
    EXPECT_EQ (p.getNumDrawings(), drawn) << "the same drive again";
    publishFoldDrive (p, md, 1.0f);
    // A different drive redraws exactly once per reading.
    EXPECT_EQ (p.getNumDrawings(), drawn + 1);
    // Drive 1 from a reading draws the same bounds as drive 1 from the stored tree.
    EXPECT_EQ (p.curve.getPath().getBounds(), storedCurve.getBounds());
}

//==============================================================================
// The clipper's curves are the unit's shaper on the ramp: "1" flat beyond |e| = 1, "2" without
// a flat part, "3" flat at +-2/3 beyond |e| = 1, "4" at its top 0.9 at e = 1 and flat beyond
// e = 2.06.
TEST (DrivePanelDisplay, TheClipperCurvesAreTheUnitsShapes)
{
    // Maps e in -3..3 to an index in the 1024-step table: e = -3 is 0, e = 3 is 1024 and e = 1 is
    // round(682.67) = 683.
    const auto at = [] (const std::vector<float>& y, float e) { return y[(size_t) std::lround ((e + 3.0f) * 1024.0f / 6.0f)]; };
    struct Case
    {
        int mode;
        float e, value;
    };
    // Modes are button indices, so mode 0 is "1", mode 2 is "3" and mode 3 is "4". Mode 1 at e = 1
    // gives 1/sqrt(2) = 0.7071.
    for (const auto& c : { Case { 0, -2.5f, -1.0f }, Case { 0, -1.5f, -1.0f }, Case { 0, 1.5f, 1.0f }, Case { 0, 2.5f, 1.0f },
                           Case { 0, 0.5f, 0.5f }, Case { 2, -2.5f, -2.0f / 3.0f }, Case { 2, 1.5f, 2.0f / 3.0f },
                           Case { 2, 2.5f, 2.0f / 3.0f }, Case { 1, 1.0f, 0.70710678f }, Case { 3, 1.0f, 0.9f } })
        EXPECT_NEAR (at (Clip::curveOf (c.mode), c.e), c.value, 0.005f) << c.mode << " at " << c.e;

    const auto sine = Clip::curveOf (3);
    // The index of the highest sample. 683/1024 is about 2/3, which is e = 1.
    const auto top = std::max_element (sine.begin(), sine.end()) - sine.begin();
    EXPECT_NEAR ((double) top / 1024.0, 2.0 / 3.0, 0.002) << "the top at e = 1";
    // Samples at 2.07 and 2.9 must be exactly equal, which proves the part beyond 2.06 is flat.
    EXPECT_EQ (at (sine, 2.07f), at (sine, 2.9f)) << "flat beyond 2.06";
    // Between 1.9 and 2.0 the curve still falls, so the flat part starts after its top, not at it.
    EXPECT_LT (at (sine, 2.0f), at (sine, 1.9f));
    const auto soft = Clip::curveOf (1);
    // Sorted with no two neighbours equal means strictly increasing, so mode "2" has no flat part
    // anywhere.
    EXPECT_TRUE (std::is_sorted (soft.begin(), soft.end()) && std::adjacent_find (soft.begin(), soft.end()) == soft.end());
}

// The curve follows every new position of the selector: a click, Initialize from "3" (drawing
// "1") and its undo (drawing "3" again), a preset; the Drive changes no pixel.
TEST (DrivePanelDisplay, TheClipperRedrawsForEveryNewModeAndNotForTheDrive)
{
    ScopedEditorLookAndFeel laf;
    // "b" = 2 starts the clipper on "3", so Initialize has a different mode to go back from.
    EffectPanelScene<Clip> scene (clipId, [] (juce::ValueTree t) { t.setProperty ("b", 2, nullptr); });
    // Waits until the panel has started, because the curve is drawn only after that.
    ASSERT_TRUE (scene.started());
    auto& p = *scene.panel;
    const auto b = p.curveTarget();
    // The curve's height at e, as a share of half the target (+1 at the top).
    const auto levelAt = [&] (float e)
    {
        const auto centre = strokeCentreAt (p.curve.getPath(), b.getX() + b.getWidth() * (e + 3.0f) / 6.0f, b.getY() - 4.0f, b.getBottom() + 4.0f);
        // The 99 for no stroke found fails every EXPECT_NEAR below, instead of passing by chance.
        return centre ? (b.getCentreY() - *centre) / (0.5f * b.getHeight()) : 99.0f;
    };
    // Mode "3" is bound at +-2/3, the same level at both sides.
    EXPECT_NEAR (levelAt (2.5f), 2.0f / 3.0f, 0.02f) << "3 as bound";
    EXPECT_NEAR (levelAt (-2.5f), -2.0f / 3.0f, 0.02f);

    scene.undo().beginNewTransaction();
    p.panelMenuItemChosen (RackPanelBase::menuInitialize);
    EXPECT_TRUE (holds (scene.tree, newClip));
    ASSERT_TRUE (followed (p.mode));
    EXPECT_TRUE (onlyLit (p.mode, 0));
    // Initialize is mode 0, "1", which reaches full height at e = 2.5.
    EXPECT_NEAR (levelAt (2.5f), 1.0f, 0.02f) << "1 after Initialize";
    ASSERT_TRUE (scene.undo().undo());
    ASSERT_TRUE (followed (p.mode));
    EXPECT_TRUE (onlyLit (p.mode, 2));
    EXPECT_NEAR (levelAt (2.5f), 2.0f / 3.0f, 0.02f) << "3 after the undo";

    // The click reaches the tree asynchronously, so the next line pumps the message loop until "b"
    // reads 3.
    p.mode.getButton (3).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return (int) scene.tree["b"] == 3; }));
    EXPECT_NEAR (levelAt (1.0f), 0.9f, 0.02f) << "4 at its top";
    // The flat part beyond 2.06 sits at the curve's value there, not at 0.
    EXPECT_NEAR (levelAt (2.5f), 0.9f * std::sin (3.236068f), 0.02f) << "4 flat beyond 2.06";

    // A preset loaded into the panel binds it again: the curve of the loaded mode.
    scene.tree.setProperty ("b", 1, nullptr);
    // presetChanged rebinds the panel to the tree, so the curve follows a mode written behind its
    // back.
    p.presetChanged();
    // Mode "2" matches e / sqrt(e^2 + 1): at e = 2.5 that is 2.5 / 2.6926 = 0.9285.
    EXPECT_NEAR (levelAt (2.5f), 2.5f / std::sqrt (2.5f * 2.5f + 1.0f), 0.02f) << "2 from a preset";
    EXPECT_NEAR (levelAt (-1.0f), -0.70710678f, 0.02f);

    const auto before = renderComponent (p);
    // A synchronous notification writes "c0" before the next line reads it.
    p.getKnob (Clip::driveKnob).knob.setValue (0.9, juce::sendNotificationSync);
    EXPECT_EQ ((double) scene.tree["c0"], 0.9);
    const auto after = renderComponent (p);
    // The same number of non-zero pixels in the region right of the mode column, as a quick check
    // before the pixel-by-pixel one.
    EXPECT_EQ (countPixelsUnlike (after, { 60, 0, 140, 98 }, 0), countPixelsUnlike (before, { 60, 0, 140, 98 }, 0));
    const auto view = p.getCurveArea().toNearestInt();
    for (int y = view.getY(); y < view.getBottom(); ++y)
        for (int x = view.getX(); x < view.getRight(); ++x)
            ASSERT_EQ (argbAt (after, x, y), argbAt (before, x, y)) << x << ", " << y;
}

// A clipper with no room to draw keeps one retry pending however often it is asked, and draws
// when it has room.
TEST (DrivePanelDisplay, TheClipperKeepsOneRetryWhileItCannotDraw)
{
    EffectPanelScene<Clip> scene (clipId);
    auto& p = *scene.panel;
    // Twenty pixels wide leaves no room for the curve, so createShapePath cannot draw.
    p.setSize (20, 182);
    // Repeated requests while the panel is too narrow must not stack up further retries.
    for (int i = 0; i < 4; ++i)
        p.createShapePath();
    EXPECT_TRUE (p.isRetryPending());
    p.setSize (Clip::width, 182);
    // With the full width, the pending retry runs from the message loop and clears itself.
    ASSERT_TRUE (pumpUntil ([&] { return ! p.isRetryPending(); }));
    // The retry actually drew the curve once there was room.
    EXPECT_FALSE (p.curve.getPath().isEmpty());
}

//==============================================================================
// The lo-fi wave holds every 128 / D points (D = 128, 32, 7, 1 at 44100, 22050, 10000 and
// 3913 Hz) and rounds as the unit does: 2 levels give 3 values, 4 give 5, mode "3" twice as
// many; the display takes what the unit publishes and keeps (44100, 65535) until it does.
TEST (DrivePanelDisplay, TheLofiWaveIsHeldAndRoundedAsTheUnitPlays)
{
    // The hold step shrinks with the rate: 22050 Hz gives 32 and 10000 Hz gives 7. Rates at or
    // below 3913 Hz give 1, and never 0, even at 100 Hz.
    for (const auto& [rate, step] : { std::pair (44100, 128), std::pair (22050, 32), std::pair (10000, 7), std::pair (3913, 1), std::pair (100, 1) })
        EXPECT_EQ (Wave::holdStep (rate), step) << rate;

    // Counts distinct values, the number of quantisation levels the wave uses.
    const auto distinct = [] (const std::vector<float>& v) { return (int) std::set<float> (v.begin(), v.end()).size(); };
    // Counts runs of equal neighbours, the number of held steps along the wave.
    const auto runs = [] (const std::vector<float>& v)
    {
        int n = 1;
        for (size_t i = 1; i < v.size(); ++i)
            n += v[i] != v[i - 1] ? 1 : 0;
        return n;
    };
    struct Case
    {
        Wave::Params params;
        int values;
    };
    // Params are {rate, levels, mode}. 16 levels give 17 values, following the 2 to 3 and 4 to 5
    // pattern.
    for (const auto& c : { Case { { 44100, 2, 0 }, 3 }, Case { { 44100, 4, 1 }, 5 }, Case { { 44100, 2, 2 }, 5 },
                           Case { { 44100, 16, 0 }, 17 } })
    {
        const auto v = Wave::waveValues (c.params);
        EXPECT_EQ (distinct (v), c.values) << c.params.levels << " levels, mode " << c.params.mode;
        // Rounding reaches exactly full scale, 1.0, for every case.
        EXPECT_EQ (*std::max_element (v.begin(), v.end()), 1.0f);
    }
    // A value every 128 points: four steps, the last point (the cycle's end) taking a fifth.
    EXPECT_EQ (runs (Wave::waveValues ({ 3913, 65536, 0 })), 5);
    // At 44100 Hz with fine levels nothing is held, so each of the 512 points starts its own run.
    EXPECT_EQ (runs (Wave::waveValues ({ 44100, 65536, 0 })), 512) << "every point";
    // Point 100 lies in the first half-cycle.
    EXPECT_GT (Wave::waveValues ({ 44100, 65536, 0 })[100], 0.0f) << "the first half-cycle positive (drawn downward)";

    EffectPanelScene<Lofi> scene (lofiId);
    auto& d = scene.panel->display;
    auto& md = *scene.editor.masterData;
    // The poll timer reads the published values and the draw timer draws; both are called
    // directly, so no real time has to pass.
    const auto tick = [&d]
    {
        d.timerCallback (Wave::pollTimer);
        d.timerCallback (Wave::drawTimer);
    };
    tick();
    // Until the unit publishes, the display keeps its start values, 44100 Hz and 65535 levels.
    EXPECT_EQ (d.getLastParams(), (Wave::Params { 44100, 65535, 0 })) << "nothing published";
    // Offset 51 carries the rate and 52 the levels; offset 50 is the flag that makes the display
    // take them.
    md.fxDispSigMap.set (lofiId * 100 + 51, 22050.0f);
    md.fxDispSigMap.set (lofiId * 100 + 52, 4.0f);
    tick();
    // Without the flag the published values are left unread.
    EXPECT_EQ (d.getLastParams(), (Wave::Params { 44100, 65535, 0 })) << "no flag raised";
    md.fxDispSigMap.set (lofiId * 100 + 50, 1.0f);
    const int drawn = d.getNumDrawings();
    tick();
    EXPECT_EQ (d.getLastParams(), (Wave::Params { 22050, 4, 0 }));
    // The display resets the flag after reading, so the unit can raise it again for the next
    // values.
    EXPECT_EQ (md.fxDispSigMap.get (lofiId * 100 + 50), 0.0f) << "the flag taken";
    EXPECT_EQ (d.getNumDrawings(), drawn + 1);
    md.fxDispSigMap.set (lofiId * 100 + 50, 1.0f);
    tick();
    // The flag is raised again with unchanged values: the display reads them but draws nothing.
    EXPECT_EQ (d.getNumDrawings(), drawn + 1) << "the same values draw nothing";

    scene.panel->mode.getButton (2).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return (int) scene.tree["b"] == 2; }));
    // Only the draw timer runs here, so the new mode comes from the tree and not from a published
    // value.
    d.timerCallback (Wave::drawTimer);
    EXPECT_EQ (d.getLastParams().mode, 2);
    EXPECT_EQ (d.getNumDrawings(), drawn + 2) << "a new mode redraws";
}

//==============================================================================
TEST (DrivePanelLayout, ControlsWhereTheFrameAndTheToneSectionPutThem)
{
    EffectPanelScene<Lofi> lofi (lofiId);
    EffectPanelScene<Clip> clip (clipId);
    EffectPanelScene<Od> od (odId);
    EffectPanelScene<Fold> fold (foldId);
    auto& l = *lofi.panel;
    auto& c = *clip.panel;
    auto& o = *od.panel;
    auto& f = *fold.panel;
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    // Bounds are in the parent's coordinates, so the mode buttons are placed within their group:
    // the lo-fi's "3" sits at x 1 inside a group at x 30.
    const Case cases[] = {
        { "lo-fi modes", &l.mode, { 30, 6, 29, 89 } },
        { "lo-fi 3", &l.mode.getButton (2), { 1, 58, 27, 26 } },
        { "lo-fi display", &l.display, { 64, 6, 192, 89 } },
        { "SR", &l.getKnob (Lofi::rateKnob), { 28, 126, 56, 52 } },
        { "lo-fi Mix", &l.getKnob (Lofi::mixKnob), { 202, 126, 56, 52 } },
        { "lo-fi HP", &l.getBox (Lofi::hpBox), { 66, 101, 74, 16 } },
        { "lo-fi LP", &l.getBox (Lofi::lpBox), { 181, 101, 74, 16 } },
        { "clipper modes", &c.mode, { 30, 6, 28, 89 } },
        { "clipper 4", &c.mode.getButton (3), { 1, 65, 26, 19 } },
        { "clipper Mix", &c.getKnob (Clip::mixKnob), { 144, 126, 52, 52 } },
        { "clipper LP", &c.getBox (Clip::lpBox), { 141, 101, 52, 16 } },
        { "LO", &o.getBox (Od::loBox), { 36, 47, 47, 22 } },
        { "MID", &o.getBox (Od::midBox), { 89, 47, 47, 22 } },
        { "HI", &o.getBox (Od::hiBox), { 141, 47, 47, 22 } },
        { "OD modes", &o.mode, { 29, 99, 166, 20 } },
        { "Satu", &o.mode.getButton (2), { 110, 1, 52, 18 } },
        { "OD Mix", &o.getKnob (Od::mixKnob), { 144, 126, 52, 52 } },
        { "fold Drive", &f.getKnob (Fold::driveKnob), { 28, 126, 56, 52 } },
        { "fold HP", &f.getBox (Fold::hpBox), { 57, 101, 52, 16 } },
        { "fold LP", &f.getBox (Fold::lpBox), { 141, 101, 52, 16 } },
    };
    for (const auto& row : cases)
        EXPECT_EQ (row.control->getBounds(), row.bounds) << row.what;
    // The overdrive's plate spans 168 of the 200 panel width from x 28; the lo-fi's, at 230, spans
    // the wider display.
    EXPECT_EQ (o.panelPath.getPath().getBounds(), juce::Rectangle<float> (28, 4, 168, 116));
    EXPECT_EQ (l.panelPath.getPath().getBounds(), juce::Rectangle<float> (28, 4, 230, 116));
    // The clipper's curve area lies one pixel inside its axes on each side: 62 against 61, and 133
    // against 135 wide.
    EXPECT_EQ (c.getCurveArea(), juce::Rectangle<float> (62, 5, 133, 91));
    EXPECT_EQ (c.axes.getPath().getBounds(), juce::Rectangle<float> (61, 4, 135, 93));
    // The 1-pixel gap between the column and the view shows the panel behind the plate.
    EXPECT_FALSE (c.panelPath.getPath().contains (60.5f, 50.0f));
    EXPECT_TRUE (c.panelPath.getPath().contains (59.5f, 50.0f));
    EXPECT_EQ (f.getCurveArea(), juce::Rectangle<float> (29, 5, 166, 91));
    EXPECT_EQ (f.axes.getPath().getBounds(), juce::Rectangle<float> (28, 4, 168, 93));
    // The captions over their boxes, LO left of MID left of HI.
    const auto captions = o.captionPath.getPath().getBounds();
    // The captions start near x 33, above LO at 36, and end right of x 138, over the HI box.
    EXPECT_NEAR (captions.getX(), 33.0f, 1.5f);
    EXPECT_GT (captions.getRight(), 138.0f);
    EXPECT_LT (captions.getBottom(), 47.0f);

    // Each panel is folded and squeezed at its own panel width by 182, with knob 1 as the control
    // the helper watches.
    for (auto* p : { (FX_EffectPanelBase*) &l, (FX_EffectPanelBase*) &c, (FX_EffectPanelBase*) &o, (FX_EffectPanelBase*) &f })
        expectFoldKeepsAndSqueezeNeverNegative (*p, p->getKnob (1), { p->getPnlW(), 182 });
}

//==============================================================================
// At 1x and 1.5x: the overdrive's captions and mode buttons, hidden with the power off; the
// fold curve in its colour over the axes, the curve gone and the axes kept with the power off.
TEST (DrivePanelDrawing, OverdriveAndFoldAtBothScalesWithThePowerOnAndOff)
{
    ScopedEditorLookAndFeel laf;
    for (const bool powered : { true, false })
    {
        // The power is set before binding, so each scene starts already on or off.
        const auto power = [powered] (juce::ValueTree t) { t.setProperty ("a", powered ? 1 : 0, nullptr); };
        EffectPanelScene<Od> od (odId, power);
        EffectPanelScene<Fold> fold (foldId, power);
        // Both panels must have started, or nothing would be drawn yet.
        ASSERT_TRUE (od.started() && fold.started());
        auto& o = *od.panel;
        auto& f = *fold.panel;
        // secondScale is the 1.5x rendering.
        for (const float s : { 1.0f, secondScale })
        {
            SCOPED_TRACE (juce::String (s) + (powered ? " on" : " off"));
            const auto odImage = renderComponent (o, s);
            // coveredPixels maps the caption bounds in design units to the pixel rectangle at
            // scale s.
            const auto captions = coveredPixels (o.captionPath.getPath().getBounds(), s);
            // More than 10 caption-coloured pixels must appear with the power on, and 10 or fewer
            // with it off.
            EXPECT_EQ (countPixelsLike (odImage, captions, captionColour, 40) > 10, powered) << "LO, MID, HI";
            // The button's bounds are relative to the mode group, so the group's position is
            // added. Two pixels are trimmed to stay off the button's border.
            const auto lit = coveredPixels ((o.mode.getButton (0).getBounds() + o.mode.getPosition()).toFloat().reduced (2.0f), s);
            // More lit pixels than one row's width means the button's plate is drawn, not just its
            // edge.
            EXPECT_EQ (countPixelsLike (odImage, lit, 0xffd0d0d0, 8) > lit.getWidth(), powered) << "the lit OD button";

            const auto foldImage = renderComponent (f, s);
            const auto b = foldTarget (f);
            // Widened by 2 so the stroke's width around the target is counted.
            const auto curveArea = coveredPixels (b.expanded (2.0f), s);
            EXPECT_EQ (countPixelsLike (foldImage, curveArea, Fold::curveColour, 10) > 50, powered) << "the curve";
            // The horizontal axis, left of where the curve crosses it.
            EXPECT_GT (countPixelsLike (foldImage, coveredPixels ({ 30.0f, 50.0f, 10.0f, 1.0f }, s), Fold::axesColour, 4), 0);
            EXPECT_TRUE (designRegionIs (foldImage, s, { 40.0f, 6.0f, 10.0f, 3.0f }, 0xff171819)) << "the plate";
        }
    }
}

// At 1x and 1.5x: the lo-fi's staircase over its grid (19 lines down, 14 across), the clipper's
// curve over its axes; with the power off the wave and the curve are gone, the grid and the
// axes stay and the mode buttons keep their plates without text. Power on again draws the wave
// at the display's next poll.
TEST (DrivePanelDrawing, LofiAndClipperAtBothScalesWithThePowerOnAndOff)
{
    ScopedEditorLookAndFeel laf;
    for (const bool powered : { true, false })
    {
        const auto power = [powered] (juce::ValueTree t) { t.setProperty ("a", powered ? 1 : 0, nullptr); };
        EffectPanelScene<Lofi> lofi (lofiId, power);
        EffectPanelScene<Clip> clip (clipId, power);
        ASSERT_TRUE (lofi.started() && clip.started());
        auto& l = *lofi.panel;
        auto& c = *clip.panel;
        auto& d = l.display;
        auto& md = *lofi.editor.masterData;
        // The lowest rate publishes with 2 levels, so the wave is a coarse staircase that is easy
        // to see, then it is polled and drawn at once.
        md.fxDispSigMap.set (lofiId * 100 + 51, 3913.0f);
        md.fxDispSigMap.set (lofiId * 100 + 52, 2.0f);
        md.fxDispSigMap.set (lofiId * 100 + 50, 1.0f);
        d.timerCallback (Wave::pollTimer);
        d.timerCallback (Wave::drawTimer);

        int down = 0, across = 0;
        for (juce::Path::Iterator it (d.grid.getPath()); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath)
                ++(it.x1 == 0.0f ? across : down);
        EXPECT_EQ (down, 19);
        EXPECT_EQ (across, 14);

        for (const float s : { 1.0f, secondScale })
        {
            SCOPED_TRACE (juce::String (s) + (powered ? " on" : " off"));
            const auto lofiImage = renderComponent (l, s);
            const auto view = coveredPixels (d.getBounds().toFloat(), s);
            EXPECT_EQ (countPixelsLike (lofiImage, view, Wave::waveColour, 8) > 100, powered) << "the wave";
            // The grid: lighter than the plate along the first line down, above the wave.
            const float x1 = (float) d.getX() + 0.05f * (float) d.getWidth();
            // The grid is drawn with the power off too, so this check has no powered condition.
            EXPECT_GT (countPixelsUnlike (lofiImage, coveredPixels ({ x1 - 1.0f, (float) d.getY() + 1.0f, 2.0f, 4.0f }, s), 0xff171819, 4), 0);
            // Button 1, "2", is unlit; its text colour appears only with the power on.
            const auto unlit = coveredPixels ((l.mode.getButton (1).getBounds() + l.mode.getPosition()).toFloat(), s);
            EXPECT_EQ (countPixelsLike (lofiImage, unlit, 0xff949494, 30) > 0, powered) << "the text of 2";

            const auto clipImage = renderComponent (c, s);
            // The clipper's curve colour in its area, more than 50 pixels, only with the power on.
            EXPECT_EQ (countPixelsLike (clipImage, coveredPixels (c.getCurveArea(), s), FX_ClipPnl::curveColour, 8) > 50, powered);
            // The horizontal axis left of the middle, where "1" lies at its bottom.
            EXPECT_GT (countPixelsLike (clipImage, coveredPixels ({ 66.0f, 50.0f, 20.0f, 1.0f }, s), FX_ClipPnl::axesColour, 4), 0);
        }

        // Only the scene that started off is switched on, by clicking the title bar's power
        // button.
        if (! powered)
        {
            const int drawn = d.getNumDrawings();
            l.titleBar.powerButton.triggerClick();
            // The display is re-enabled asynchronously, so the loop is pumped until it is.
            ASSERT_TRUE (pumpUntil ([&] { return d.isEnabled(); }));
            d.timerCallback (Wave::pollTimer);
            d.timerCallback (Wave::drawTimer);
            // Poll and draw after power on give exactly one new drawing.
            EXPECT_EQ (d.getNumDrawings(), drawn + 1) << "drawn again at power on";
            EXPECT_TRUE (d.wave.isVisible());
        }
    }
}
