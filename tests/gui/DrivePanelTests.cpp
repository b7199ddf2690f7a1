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

#include "gui/panels/tone/FX_FoldPnl.h"
#include "gui/panels/tone/FX_OdDistPnl.h"

#include <cmath>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Od = FX_OdDistPnl;
using Fold = FX_FoldPnl;

constexpr int odId = 31100, foldId = 32100;
constexpr juce::uint32 captionColour = 0xffeeeeee;

const std::vector<Expected> newOd { { "a", 1 },   { "b", 0 },   { "c0", 0.0 }, { "d0", 0.5 },
                                    { "e0", 1.0 }, { "f", 0.5 }, { "g", 0.5 },  { "h", 0.5 } };
const std::vector<Expected> newFold { { "a", 1 }, { "b0", 0.0 }, { "c0", 0.5 }, { "d0", 1.0 }, { "e", 0.0 }, { "f", 1.0 } };

// The turns of a curve's points (where its height changes direction).
int turnsOf (const juce::Path& points)
{
    std::vector<float> ys;
    for (juce::Path::Iterator it (points); it.next();)
        ys.push_back (it.y1);
    int turns = 0;
    float lastStep = 0.0f;
    for (size_t i = 1; i < ys.size(); ++i)
    {
        const float step = ys[i] - ys[i - 1];
        if (step != 0.0f)
        {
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
    const auto a = p.getCurveArea();
    return { a.getX() + 1.0f, a.getY() + 0.11f * a.getHeight(), a.getWidth() - 2.0f, a.getHeight() * 0.78f };
}

void publishFoldDrive (Fold& p, MasterData& md, float drive)
{
    md.fxDispSigMap.set (foldId * 100 + 50, drive);
    p.timerCallback (Fold::pollTimer);
}
} // namespace

//==============================================================================
TEST (DrivePanelTexts, EachControlShowsItsFigures)
{
    EffectPanelScene<Od> od (odId);
    EffectPanelScene<Fold> fold (foldId);
    auto& o = *od.panel;
    auto& f = *fold.panel;
    struct Case
    {
        const char* what;
        juce::Slider& control;
        double value;
        const char* text;
    };
    const Case cases[] = {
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
    for (const auto& c : cases)
        EXPECT_EQ (c.control.getTextFromValue (c.value), juce::String (c.text)) << c.what;

    struct Tip
    {
        juce::Component& control;
        const char* tooltip;
    };
    for (const auto& t : { Tip { o.getBox (Od::hiBox), "Adjusts the high gain." }, Tip { o.getBox (Od::loBox), "Adjusts the low gain." },
                           Tip { f.getBox (Fold::lpBox), "Sets the cutoff frequency of the lowpass filter." },
                           Tip { o.mode.getButton (2), "Selects the filter type" } })
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (t.control).getTooltip(), juce::String (t.tooltip));
    EXPECT_EQ (o.mode.getButton (2).getButtonText(), "Satu");
    EXPECT_EQ ((int) o.getBox (Od::midBox).getProperties()["numlines"], 25);
    EXPECT_EQ ((int) o.getBox (Od::midBox).getProperties()["bi"], 1);
}

TEST (DrivePanelTree, NewUnitsHoldThePanelsDefaultsAndInitializeIsOneUndoStep)
{
    LanesRig rig;
    for (const auto& [type, expected, letters] : { std::tuple (31, &newOd, "cde"), std::tuple (32, &newFold, "bcd") })
    {
        SCOPED_TRACE (type);
        auto* panel = dynamic_cast<FX_EffectPanelBase*> (addUnitToLane0 (rig, type, *expected, letters));
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getWidth(), 200);
        EXPECT_EQ (type == 31, dynamic_cast<Od*> (panel) != nullptr);
        EXPECT_EQ (type == 32, dynamic_cast<Fold*> (panel) != nullptr);
        expectAddUndoneInTwoSteps (rig, panel->unitId);
    }

    const std::vector<Expected> editedOd { { "a", 0 }, { "b", 2 },   { "c0", 0.7 }, { "c3", 20102 }, { "d0", 0.1 },
                                           { "e0", 0.2 }, { "f", 0.9 }, { "g", 0.1 }, { "h", 0.3 } };
    EffectPanelScene<Od> od (odId, [&] (juce::ValueTree t) { store (t, editedOd); });
    EXPECT_TRUE (holds (od.tree, editedOd));
    EXPECT_TRUE (followed (od.panel->mode));
    EXPECT_TRUE (onlyLit (od.panel->mode, 2));
    EXPECT_FALSE (od.undo().canUndo());
    od.undo().beginNewTransaction();
    od.panel->panelMenuItemChosen (RackPanelBase::menuInitialize);
    EXPECT_TRUE (holds (od.tree, newOd));
    EXPECT_TRUE (slotsClearOf (od.tree, "cde"));
    EXPECT_TRUE (followed (od.panel->mode));
    EXPECT_TRUE (onlyLit (od.panel->mode, 0));
    ASSERT_TRUE (od.undo().undo());
    EXPECT_TRUE (holds (od.tree, editedOd));
    EXPECT_TRUE (followed (od.panel->mode));
    EXPECT_TRUE (onlyLit (od.panel->mode, 2));
    EXPECT_FALSE (od.undo().canUndo());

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
    EXPECT_EQ (turnsOf (Fold::foldPoints (0.0f)), 2) << "one cycle";
    EXPECT_GE (turnsOf (Fold::foldPoints (1.0f)), 12) << "folded";
    for (const auto& [v, folded] : { std::pair (0.5f, 0.5f), std::pair (1.0f, 1.0f), std::pair (1.5f, 0.5f), std::pair (2.0f, 0.0f),
                                     std::pair (-0.25f, -0.25f), std::pair (-3.0f, -1.0f), std::pair (8.0f, 0.0f) })
        EXPECT_FLOAT_EQ (Fold::fold (v) + 1.0f, folded + 1.0f) << v;

    EffectPanelScene<Fold> scene (foldId, [] (juce::ValueTree t) { t.setProperty ("b0", 1.0, nullptr); });
    auto& p = *scene.panel;
    auto& md = *scene.editor.masterData;
    EXPECT_EQ (p.getLastDrive(), 1.0f) << "the stored Drive";
    const auto storedCurve = p.curve.getPath();

    publishFoldDrive (p, md, 0.0f);
    const auto b = foldTarget (p);
    const auto& plain = p.curve.getPath();
    EXPECT_NE (plain.getBounds(), storedCurve.getBounds().withWidth (0.0f));
    for (const float e : { -2.5f, -1.5707963f, -0.5f, 0.0f, 1.0f, 1.5707963f, 2.5f })
    {
        const float x = b.getX() + b.getWidth() * (e + 3.0f) / 6.0f;
        const auto centre = strokeCentreAt (plain, x, b.getY() - 3.0f, b.getBottom() + 3.0f);
        ASSERT_TRUE (centre.has_value()) << e;
        EXPECT_NEAR (*centre, b.getCentreY() - 0.5f * b.getHeight() * std::sin (e), 1.0f) << e;
    }

    const int drawn = p.getNumDrawings();
    publishFoldDrive (p, md, 0.0f);
    EXPECT_EQ (p.getNumDrawings(), drawn) << "the same drive again";
    publishFoldDrive (p, md, 1.0f);
    EXPECT_EQ (p.getNumDrawings(), drawn + 1);
    EXPECT_EQ (p.curve.getPath().getBounds(), storedCurve.getBounds());
}

//==============================================================================
TEST (DrivePanelLayout, ControlsWhereTheFrameAndTheToneSectionPutThem)
{
    EffectPanelScene<Od> od (odId);
    EffectPanelScene<Fold> fold (foldId);
    auto& o = *od.panel;
    auto& f = *fold.panel;
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    const Case cases[] = {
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
    for (const auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.bounds) << c.what;
    EXPECT_EQ (o.panelPath.getPath().getBounds(), juce::Rectangle<float> (28, 4, 168, 116));
    EXPECT_EQ (f.getCurveArea(), juce::Rectangle<float> (29, 5, 166, 91));
    EXPECT_EQ (f.axes.getPath().getBounds(), juce::Rectangle<float> (28, 4, 168, 93));
    // The captions over their boxes, LO left of MID left of HI.
    const auto captions = o.captionPath.getPath().getBounds();
    EXPECT_NEAR (captions.getX(), 33.0f, 1.5f);
    EXPECT_GT (captions.getRight(), 138.0f);
    EXPECT_LT (captions.getBottom(), 47.0f);

    for (auto* p : { (FX_EffectPanelBase*) &o, (FX_EffectPanelBase*) &f })
        expectFoldKeepsAndSqueezeNeverNegative (*p, p->getKnob (1), { 200, 182 });
}

//==============================================================================
// At 1x and 1.5x: the overdrive's captions and mode buttons, hidden with the power off; the
// fold curve in its colour over the axes, the curve gone and the axes kept with the power off.
TEST (DrivePanelDrawing, OverdriveAndFoldAtBothScalesWithThePowerOnAndOff)
{
    ScopedEditorLookAndFeel laf;
    for (const bool powered : { true, false })
    {
        const auto power = [powered] (juce::ValueTree t) { t.setProperty ("a", powered ? 1 : 0, nullptr); };
        EffectPanelScene<Od> od (odId, power);
        EffectPanelScene<Fold> fold (foldId, power);
        ASSERT_TRUE (od.started() && fold.started());
        auto& o = *od.panel;
        auto& f = *fold.panel;
        for (const float s : { 1.0f, secondScale })
        {
            SCOPED_TRACE (juce::String (s) + (powered ? " on" : " off"));
            const auto odImage = renderComponent (o, s);
            const auto captions = coveredPixels (o.captionPath.getPath().getBounds(), s);
            EXPECT_EQ (countPixelsLike (odImage, captions, captionColour, 40) > 10, powered) << "LO, MID, HI";
            const auto lit = coveredPixels ((o.mode.getButton (0).getBounds() + o.mode.getPosition()).toFloat().reduced (2.0f), s);
            EXPECT_EQ (countPixelsLike (odImage, lit, 0xffd0d0d0, 8) > lit.getWidth(), powered) << "the lit OD button";

            const auto foldImage = renderComponent (f, s);
            const auto b = foldTarget (f);
            const auto curveArea = coveredPixels (b.expanded (2.0f), s);
            EXPECT_EQ (countPixelsLike (foldImage, curveArea, Fold::curveColour, 10) > 50, powered) << "the curve";
            // The horizontal axis, left of where the curve crosses it.
            EXPECT_GT (countPixelsLike (foldImage, coveredPixels ({ 30.0f, 50.0f, 10.0f, 1.0f }, s), Fold::axesColour, 4), 0);
            EXPECT_TRUE (designRegionIs (foldImage, s, { 40.0f, 6.0f, 10.0f, 3.0f }, 0xff171819)) << "the plate";
        }
    }
}
