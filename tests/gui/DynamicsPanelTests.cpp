// The compressor and gate panels offscreen: the texts their controls show, a new unit's tree,
// Initialize and its undo step, the transfer curves (knee, slopes, undo), the level dot and
// the reduction bar against the running units, the compressor dot's fall after a burst, the
// layout, and the drawing at 1x and 1.5x. On screen (the polling by visibility and fold):
// tests/gui/display/DynamicsPanelsOnScreenTests.cpp; through the bundle:
// tests/host/GuiDynamicsPanelHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "FxTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"
#include "UnitPanelChecks.h"

#include "gui/panels/tone/FX_CompPnl.h"
#include "gui/panels/tone/FX_GatePnl.h"

#include <cmath>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Comp = FX_CompPnl;
using Gate = FX_GatePnl;

constexpr int compId = 37100, gateId = 38100;
constexpr juce::uint32 plateColour = 0xff171819, gridColour = 0xff505050, curveColour = 0xffd0d0d0,
                       barColour = 0xffa0a0a0, crosshairColour = 0xffcccccc, dotColour = 0xffffffff;

const std::vector<Expected> newComp { { "a", 1 },    { "b0", 0.8728 }, { "c0", 0.552 }, { "d0", 0.5 },
                                      { "e0", 1.0 }, { "f", 0.15 },    { "g", 0.43 },   { "h", 0 } };
const std::vector<Expected> newGate { { "a", 1 }, { "b0", 0.3 }, { "c0", 0.552 }, { "d", 0.09 }, { "e", 0.43 } };

double dB (double v)
{
    return 20.0 * std::log10 (v);
}

// The dot's centre (nothing when no dot is drawn).
std::optional<juce::Point<float>> dotCentre (const DynDispPanel& d)
{
    if (d.dot.getPath().isEmpty())
        return std::nullopt;
    return d.dot.getPath().getBounds().getCentre();
}

// Where the dot stands on the display's level axis, 0..1: the compressor's runs along x, the
// gate's up y.
float dotOnLevelAxis (const DynDispPanel& d, bool gate)
{
    const auto c = *dotCentre (d);
    const auto p = d.getPlot();
    return gate ? 1.0f - (c.y - p.getY()) / p.getHeight() : (c.x - p.getX()) / p.getWidth();
}

// The height of the curve's stroke centre in column x of the display (nothing where it has none).
std::optional<float> curveYAt (const DynDispPanel& d, float x)
{
    std::optional<float> top, bottom;
    for (float y = -5.0f; y < (float) d.getHeight() + 5.0f; y += 0.02f)
        if (d.curve.getPath().contains (x, y))
        {
            if (! top)
                top = y;
            bottom = y;
        }
    if (! top)
        return std::nullopt;
    return 0.5f * (*top + *bottom);
}
} // namespace

//==============================================================================
TEST (DynamicsPanelTexts, EachControlShowsItsFigures)
{
    EffectPanelScene<Comp> comp (compId);
    EffectPanelScene<Gate> gate (gateId);
    auto& c = *comp.panel;
    auto& g = *gate.panel;
    struct Case
    {
        const char* what;
        juce::Slider& control;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { "Thresh 0", c.getKnob (Comp::thresholdKnob).knob, 0.0, "-60 dB" },
        { "Thresh 0.5", c.getKnob (Comp::thresholdKnob).knob, 0.5, "-19.38 dB" },
        { "Thresh default", c.getKnob (Comp::thresholdKnob).knob, 0.8728, "0 dB" },
        { "Thresh 1", c.getKnob (Comp::thresholdKnob).knob, 1.0, "6 dB" },
        { "Ratio 0", c.getKnob (Comp::ratioKnob).knob, 0.0, "1  :  1" },
        { "Ratio 0.5", c.getKnob (Comp::ratioKnob).knob, 0.5, "2.64  :  1" },
        { "Ratio default", c.getKnob (Comp::ratioKnob).knob, 0.552, "3  :  1" },
        { "Ratio 1", c.getKnob (Comp::ratioKnob).knob, 1.0, "10  :  1" },
        { "OutGain 0", c.getKnob (Comp::outGainKnob).knob, 0.0, "-12 dB" },
        { "OutGain 0.5", c.getKnob (Comp::outGainKnob).knob, 0.5, "0 dB" },
        { "OutGain 0.6", c.getKnob (Comp::outGainKnob).knob, 0.6, "+2.4 dB" },
        { "OutGain 1", c.getKnob (Comp::outGainKnob).knob, 1.0, "+12 dB" },
        { "Mix 1", c.getKnob (Comp::mixKnob).knob, 1.0, "100 %" },
        { "Attack 0", c.getBox (Comp::attackBox), 0.0, "1 ms" },
        { "Attack 0.15", c.getBox (Comp::attackBox), 0.15, "15.91 ms" },
        { "Attack 0.5", c.getBox (Comp::attackBox), 0.5, "92.3 ms" },
        { "Attack 1", c.getBox (Comp::attackBox), 1.0, "500 ms" },
        { "Release 0", c.getBox (Comp::releaseBox), 0.0, "10 ms" },
        { "Release 0.43", c.getBox (Comp::releaseBox), 0.43, "174.7 ms" },
        { "Release 0.8", c.getBox (Comp::releaseBox), 0.8, "636.1 ms" },
        { "Release 1", c.getBox (Comp::releaseBox), 1.0, "1200 ms" },
        { "gate Thresh 0", g.getKnob (Gate::thresholdKnob).knob, 0.0, "-60 dB" },
        { "gate Thresh 0.3", g.getKnob (Gate::thresholdKnob).knob, 0.3, "-31.59 dB" },
        { "gate Thresh 1", g.getKnob (Gate::thresholdKnob).knob, 1.0, "6 dB" },
        { "gate Ratio 0", g.getKnob (Gate::ratioKnob).knob, 0.0, "1  :  1" },
        { "gate Ratio 0.552", g.getKnob (Gate::ratioKnob).knob, 0.552, "3.17  :  1" },
        { "gate Atk 0", g.getBox (Gate::attackBox), 0.0, "0.5 ms" },
        { "gate Atk 0.09", g.getBox (Gate::attackBox), 0.09, "3.32 ms" },
        { "gate Rel 0", g.getBox (Gate::releaseBox), 0.0, "10 ms" },
        { "gate Rel 0.43", g.getBox (Gate::releaseBox), 0.43, "28.12 ms" },
    };
    for (const auto& t : cases)
        EXPECT_EQ (t.control.getTextFromValue (t.value), t.text) << t.what;

    const std::pair<juce::SettableTooltipClient*, const char*> tips[] = {
        { &c.getKnob (Comp::thresholdKnob).knob, "Sets the threshold level." },
        { &c.getKnob (Comp::ratioKnob).knob, "Sets the compression ratio." },
        { &c.getKnob (Comp::outGainKnob).knob, "Sets the output gain." },
        { &c.getKnob (Comp::mixKnob).knob, "Adjusts the mix balance." },
        { &c.getBox (Comp::attackBox), "Sets the attack time." },
        { &c.getBox (Comp::releaseBox), "Sets the release time." },
        { &g.getKnob (Gate::thresholdKnob).knob, "Sets the threshold level." },
        { &g.getKnob (Gate::ratioKnob).knob, "Sets the compression ratio." },
        { &g.getBox (Gate::attackBox), "Sets the attack time." },
        { &g.getBox (Gate::releaseBox), "Sets the release time." },
    };
    for (const auto& [control, tip] : tips)
        EXPECT_EQ (control->getTooltip(), tip);
    EXPECT_EQ ((int) c.getKnob (Comp::outGainKnob).knob.getProperties()["cent"], 1);
    EXPECT_FALSE (c.getKnob (Comp::mixKnob).knob.getProperties().contains ("cent"));
    EXPECT_EQ (c.makeup().getButtonText(), "Makeup");
    EXPECT_NE (dynamic_cast<VoCLAF_DirButton*> (&c.makeup().getLookAndFeel()), nullptr);
    EXPECT_EQ ((int) c.getBox (Comp::attackBox).getProperties()["numlines"], 24);
    EXPECT_EQ ((int) g.getBox (Gate::attackBox).getProperties()["numlines"], 20);
}

//==============================================================================
// A compressor and a gate added to a lane get their panels with the defaults and empty slots;
// the add goes again in two undo steps.
TEST (DynamicsPanelTree, AUnitAddedToALaneHoldsThePanelsDefaults)
{
    LanesRig rig;
    struct Case
    {
        int type, width;
        const std::vector<Expected>& expected;
        const char* knobLetters;
    };
    for (const auto& c : { Case { 37, 262, newComp, "bcde" }, Case { 38, 148, newGate, "bc" } })
    {
        SCOPED_TRACE (c.type);
        auto* panel = dynamic_cast<FX_EffectPanelBase*> (addUnitToLane0 (rig, c.type, c.expected, c.knobLetters));
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getWidth(), c.width);
        EXPECT_EQ (c.type == 37, dynamic_cast<Comp*> (panel) != nullptr);
        EXPECT_EQ (c.type == 38, dynamic_cast<Gate*> (panel) != nullptr);
        expectAddUndoneInTwoSteps (rig, panel->unitId);
    }
}

// After edits (power off, knobs, a slot, the boxes, Makeup on), "Initialize" writes a new
// unit's settings, Makeup off among them, and one Undo takes all of it back.
TEST (DynamicsPanelTree, InitializeRestoresTheDefaultsMakeupOffAndOneUndoTakesItBack)
{
    const std::vector<Expected> editedComp { { "a", 0 },    { "b0", 0.2 }, { "b1", 20103 }, { "b2", 50.0 }, { "c0", 0.9 },
                                             { "d0", 0.7 }, { "e0", 0.3 }, { "f", 0.6 },    { "g", 0.9 },   { "h", 1 } };
    const std::vector<Expected> editedGate { { "a", 0 }, { "b0", 0.9 }, { "c5", 10100 }, { "c6", -30.0 }, { "d", 0.7 }, { "e", 0.1 } };
    EffectPanelScene<Comp> comp (compId, [&] (juce::ValueTree t) { store (t, editedComp); });
    EffectPanelScene<Gate> gate (gateId, [&] (juce::ValueTree t) { store (t, editedGate); });
    ASSERT_TRUE (comp.started() && gate.started());
    EXPECT_TRUE (comp.panel->makeup().getToggleState());

    struct Case
    {
        const char* what;
        FX_EffectPanelBase& panel;
        juce::ValueTree tree;
        juce::UndoManager& undo;
        const std::vector<Expected>& edited;
        const std::vector<Expected>& expected;
        const char* knobLetters;
    };
    for (const auto& c : { Case { "compressor", *comp.panel, comp.tree, comp.undo(), editedComp, newComp, "bcde" },
                           Case { "gate", *gate.panel, gate.tree, gate.undo(), editedGate, newGate, "bc" } })
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (holds (c.tree, c.edited)) << "binding kept them";
        c.undo.beginNewTransaction();
        c.panel.panelMenuItemChosen (RackPanelBase::menuInitialize);
        EXPECT_TRUE (holds (c.tree, c.expected));
        EXPECT_TRUE (slotsClearOf (c.tree, c.knobLetters));
        EXPECT_TRUE (c.panel.getKnob (0).isEnabled());

        ASSERT_TRUE (c.undo.undo());
        c.panel.undoRedoTrigged();
        EXPECT_TRUE (holds (c.tree, c.edited));
        EXPECT_FALSE (c.undo.canUndo());
        EXPECT_FALSE (c.panel.getKnob (0).isEnabled()) << "off again";
    }
}

//==============================================================================
// The knee stands at the threshold's level on the dot's axis: the compressor's at t^0.7
// (-60..+6 dB), the gate's at 1.1 t^0.7 (-60..0 dB, at most the top). Beyond the knee the
// compressor rises at 1 / (1 + 9 L(Ratio)), below it the gate runs at 1 / (1 + 9 Ratio), from
// 9.9 on straight down; Ratio 0 is the diagonal on both.
TEST (DynamicsPanelCurves, KneeAtTheThresholdsLevelAndSlopesByTheRatio)
{
    EffectPanelScene<Comp> comp (compId);
    EffectPanelScene<Gate> gate (gateId);
    auto& cd = comp.panel->display;
    auto& gd = gate.panel->display;
    struct Case
    {
        const char* what;
        DynDispPanel& display;
        float threshold, ratio;
        float knee, slope;
    };
    const Case cases[] = {
        { "compressor -19.38 dB 3:1", cd, 0.5f, 0.552f, std::pow (0.5f, 0.7f), 1.0f / 3.0016f },
        { "compressor 6 dB 10:1", cd, 1.0f, 1.0f, 1.0f, 1.0f / 9.9906f },
        { "compressor ratio 0", cd, 0.3f, 0.0f, std::pow (0.3f, 0.7f), 1.0f },
        { "gate -31.59 dB", gd, 0.3f, 0.552f, 1.1f * std::pow (0.3f, 0.7f), 1.0f / 5.968f },
        { "gate 6 dB", gd, 1.0f, 0.5f, 1.0f, 1.0f / 5.5f },
        { "gate ratio 1", gd, 0.5f, 1.0f, 1.1f * std::pow (0.5f, 0.7f), 0.00000001f },
        { "gate ratio 0", gd, 0.5f, 0.0f, 1.1f * std::pow (0.5f, 0.7f), 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& d = c.display;
        d.setThreshAndRatio (c.threshold, c.ratio);
        EXPECT_NEAR (d.getKnee(), c.knee, 1.0e-5f);
        EXPECT_NEAR (d.getSlope(), c.slope, 1.0e-4f);
        const auto p = d.getPlot();
        // The curve passes through the threshold point, which stands at the knee on both axes.
        const auto tp = d.getThresholdPoint();
        EXPECT_NEAR (tp.x + 0.5f * d.getThickness(), p.getX() + c.knee * p.getWidth(), 1.0e-3f);
        EXPECT_NEAR (tp.y, p.getY() + (1.0f - c.knee) * p.getHeight(), 1.0e-3f);
        if (c.knee < 1.0f)
        {
            EXPECT_TRUE (d.curve.getPath().contains (tp));
        }
        // The crosshair: dashes along both lines through it, across the plot.
        int horizontal = 0, vertical = 0;
        for (int i = 0; i < 100; ++i)
        {
            horizontal += d.crosshair.getPath().contains (p.getX() + (float) i * p.getWidth() / 100.0f, tp.y) ? 1 : 0;
            vertical += d.crosshair.getPath().contains (tp.x, p.getY() + (float) i * p.getHeight() / 100.0f) ? 1 : 0;
        }
        EXPECT_GT (horizontal, 35);
        EXPECT_GT (vertical, 35);
        EXPECT_LT (horizontal, 65) << "dashed";
        EXPECT_NEAR (d.crosshair.getPath().getBounds().getX(), p.getX() - 0.25f, 0.3f);
    }

    // Compressor: the diagonal's left end at the bottom-left corner; Ratio 0 leaves no bend.
    cd.setThreshAndRatio (0.3f, 0.0f);
    const auto p = cd.getPlot();
    for (const float t : { 0.1f, 0.5f, 0.9f })
        EXPECT_NEAR (*curveYAt (cd, p.getX() + t * p.getWidth()), p.getY() + (1.0f - t) * p.getHeight(), 1.0f) << t;
    // Above the knee at 3:1 it rises a third as fast.
    cd.setThreshAndRatio (0.5f, 0.552f);
    const float k = cd.getKnee(), x1 = k + 0.1f;
    EXPECT_NEAR (*curveYAt (cd, p.getX() + x1 * p.getWidth()),
                 p.getY() + (1.0f - (k + 0.1f * cd.getSlope())) * p.getHeight(), 1.0f);

    // Gate: its lower segment, at Ratio 1, is vertical: the curve's bottom lies under the knee.
    gd.setThreshAndRatio (0.5f, 1.0f);
    const auto gp = gd.getPlot();
    const auto bounds = gd.curve.getPath().getBounds();
    EXPECT_NEAR (bounds.getBottom(), gp.getBottom(), 0.5f);
    EXPECT_NEAR (bounds.getX(), gd.getThresholdPoint().x - 1.0f, 1.0f) << "nothing left of the knee";
    // At Ratio 0 the lower segment continues the diagonal to the bottom-left corner.
    gd.setThreshAndRatio (0.5f, 0.0f);
    EXPECT_NEAR (gd.curve.getPath().getBounds().getX(), gp.getX() - 1.0f, 1.0f);
}

// The crosshair's dashes stay on its two lines, wherever the threshold stands (a dash that
// ran on past the end of one line would draw a stroke across to the other).
TEST (DynamicsPanelCurves, TheCrosshairsDashesStayOnItsLines)
{
    EffectPanelScene<Comp> comp (compId);
    EffectPanelScene<Gate> gate (gateId);
    for (DynDispPanel* d : { (DynDispPanel*) &comp.panel->display, (DynDispPanel*) &gate.panel->display })
        for (int i = 1; i < 80; ++i)
        {
            d->setSize (d->getWidth(), 60 + i); // heights 61 .. 139
            d->setThreshAndRatio ((float) (i % 20 + 1) / 21.0f, 0.5f);
            const auto p = d->getPlot();
            const auto tp = d->getThresholdPoint();
            const auto& path = d->crosshair.getPath();
            int astray = 0;
            for (float y = p.getY() + 0.1f; y < p.getBottom(); y += 0.5f)
                for (float x = p.getX() + 0.1f; x < p.getRight(); x += 0.5f)
                    if (std::abs (x - tp.x) > 0.5f && std::abs (y - tp.y) > 0.5f && path.contains (x, y))
                        ++astray;
            EXPECT_EQ (astray, 0) << "height " << d->getHeight();
        }
}

// An Undo of a Thresh change, with the editor's refresh after it, redraws the knee where it was.
TEST (DynamicsPanelCurves, UndoOfAThresholdChangeRedrawsTheKneeWhereItWas)
{
    EffectPanelScene<Comp> comp (compId);
    EffectPanelScene<Gate> gate (gateId);
    ASSERT_TRUE (comp.started() && gate.started());
    struct Case
    {
        const char* what;
        FX_EffectPanelBase& panel;
        DynDispPanel& display;
        juce::UndoManager& undo;
    };
    for (const auto& c : { Case { "compressor", *comp.panel, comp.panel->display, comp.undo() },
                           Case { "gate", *gate.panel, gate.panel->display, gate.undo() } })
    {
        SCOPED_TRACE (c.what);
        const auto before = c.display.curve.getPath();
        const float knee = c.display.getKnee();
        c.undo.beginNewTransaction();
        c.panel.getKnob (0).knob.setValue (0.1, juce::sendNotificationSync);
        EXPECT_LT (c.display.getKnee(), knee - 0.1f) << "the change moved it";
        ASSERT_TRUE (c.undo.undo());
        c.panel.undoRedoTrigged();
        EXPECT_EQ (c.display.getKnee(), knee);
        EXPECT_EQ (c.display.curve.getPath(), before);
    }
}

//==============================================================================
namespace
{
// A unit run by the test into the panel's own hub at 48 kHz, a steady sine in, its display
// refreshed as often as the editor would (the compressor once per 1/60 s frame, the gate's
// reading and drawing every 50 ms of the audio's time).
struct RunningUnit
{
    RunningUnit (MasterData& md, juce::ValueTree master, int unitId, std::vector<std::pair<const char*, float>> props,
                 int blockSize)
        : rig (md, master), id (unitId), block (blockSize)
    {
        unit = rig.build (id, props, rate, block);
    }

    // Plays `seconds` of a 1 kHz sine of peak `amplitude`; returns the output's peak over the
    // last 0.1 s.
    float play (double seconds, float amplitude, const std::function<void()>& frame, double frameSeconds)
    {
        const auto n = (size_t) (seconds * rate);
        std::vector<float> l (n), r (n);
        for (size_t i = 0; i < n; ++i)
            l[i] = r[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) (done + i) / rate);
        for (size_t start = 0; start < n; start += (size_t) block)
        {
            FxTestRig::run (*unit, l.data() + start, r.data() + start, std::min ((size_t) block, n - start), block);
            time += (double) std::min ((size_t) block, n - start) / rate;
            while (nextFrame <= time)
            {
                frame();
                nextFrame += frameSeconds;
            }
        }
        done += n;
        float peak = 0.0f;
        for (size_t i = n - std::min (n, (size_t) (0.1 * rate)); i < n; ++i)
            peak = std::max (peak, std::abs (l[i]));
        return peak;
    }

    static constexpr double rate = 48000.0;
    FxTestRig rig;
    int id, block;
    std::unique_ptr<VoFxEngineBase> unit;
    size_t done = 0;
    double time = 0.0, nextFrame = 0.0;
};

void gateFrame (GateDispPanel& d)
{
    d.timerCallback (GateDispPanel::readTimer);
    d.timerCallback (GateDispPanel::drawTimer);
}
} // namespace

// A steady sine 3 dB above the unit's threshold puts the dot past the knee, 3 dB below before
// it; the bar shows exactly while the unit takes gain off (the compressor above its threshold,
// the gate below).
TEST (DynamicsPanelLevels, TheDotCrossesTheKneeWhereTheUnitStartsWorkingAndTheBarShowsItsReduction)
{
    struct Case
    {
        const char* what;
        bool gate;
        float threshold;  // the knob
        double offsetDb;  // of the detected level from the threshold
    };
    const Case cases[] = { { "compressor above", false, 0.5f, 3.0 }, { "compressor below", false, 0.5f, -3.0 },
                           { "gate above", true, 0.3f, 3.0 },        { "gate below", true, 0.3f, -3.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const double thresholdDb = 66.0 * std::pow ((double) c.threshold, 0.7) - 60.0;
        // The compressor detects the peak, the gate the RMS (a sine's peak / sqrt 2).
        const auto amplitude = (float) (std::pow (10.0, (thresholdDb + c.offsetDb) / 20.0) * (c.gate ? std::sqrt (2.0) : 1.0));
        const int id = c.gate ? gateId : compId;
        const std::vector<std::pair<const char*, float>> props { { "b0", c.threshold } };

        std::unique_ptr<EffectPanelScene<Comp>> comp;
        std::unique_ptr<EffectPanelScene<Gate>> gate;
        DynDispPanel* display = nullptr;
        std::function<void()> frame;
        MasterData* md = nullptr;
        juce::ValueTree master;
        if (c.gate)
        {
            gate = std::make_unique<EffectPanelScene<Gate>> (id, [&] (juce::ValueTree t) { t.setProperty ("b0", c.threshold, nullptr); });
            display = &gate->panel->display;
            frame = [d = &gate->panel->display] { gateFrame (*d); };
            md = gate->editor.masterData.get();
            master = gate->editor.masterTree;
            gate->panel->refreshCurve();
        }
        else
        {
            comp = std::make_unique<EffectPanelScene<Comp>> (id, [&] (juce::ValueTree t) { t.setProperty ("b0", c.threshold, nullptr); });
            display = &comp->panel->display;
            frame = [d = &comp->panel->display] { d->refresh(); };
            md = comp->editor.masterData.get();
            master = comp->editor.masterTree;
            comp->panel->refreshCurve();
        }
        RunningUnit running (*md, master, id, props, 256);
        const float out = running.play (2.0, amplitude, frame, c.gate ? 0.05 : 1.0 / 60.0);

        const double gainDb = dB (out) - dB (amplitude);
        const bool reducing = gainDb < -0.5;
        EXPECT_EQ (reducing, c.gate ? c.offsetDb < 0.0 : c.offsetDb > 0.0) << "the unit's gain " << gainDb << " dB";
        ASSERT_TRUE (dotCentre (*display).has_value());
        const float position = dotOnLevelAxis (*display, c.gate);
        if (c.offsetDb > 0.0)
            EXPECT_GT (position, display->getKnee()) << "past the knee";
        else
            EXPECT_LT (position, display->getKnee()) << "before the knee";
        // 3 dB on the axis: 3 / 66 of the compressor's, 3 / 60 of the gate's.
        EXPECT_NEAR (position - display->getKnee(), (float) c.offsetDb / (c.gate ? 60.0f : 66.0f), 0.012f);
        EXPECT_EQ (! display->bar.getPath().isEmpty(), reducing);
    }
}

// After a 0 dBFS burst the compressor's dot falls 40 dB within a second of silence, whether
// the host plays 256- or 1024-sample blocks.
TEST (DynamicsPanelLevels, AfterABurstTheCompressorsDotFalls40dBWithinASecond)
{
    for (const int block : { 256, 1024 })
    {
        SCOPED_TRACE (block);
        EffectPanelScene<Comp> scene (compId);
        auto& d = scene.panel->display;
        RunningUnit running (*scene.editor.masterData, scene.editor.masterTree, compId, std::vector<std::pair<const char*, float>> {}, block);
        const auto frame = [&] { d.refresh(); };
        running.play (0.5, 1.0f, frame, 1.0 / 60.0);
        const float peak = d.getLevel();
        EXPECT_NEAR (dB (peak / CompDispPanel::publishedShare), 0.0, 0.5) << "the burst shown at 0 dB";
        running.play (1.0, 0.0f, frame, 1.0 / 60.0);
        EXPECT_LT (dB (d.getLevel()) - dB (peak), -40.0);
    }
}

// The level and the reduction follow the unit's publications, not the whole list: an empty
// or missing list keeps the level; the reduction is read from key + 50 and never written.
TEST (DynamicsPanelLevels, OnlyTheLatestPublicationCountsAndNothingIsWrittenBack)
{
    EffectPanelScene<Comp> comp (compId);
    EffectPanelScene<Gate> gate (gateId);
    auto& cd = comp.panel->display;
    auto& gd = gate.panel->display;
    auto& cmd = *comp.editor.masterData;
    auto& gmd = *gate.editor.masterData;
    const auto publish = [] (MasterData& md, int id, std::vector<double> values)
    { md.curveDataMap.obtain (id).write (values.data(), (int) values.size()); };

    cd.refresh();
    gateFrame (gd);
    EXPECT_EQ (cd.getLevel(), 0.0f) << "nothing published";
    EXPECT_TRUE (cd.dot.getPath().isEmpty());

    // A first reading takes the newest value only; the next the values added since.
    publish (cmd, compId, { 0.6, 0.01 });
    publish (gmd, gateId, { 0.001, 0.2 });
    cd.refresh();
    gateFrame (gd);
    EXPECT_FLOAT_EQ (cd.getLevel(), 0.01f) << "the newest value only";
    EXPECT_FLOAT_EQ (gd.getLevel(), 0.2f);
    publish (cmd, compId, { 0.6, 0.01, 0.3, 0.2 });
    publish (gmd, gateId, { 0.001, 0.2, 0.1, 0.3 });
    cd.refresh();
    gateFrame (gd);
    EXPECT_FLOAT_EQ (cd.getLevel(), 0.3f) << "the largest added, risen to at once";
    EXPECT_FLOAT_EQ (gd.getLevel(), 0.1f) << "the smallest added";
    // Started over: all of the new list.
    publish (cmd, compId, { 0.05 });
    publish (gmd, gateId, { 0.4 });
    cd.refresh();
    gateFrame (gd);
    EXPECT_FLOAT_EQ (cd.getLevel(), 0.1f * 0.05f + 0.9f * 0.3f) << "a fall a tenth of the way per frame";
    EXPECT_FLOAT_EQ (gd.getLevel(), 0.4f);
    // The same publication again (no new one): the compressor goes on falling towards it.
    cd.refresh();
    EXPECT_FLOAT_EQ (cd.getLevel(), 0.1f * 0.05f + 0.9f * (0.1f * 0.05f + 0.9f * 0.3f));
    // An empty list keeps the level; below 0.00005 reads 0.
    publish (gmd, gateId, {});
    gateFrame (gd);
    EXPECT_FLOAT_EQ (gd.getLevel(), 0.4f);
    publish (gmd, gateId, { 0.00004 });
    gateFrame (gd);
    EXPECT_EQ (gd.getLevel(), 0.0f);
    EXPECT_TRUE (gd.dot.getPath().isEmpty());

    // The reduction: half way to the published value per reading; the key is left as it is.
    cmd.fxDispSigMap.set (compId * 100 + 50, 1.0f);
    cd.refresh();
    EXPECT_FLOAT_EQ (cd.getReduction(), 0.5f);
    for (int i = 0; i < 40; ++i)
        cd.refresh();
    EXPECT_NEAR (cd.getReduction(), 1.0f, 1.0e-6f);
    EXPECT_EQ (cmd.fxDispSigMap.get (compId * 100 + 50), 1.0f);

    // Hiding the compressor's panel forgets both; the gate's keeps them.
    gmd.fxDispSigMap.set (gateId * 100 + 50, 0.5f);
    gateFrame (gd);
    comp.panel->setVisible (false);
    gate.panel->setVisible (false);
    EXPECT_EQ (cd.getLevel(), 0.0f);
    EXPECT_EQ (cd.getReduction(), 0.0f);
    EXPECT_EQ (gd.getReduction(), 0.25f);
}

//==============================================================================
// At the design size: the compressor's display left of the Attack and Release boxes over the
// Makeup toggle, its four knobs in the row; the gate's display over the Atk and Rel boxes.
TEST (DynamicsPanelLayout, ControlsWhereThePanelsPutThem)
{
    EffectPanelScene<Comp> comp (compId);
    EffectPanelScene<Gate> gate (gateId);
    auto& c = *comp.panel;
    auto& g = *gate.panel;
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    const Case cases[] = {
        { "display", &c.display, { 30, 6, 139, 112 } },
        { "Thresh", &c.getKnob (Comp::thresholdKnob), { 28, 126, 56, 52 } },
        { "Mix", &c.getKnob (Comp::mixKnob), { 202, 126, 56, 52 } },
        { "Attack", &c.getBox (Comp::attackBox), { 180, 22, 70, 18 } },
        { "Release", &c.getBox (Comp::releaseBox), { 180, 61, 70, 18 } },
        { "Makeup", &c.makeup(), { 181, 92, 68, 18 } },
        { "gate display", &g.display, { 30, 6, 112, 89 } },
        { "gate Thresh", &g.getKnob (Gate::thresholdKnob), { 28, 126, 56, 52 } },
        { "gate Ratio", &g.getKnob (Gate::ratioKnob), { 86, 126, 56, 52 } },
        { "gate Atk", &g.getBox (Gate::attackBox), { 50, 103, 33, 12 } },
        { "gate Rel", &g.getBox (Gate::releaseBox), { 107, 103, 33, 12 } },
    };
    for (const auto& t : cases)
        EXPECT_EQ (t.control->getBounds(), t.bounds) << t.what;

    // The displays: the plot 0.07 H in, the strip right of it 0.14 (0.10) of the inner width,
    // the compressor's bar region 0.88 of its frame.
    struct Display
    {
        const char* what;
        DynDispPanel& display;
        float strip, barTop;
    };
    for (const auto& d : { Display { "compressor", c.display, 0.14f, 0.12f }, Display { "gate", g.display, 0.10f, 0.0f } })
    {
        SCOPED_TRACE (d.what);
        const float w = (float) d.display.getWidth(), h = (float) d.display.getHeight(), m = 0.07f * h;
        const float inner = w - 2.0f * m;
        EXPECT_EQ (d.display.getPlot(), juce::Rectangle<float> (m, m, (1.0f - d.strip) * inner, h - 2.0f * m));
        const auto frame = d.display.getBarFrame();
        const float gap = w - 1.0f - d.display.getPlot().getRight();
        EXPECT_NEAR (frame.getX(), d.display.getPlot().getRight() + std::max (0.25f * gap, 2.0f), 1.0e-4f);
        EXPECT_EQ (d.display.getBarArea().getY(), frame.getY() + d.barTop * frame.getHeight());
        EXPECT_NEAR (d.display.getBarArea().getHeight(), (1.0f - d.barTop) * frame.getHeight(), 1.0e-4f);
    }

    expectFoldKeepsAndSqueezeNeverNegative (c, c.getBox (Comp::releaseBox), { Comp::width, 182 });
    expectFoldKeepsAndSqueezeNeverNegative (g, g.getBox (Gate::releaseBox), { Gate::width, 182 });
}

//==============================================================================
// At 1x and 1.5x, with a level of -12 dB and a full reduction: grid, curve, crosshair, dot
// and bar in their colours, the bar filling the compressor's region (not the top 12 % of its
// frame) and the gate's whole frame; the captions; with the power off the displays are gone.
TEST (DynamicsPanelDrawing, DisplaysAndCaptionsAtBothScalesWithThePowerOnAndOff)
{
    ScopedEditorLookAndFeel laf;
    for (const bool powered : { true, false })
    {
        const auto prepare = [powered] (juce::ValueTree t) { t.setProperty ("a", powered ? 1 : 0, nullptr); };
        EffectPanelScene<Comp> comp (compId, prepare);
        EffectPanelScene<Gate> gate (gateId, prepare);
        ASSERT_TRUE (comp.started() && gate.started());
        for (auto* md : { comp.editor.masterData.get(), gate.editor.masterData.get() })
            for (const int id : { compId, gateId })
                md->fxDispSigMap.set (id * 100 + 50, 1.0f);
        const double minus12 = std::pow (10.0, -12.0 / 20.0);
        comp.editor.masterData->curveDataMap.obtain (compId).write (std::vector<double> { 0.65 * minus12 }.data(), 1);
        gate.editor.masterData->curveDataMap.obtain (gateId).write (std::vector<double> { minus12 }.data(), 1);
        for (int i = 0; i < 40; ++i)
        {
            comp.panel->display.refresh();
            gateFrame (gate.panel->display);
        }
        if (powered)
        {
            for (DynDispPanel* d : { (DynDispPanel*) &comp.panel->display, (DynDispPanel*) &gate.panel->display })
            {
                const auto drawn = d->bar.getPath().getBounds(), area = d->getBarArea();
                EXPECT_NEAR (drawn.getY(), area.getY(), 1.0e-3f);
                EXPECT_NEAR (drawn.getBottom(), area.getBottom(), 1.0e-3f) << "a full reduction fills its area";
                EXPECT_NEAR (drawn.getX(), area.getX(), 1.0e-3f);
                EXPECT_NEAR (drawn.getWidth(), area.getWidth(), 1.0e-3f);
            }
        }

        struct Case
        {
            const char* what;
            FX_EffectPanelBase& panel;
            DynDispPanel& display;
            bool gate;
        };
        for (const auto& c : { Case { "compressor", *comp.panel, comp.panel->display, false },
                               Case { "gate", *gate.panel, gate.panel->display, true } })
        {
            const auto at = c.display.getPosition().toFloat();
            const auto plot = c.display.getPlot() + at;
            for (const float s : { 1.0f, secondScale })
            {
                SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (s) + (powered ? "" : " off"));
                const auto image = renderComponent (c.panel, s);
                if (! powered)
                {
                    EXPECT_TRUE (designRegionIs (image, s, c.display.getBounds().toFloat().reduced (1.0f), plateColour));
                    continue;
                }
                // A grid line (the third vertical) away from the curve, the crosshair and the dot,
                // and the crosshair's horizontal dashes left of the knee: half a pixel wide, so
                // they reach their colours only drawn larger (4x).
                {
                    const auto large = renderComponent (c.display, 4.0f);
                    const auto local = c.display.getPlot();
                    const float gx = local.getX() + 3.0f * local.getWidth() / 8.0f;
                    EXPECT_GT (countPixelsLike (large, coveredPixels ({ gx - 0.5f, local.getY() + 2.0f, 1.5f, 0.1f * local.getHeight() }, 4.0f), gridColour, 4), 8)
                        << "grid";
                    const auto k = c.display.getThresholdPoint();
                    EXPECT_GT (countPixelsLike (large, coveredPixels ({ local.getX() + 1.0f, k.y - 0.5f, k.x - local.getX() - 8.0f, 1.0f }, 4.0f), crosshairColour, 4), 8)
                        << "crosshair";
                }
                // The curve near its low end.
                const auto low = c.gate ? juce::Point<float> (plot.getRight() - 3.0f, plot.getY() + 3.0f)
                                        : juce::Point<float> (plot.getX() + 3.0f, plot.getBottom() - 3.0f);
                EXPECT_GT (countPixelsLike (image, coveredPixels (juce::Rectangle<float> (4.0f, 4.0f).withCentre (low), s), curveColour, 40), 0)
                    << "curve";
                // The dot at -12 dB and the full bar.
                const auto dot = *dotCentre (c.display) + at;
                EXPECT_GT (countPixelsLike (image, coveredPixels (juce::Rectangle<float> (2.0f, 2.0f).withCentre (dot), s), dotColour, 10), 0)
                    << "dot";
                const auto barArea = c.display.getBarArea() + at;
                EXPECT_TRUE (designRegionIs (image, s, barArea.reduced (1.0f), barColour, 2)) << "bar";
                if (! c.gate)
                {
                    const auto above = (c.display.getBarFrame() + at).withHeight (0.12f * c.display.getBarFrame().getHeight()).reduced (1.0f);
                    EXPECT_EQ (countPixelsLike (image, coveredPixels (above, s), barColour, 2), 0) << "the frame's top left free";
                }
            }
        }

        // The captions: "Attack" and "Release" above their boxes, "Atk" and "Rel" left of theirs.
        for (const float s : { 1.0f, secondScale })
        {
            const auto compImage = renderComponent (*comp.panel, s);
            const auto gateImage = renderComponent (*gate.panel, s);
            for (const auto& [image, area] : { std::pair (&compImage, juce::Rectangle<float> (178.0f, 8.0f, 74.0f, 10.0f)),
                                               std::pair (&compImage, juce::Rectangle<float> (178.0f, 47.0f, 74.0f, 10.0f)),
                                               std::pair (&gateImage, juce::Rectangle<float> (30.0f, 100.0f, 16.0f, 18.0f)),
                                               std::pair (&gateImage, juce::Rectangle<float> (86.0f, 100.0f, 17.0f, 18.0f)) })
                EXPECT_EQ (countPixelsLike (*image, coveredPixels (area, s), 0xffeeeeee, 60) > 3, powered) << area.toString();
        }
    }
}
