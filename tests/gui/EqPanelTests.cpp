// The three-band EQ and tilt EQ panels offscreen: the texts their controls show, a new unit's
// tree, Initialize and its undo step, the curves against the running units, the band handles
// (their areas, their places from the knobs, drags, presses that do nothing, a tiny display),
// the tilt display's clicks, circle and curve reading, the layout, and the drawing at 1x and
// 1.5x with the power on and off. Their hooks rows are walked by FilterPanelHooks. On screen
// (the displays' polling): tests/gui/display/EqPanelsOnScreenTests.cpp; through the bundle:
// tests/host/GuiEqPanelHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "FxTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"
#include "UnitPanelChecks.h"

#include "gui/panels/tone/EqCurveCommon.h"
#include "gui/panels/tone/FX_3BndEQPnl.h"
#include "gui/panels/tone/FX_TiltEqPnl.h"

#include <cmath>
#include <complex>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Eq = FX_3BndEQPnl;
using Tilt = FX_TiltEqPnl;

constexpr int eqId = 26100, tiltId = 28100;
constexpr juce::uint32 bodyColour = 0xff4b4a4a, panelPlateColour = 0xff171819, captionColour = 0xffeeeeee;

const std::vector<Expected> newEq { { "a", 1 },   { "b0", 0.5 }, { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 0.5 },
                                    { "f0", 0.5 }, { "g0", 0.5 }, { "i", 0.0 }, { "j", (double) 0.8f } };
const std::vector<Expected> newTilt { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 }, { "d0", 0.5 }, { "e", 0.0 }, { "f", 1.0 } };

// Publishes a curve as the units do: the magnitudes, then the new-curve flag.
void publish (MasterData& md, int unitId, const std::vector<double>& magnitudes)
{
    md.curveDataMap.obtain (unitId).write (magnitudes.data(), (int) magnitudes.size());
    md.fxDispSigMap.set (unitId * 100 + 50, 1.0f);
}

std::vector<double> flat (double magnitude = 1.0)
{
    return std::vector<double> (80, magnitude);
}

// The x of curve point i in a plot `plotWidth` wide: the single-precision sum of i steps.
float pointX (int i, float plotWidth)
{
    float e = 0.0f;
    for (int k = 0; k < i; ++k)
        e += 0.013f;
    return plotWidth * e;
}

// The unit's gain in dB at `hz`, from its impulse response (left channel) at 44.1 kHz.
double gainAt (const std::vector<float>& impulseResponse, double hz)
{
    std::complex<double> h;
    for (size_t n = 0; n < impulseResponse.size(); ++n)
        h += (double) impulseResponse[n] * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * (double) n / 44100.0);
    return 20.0 * std::log10 (std::abs (h));
}

// A unit built from the properties into a scene's hub, run until it has settled, then an
// impulse through it: its response (left channel), long enough to have died away. The unit has
// published its curve, which stays in the hub while the unit lives.
struct SettledUnit
{
    SettledUnit (MasterData& md, juce::ValueTree masterTree, int unitId, const std::vector<std::pair<const char*, float>>& props)
        : rig (md, masterTree), unit (rig.build (unitId, props, 44100.0, block))
    {
        std::vector<float> r (response.size(), 0.0f);
        FxTestRig::run (*unit, response.data(), r.data(), (size_t) (8 * block), block);
        std::fill (response.begin(), response.end(), 0.0f);
        response[0] = 1.0f;
        FxTestRig::run (*unit, response.data(), r.data(), response.size(), block);
    }

    static constexpr int block = 512;
    FxTestRig rig;
    std::unique_ptr<VoFxEngineBase> unit;
    std::vector<float> response = std::vector<float> (1 << 16, 0.0f);
};

// Both panels, each bound to its own tree of its own editor stand-in.
struct TwoPanels
{
    explicit TwoPanels (const std::function<void (juce::ValueTree)>& prepare = {}) : eq (eqId, prepare), tilt (tiltId, prepare) {}

    bool started() { return eq.started() && tilt.started() && pumpUntil ([this] { return eq.panel->handlesStarted(); }); }

    EffectPanelScene<Eq> eq;
    EffectPanelScene<Tilt> tilt;
};

// A drag of a handle as the user makes it: pressed at its centre, moved by `by` (relative to
// the display), released there; the knobs take its place 10 ms after the release.
void dragHandle (EqDispPanel& display, EqPosComp& handle, juce::Point<int> by)
{
    const auto centre = juce::Point<float> (7.0f, 7.0f);
    handle.mouseDown (mouseEventAt (handle, centre));
    handle.mouseDrag (mouseEventAt (handle, centre + by.toFloat()));
    const auto release = (handle.getPosition() + centre.toInt()).toFloat();
    handle.mouseUp (mouseEventAt (display, release, {}));
}

// Band b's handle stands where its knobs put it.
R placeOf (EqDispPanel& display, int band, double gain, double frequency)
{
    const auto a = display.getBandArea (band);
    return { a.getX() + (int) ((float) (a.getWidth() - 14) * (float) frequency), (int) ((float) (a.getHeight() - 14) * (float) (1.0 - gain)), 14, 14 };
}
} // namespace

//==============================================================================
TEST (EqPanelTexts, EachControlShowsItsFigures)
{
    TwoPanels scenes;
    auto& e = *scenes.eq.panel;
    auto& t = *scenes.tilt.panel;
    struct Case
    {
        const char* what;
        juce::Slider& control;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { "Low G 0", e.getKnob (Eq::lowGainKnob).knob, 0.0, "-10.0 dB" },
        { "Mid G 0.5", e.getKnob (Eq::midGainKnob).knob, 0.5, "0.0 dB" },
        { "Hi G 1", e.getKnob (Eq::highGainKnob).knob, 1.0, "+10.0 dB" },
        { "Hi G just above 0.5", e.getKnob (Eq::highGainKnob).knob, 0.5001, "+0.0 dB" },
        { "Low F 0", e.getKnob (Eq::lowFreqKnob).knob, 0.0, "25 Hz" },
        { "Low F 0.5", e.getKnob (Eq::lowFreqKnob).knob, 0.5, "111.8 Hz" },
        { "Low F 1", e.getKnob (Eq::lowFreqKnob).knob, 1.0, "500 Hz" },
        { "Mid F 0", e.getKnob (Eq::midFreqKnob).knob, 0.0, "220 Hz" },
        { "Mid F 0.5", e.getKnob (Eq::midFreqKnob).knob, 0.5, "1.1 kHz" },
        { "Mid F 1", e.getKnob (Eq::midFreqKnob).knob, 1.0, "5.5 kHz" },
        { "Hi F 0", e.getKnob (Eq::highFreqKnob).knob, 0.0, "1.5 kHz" },
        { "Hi F 0.5", e.getKnob (Eq::highFreqKnob).knob, 0.5, "4.89 kHz" },
        { "Hi F 0.75", e.getKnob (Eq::highFreqKnob).knob, 0.75, "8.85 kHz" },
        { "Hi F 1", e.getKnob (Eq::highFreqKnob).knob, 1.0, "16 kHz" },
        { "EQ HP 0", e.getBox (Eq::hpBox), 0.0, "20.0Hz" },
        { "EQ LP 0.8", e.getBox (Eq::lpBox), 0.8, "10506.1Hz" },
        { "Center 0", t.getKnob (Tilt::centreKnob).knob, 0.0, "30.05 Hz" },
        { "Center 0.5", t.getKnob (Tilt::centreKnob).knob, 0.5, "600.5 Hz" },
        { "Center 0.75", t.getKnob (Tilt::centreKnob).knob, 0.75, "2684.4 Hz" },
        { "Center 1", t.getKnob (Tilt::centreKnob).knob, 1.0, "12000 Hz" },
        { "Tilt 0", t.getKnob (Tilt::tiltKnob).knob, 0.0, "12 dB" },
        { "Tilt 0.25", t.getKnob (Tilt::tiltKnob).knob, 0.25, "6 dB" },
        { "Tilt 0.49", t.getKnob (Tilt::tiltKnob).knob, 0.49, "0.2 dB" },
        { "Tilt 0.5", t.getKnob (Tilt::tiltKnob).knob, 0.5, "0dB" },
        { "Tilt 0.51", t.getKnob (Tilt::tiltKnob).knob, 0.51, "0.2 dB" },
        { "Tilt 0.75", t.getKnob (Tilt::tiltKnob).knob, 0.75, "6 dB" },
        { "Tilt 1", t.getKnob (Tilt::tiltKnob).knob, 1.0, "12 dB" },
        { "Q 0", t.getKnob (Tilt::qKnob).knob, 0.0, "0.38" },
        { "Q 0.5", t.getKnob (Tilt::qKnob).knob, 0.5, "0.64" },
        { "Q 1", t.getKnob (Tilt::qKnob).knob, 1.0, "0.9" },
        { "tilt HP 0", t.getBox (Tilt::hpBox), 0.0, "20.0Hz" },
        { "tilt HP 1", t.getBox (Tilt::hpBox), 1.0, "1000.0Hz" },
        { "tilt LP 0", t.getBox (Tilt::lpBox), 0.0, "500.0Hz" },
        { "tilt LP 0.8", t.getBox (Tilt::lpBox), 0.8, "9944.2Hz" },
        { "tilt LP 1", t.getBox (Tilt::lpBox), 1.0, "21000.0Hz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.control.getTextFromValue (c.value), c.text) << c.what;

    // Tooltips: the EQ's boxes take the binding's, the tilt's keep the ones they are built with.
    const std::pair<juce::Component*, const char*> tips[] = {
        { &e.getKnob (Eq::lowGainKnob).knob, "Sets the gain of the lowband." },
        { &e.getKnob (Eq::highGainKnob).knob, "Sets the gain of the highband." },
        { &e.getKnob (Eq::midFreqKnob).knob, "Sets the cutoff frequency of the midband." },
        { &e.getBox (Eq::hpBox), "Sets the cutoff frequency of the highpass filter." },
        { &e.getBox (Eq::lpBox), "Sets the cutoff frequency of the lowpass filter." },
        { &t.getKnob (Tilt::centreKnob).knob, "Sets the center frequency." },
        { &t.getKnob (Tilt::tiltKnob).knob, "Controls the tilt." },
        { &t.getKnob (Tilt::qKnob).knob, "Sets the q factor." },
        { &t.getBox (Tilt::hpBox), "Sets the highpass cutoff" },
        { &t.getBox (Tilt::lpBox), "Sets the lowpass cutoff" },
    };
    for (const auto& [c, tip] : tips)
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (c)->getTooltip(), tip) << tip;

    // The gains and the Tilt are drawn from the centre, the frequencies and Q are not.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (e.getKnob (k).knob.getProperties().contains ("cent"), k < 3) << k;
    EXPECT_EQ ((int) t.getKnob (Tilt::tiltKnob).knob.getProperties()["cent"], 1);
    EXPECT_FALSE (t.getKnob (Tilt::centreKnob).knob.getProperties().contains ("cent"));
}

//==============================================================================
// A unit added to a lane gets its panel (types 26, 28) with the panel's defaults and empty
// slots; the add goes again in two undo steps. After edits of every kind, "Initialize" brings
// back a new unit's settings (HP and LP included) and one Undo takes all of it back. Binding a
// stored tree keeps what it holds and writes nothing.
TEST (EqPanelTree, NewUnitsHoldThePanelsDefaultsAndInitializeIsOneUndoStep)
{
    LanesRig rig;
    for (const auto& [type, expected, letters] : { std::tuple (26, &newEq, "bcdefg"), std::tuple (28, &newTilt, "bcd") })
    {
        SCOPED_TRACE (type);
        auto* panel = dynamic_cast<FX_EffectPanelBase*> (addUnitToLane0 (rig, type, *expected, letters));
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getWidth(), 200);
        EXPECT_EQ (type == 26, dynamic_cast<Eq*> (panel) != nullptr);
        EXPECT_EQ (type == 28, dynamic_cast<Tilt*> (panel) != nullptr);
        expectAddUndoneInTwoSteps (rig, panel->unitId);
    }

    const std::vector<Expected> edited { { "a", 0 },        { "b0", 0.1 },  { "b1", 20103 }, { "b2", 50.0 }, { "c0", 0.9 },
                                         { "d5", 10100 },   { "d6", -30.0 }, { "e", 0.4 },   { "f", 0.3 },    { "g0", 0.2 },
                                         { "i", 0.7 },      { "j", 0.1 } };
    TwoPanels scenes ([&] (juce::ValueTree t) { store (t, edited); });
    for (auto* scene : { (void*) &scenes.eq, (void*) &scenes.tilt })
    {
        const bool isEq = scene == &scenes.eq;
        auto& panel = isEq ? (FX_EffectPanelBase&) *scenes.eq.panel : (FX_EffectPanelBase&) *scenes.tilt.panel;
        auto tree = isEq ? scenes.eq.tree : scenes.tilt.tree;
        auto& undo = isEq ? scenes.eq.undo() : scenes.tilt.undo();
        SCOPED_TRACE (isEq ? "EQ" : "tilt");
        EXPECT_TRUE (holds (tree, edited)) << "bound as stored";
        EXPECT_FALSE (undo.canUndo());

        undo.beginNewTransaction();
        panel.panelMenuItemChosen (RackPanelBase::menuInitialize);
        EXPECT_TRUE (holds (tree, isEq ? newEq : newTilt));
        EXPECT_TRUE (slotsClearOf (tree, isEq ? "bcdefg" : "bcd"));
        ASSERT_TRUE (undo.undo());
        EXPECT_TRUE (holds (tree, edited));
        EXPECT_FALSE (undo.canUndo());
    }
}

//==============================================================================
// The units, run by the test into the panels' own hubs at 44.1 kHz, publish their curves; the
// displays draw point i where the unit's measured gain at its display frequency lies, within
// 0.5 dB: the EQ with its bands at +10, -10 and +5 dB and flat, the tilt at Tilt 0 and 1 and
// flat. A flat unit lies on the display's 0 dB line.
TEST (EqPanelDisplay, TheCurvesAreTheUnitsMeasuredResponses)
{
    struct Case
    {
        const char* what;
        int unitId;
        std::vector<std::pair<const char*, float>> props;
        bool flat;
    };
    const Case cases[] = {
        { "EQ +10 / -10 / +5 dB", eqId, { { "b0", 1.0f }, { "c0", 0.0f }, { "d0", 0.75f } }, false },
        { "EQ flat", eqId, {}, true },
        { "tilt 0", tiltId, { { "c0", 0.0f } }, false },
        { "tilt 1 at Center 0.3, Q 1", tiltId, { { "b0", 0.3f }, { "c0", 1.0f }, { "d0", 1.0f } }, false },
        { "tilt flat", tiltId, {}, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const bool isEq = c.unitId == eqId;
        std::unique_ptr<EffectPanelScene<Eq>> eq;
        std::unique_ptr<EffectPanelScene<Tilt>> tilt;
        if (isEq)
            eq = std::make_unique<EffectPanelScene<Eq>> (eqId);
        else
            tilt = std::make_unique<EffectPanelScene<Tilt>> (tiltId);
        auto& editor = isEq ? eq->editor : tilt->editor;
        auto& md = *editor.masterData;
        const SettledUnit running (md, editor.masterTree, c.unitId, c.props);
        const auto& response = running.response;

        juce::Component& display = isEq ? (juce::Component&) eq->panel->display : (juce::Component&) tilt->panel->display;
        const auto& curve = isEq ? eq->panel->display.curve : tilt->panel->display.curve;
        if (isEq)
            eq->panel->display.drawPublishedCurve();
        else
            tilt->panel->display.drawCurve();
        ASSERT_FALSE (curve.getPath().isEmpty()) << "the unit published its curve";
        EXPECT_EQ (md.fxDispSigMap.get (c.unitId * 100 + 50), 0.0f) << "and the display took it";

        const float plotWidth = (float) display.getWidth() - 2.0f, plotHeight = (float) display.getHeight() - 2.0f;
        const auto dBAt = [&] (float y)
        {
            return isEq ? 24.0f * (1.0f - y / plotHeight) - 12.0f : ((1.0f - y / plotHeight) - 0.05f) * 25.8f / 0.9f - 12.9f;
        };
        for (int i = 0; i < 80 && pointX (i, plotWidth) < plotWidth; i += 3)
        {
            const double hz = isEq ? (double) (float) (20.0 * std::pow (1100.0, i / 80.0)) : (double) (float) (20.0 * std::pow (1050.0, i / 79.0));
            const double dB = gainAt (response, hz);
            // Just right of the point: a column through a joint of the outline is ambiguous.
            const auto y = strokeCentreAt (curve.getPath(), pointX (i, plotWidth) + 0.01f, -40.0f, plotHeight + 40.0f);
            ASSERT_TRUE (y.has_value()) << hz;
            EXPECT_NEAR (dBAt (*y), dB, 0.5) << "point " << i << " at " << hz << " Hz";
        }
        if (c.flat)
        {
            const auto bounds = curve.getPath().getBounds();
            EXPECT_NEAR (bounds.getCentreY(), 0.5f * plotHeight, 0.01f) << "0 dB at the middle of the plot";
            const auto& zeroLine = isEq ? eq->panel->display.grid[4].getPath() : tilt->panel->display.decadeLines.getPath();
            EXPECT_TRUE (zeroLine.contains (40.0f, bounds.getBottom() - 0.01f)) << "touching the 0 dB line";
        }
    }
}

// The tilt display takes a curve published while it draws one at its next frame (the flag is
// lowered before the curve is read), and places its circle where Center lies on the curve's
// own axis: where the unit's curve at Tilt 0 crosses 0 dB, for Center 0, 0.5 and 1.
// A host that has not run the unit yet has published no curve: the displays draw none (an
// empty list once drew a stray stroke along the plot's top-left edge).
TEST (EqPanelDisplay, NoCurveIsDrawnBeforeTheUnitPublishesOne)
{
    const auto outline = vo::eq::curveOutline ({}, 160.0f, [] (float dB) { return 30.0f - dB; }, 60.0f, 1.5f);
    EXPECT_TRUE (outline.isEmpty()) << outline.getBounds().toString();
    const auto one = vo::eq::curveOutline ({ 1.0 }, 160.0f, [] (float dB) { return 30.0f - dB; }, 60.0f, 1.5f);
    EXPECT_NEAR (one.getBounds().getCentreY(), 30.0f, 0.01f);
    EXPECT_NEAR (one.getBounds().getWidth(), 16.0f, 0.01f);
}

TEST (EqPanelDisplay, TheTiltDisplayKeepsACurvePublishedWhileItDrawsAndPutsItsCircleAtTheCurvesCentre)
{
    EffectPanelScene<Tilt> scene (tiltId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    const float plotWidth = (float) display.getWidth() - 2.0f;

    struct PublishOnDraw : juce::ComponentListener
    {
        std::function<void()> action;
        void componentMovedOrResized (juce::Component&, bool, bool) override
        {
            if (action)
                std::exchange (action, nullptr)();
        }
    } whileDrawing;
    display.curve.addComponentListener (&whileDrawing);
    whileDrawing.action = [&] { publish (md, tiltId, flat (4.0)); }; // +12 dB
    publish (md, tiltId, flat());
    display.drawCurve();
    display.curve.removeComponentListener (&whileDrawing);
    EXPECT_EQ (whileDrawing.action, nullptr) << "published while the frame drew";
    EXPECT_EQ (md.fxDispSigMap.get (tiltId * 100 + 50), 1.0f) << "still to be drawn";
    display.drawCurve();
    EXPECT_NEAR (display.curve.getPath().getBounds().getCentreY(), TiltEqDispPanel::yOfDb (12.04f, (float) display.getHeight() - 2.0f), 0.05f);

    for (const float centre : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (centre);
        const SettledUnit running (md, scene.editor.masterTree, tiltId, { { "b0", centre }, { "c0", 0.0f } });
        display.drawCurve();
        std::vector<double> curve (80);
        ASSERT_EQ (md.curveDataMap.find (tiltId)->read (curve.data()), 80);
        int i = 0;
        while (i + 1 < 80 && curve[(size_t) i + 1] > 1.0)
            ++i;
        const double a = 20.0 * std::log10 (curve[(size_t) i]), b = 20.0 * std::log10 (curve[(size_t) i + 1]);
        const float crossing = pointX (i, plotWidth) + (float) (a / (a - b)) * (pointX (i + 1, plotWidth) - pointX (i, plotWidth));
        EXPECT_NEAR (display.getCircleArea().getCentreX(), crossing, 1.0f);
        EXPECT_NEAR (display.getCircleArea().getCentreY(), (float) display.getHeight(), 0.01f) << "Tilt 0 at the bottom";
    }
}

// A click in the tilt display at the curve's 50 Hz column writes Center 0, on its top row Tilt
// 1, one undo step for both; a drag beyond the right edge and below writes Center 1 and Tilt 0.
// The circle fills while the pointer is over it (its unclamped place) and is a ring otherwise.
TEST (EqPanelDisplay, TheTiltDisplaysClicksAndDragsSetCenterAndTiltAndItsCircleFillsWhileHovered)
{
    EffectPanelScene<Tilt> scene (tiltId);
    auto& display = scene.panel->display;
    const float w = (float) display.getWidth(), h = (float) display.getHeight(), plotWidth = w - 2.0f;
    const float column50 = std::floor (plotWidth * (float) TiltEqDispPanel::centreShare (0.0));

    struct Case
    {
        const char* what;
        juce::Point<float> at;
        double centre, tilt;
    };
    const Case cases[] = {
        { "50 Hz column, top row", { column50, 0.0f }, 0.0, 1.0 },
        { "beyond the right edge, below", { w + 30.0f, h + 10.0f }, 1.0, 0.0 },
        { "beyond the left edge, above", { -20.0f, -10.0f }, 0.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        scene.undo().beginNewTransaction();
        display.mouseDown (mouseEventAt (display, { w / 2.0f, h / 2.0f }));
        display.mouseDrag (mouseEventAt (display, c.at));
        display.mouseUp (mouseEventAt (display, c.at, {}));
        ASSERT_TRUE (pumpUntil ([&] { return (double) scene.tree["b0"] == c.centre && (double) scene.tree["c0"] == c.tilt; }));
        ASSERT_TRUE (scene.undo().undo());
        EXPECT_TRUE (holds (scene.tree, { { "b0", 0.5 }, { "c0", 0.5 } }));
    }

    // The circle from the unit's published values, hovered and left.
    auto& md = *scene.editor.masterData;
    md.fxDispSigMap.set (tiltId * 100 + 51, 0.5f);
    md.fxDispSigMap.set (tiltId * 100 + 52, 0.5f);
    publish (md, tiltId, flat());
    display.drawCurve();
    const auto circle = display.getCircleArea();
    EXPECT_NEAR (circle.getWidth(), 0.15f * h, 1.0e-4f);
    const auto centre = circle.getCentre();
    EXPECT_FALSE (display.circle.getPath().contains (centre)) << "a ring";
    display.mouseMove (mouseEventAt (display, centre, {}));
    EXPECT_TRUE (display.isHovering());
    EXPECT_TRUE (display.circle.getPath().contains (centre)) << "a disc";
    display.mouseMove (mouseEventAt (display, centre + juce::Point<float> (circle.getWidth(), 0.0f), {}));
    EXPECT_FALSE (display.isHovering());
    EXPECT_FALSE (display.circle.getPath().contains (centre));

    // Center 0: drawn at the left edge only when its place lies left of it; here it does not,
    // and Tilt 1 puts it on the top edge, kept inside.
    md.fxDispSigMap.set (tiltId * 100 + 51, 0.0f);
    md.fxDispSigMap.set (tiltId * 100 + 52, 1.0f);
    display.drawPosCircle();
    EXPECT_LT (display.getCircleArea().getY(), 0.0f);
    EXPECT_NEAR (display.circle.getPath().getBounds().getCentreY(), 0.5f * display.getCircleArea().getHeight(), 0.01f)
        << "kept inside";
}

//==============================================================================
// The EQ's handles: at width 188 the band areas are (0, 85), (50, 103), (103, 85) wide; 600 ms
// after creation each handle stands in the middle of its area; "Mid F" at 1 puts "M" at the
// mid area's right end, "Low G" at 0 puts "L" at the bottom.
TEST (EqPanelHandles, AreasAndPlacesFromTheKnobs)
{
    EffectPanelScene<Eq> scene (eqId);
    auto& p = *scene.panel;
    auto& display = p.display;
    ASSERT_TRUE (pumpUntil ([&] { return p.handlesStarted(); }));
    const int h = display.getHeight();
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (display.getHandle (b).getBounds(), placeOf (display, b, 0.5, 0.5)) << "band " << b << " in the middle";

    display.setSize (188, h);
    EXPECT_EQ (display.getBandArea (0), R (0, 0, 85, h));
    EXPECT_EQ (display.getBandArea (1), R (50, 0, 103, h));
    EXPECT_EQ (display.getBandArea (2), R (103, 0, 85, h));
    p.setAllBandVals();
    EXPECT_EQ (display.getHandle (1).getBounds(), R (50 + 44, (h - 14) / 2, 14, 14));

    p.getKnob (Eq::midFreqKnob).knob.setValue (1.0, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([&] { return display.getHandle (1).getX() == 50 + 103 - 14; }));
    EXPECT_EQ (p.getChangedBand(), 1);
    p.getKnob (Eq::lowGainKnob).knob.setValue (0.0, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([&] { return display.getHandle (0).getY() == h - 14; }));
    EXPECT_EQ (display.getHandle (0).getX(), (85 - 14) / 2);

    // An undo moves the handles back through the hooks' refresh.
    scene.undo().beginNewTransaction();
    p.getKnob (Eq::highGainKnob).knob.setValue (1.0, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([&] { return display.getHandle (2).getY() == 0; }));
    ASSERT_TRUE (scene.undo().undo());
    p.undoRedoTrigged();
    EXPECT_EQ (display.getHandle (2).getBounds(), placeOf (display, 2, 0.5, 0.5));
}

// Dragging "H" far left and above the display writes the high band's frequency 0 and gain 1,
// one undo step for both; knob changes during a drag move no handle, and after the release the
// dragged one snaps to the place its knobs give. A right press or a double click changes
// nothing; on a 10 px display nothing fails and nothing is written.
TEST (EqPanelHandles, DragsWriteTheBandsKnobsAndOtherPressesChangeNothing)
{
    EffectPanelScene<Eq> scene (eqId);
    auto& p = *scene.panel;
    auto& display = p.display;
    ASSERT_TRUE (pumpUntil ([&] { return p.handlesStarted(); }));
    auto& high = display.getHandle (2);
    auto& low = display.getHandle (0);
    const auto lowPlace = low.getBounds();

    scene.undo().beginNewTransaction();
    const juce::Point<float> centre (7.0f, 7.0f);
    high.mouseDown (mouseEventAt (high, centre));
    high.mouseDrag (mouseEventAt (high, centre + juce::Point<float> (-300.0f, -200.0f)));
    EXPECT_EQ (high.getPosition(), juce::Point<int> (display.getBandArea (2).getX(), 0)) << "at its area's corner";
    EXPECT_TRUE (display.isDragging());
    p.getKnob (Eq::lowFreqKnob).knob.setValue (1.0, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([&] { return ! p.isTimerRunning (Eq::handleTimer); }));
    EXPECT_EQ (low.getBounds(), lowPlace) << "no handle moves during a drag";
    high.mouseUp (mouseEventAt (display, high.getBounds().getCentre().toFloat(), {}));
    ASSERT_TRUE (pumpUntil ([&] { return (double) scene.tree["g0"] == 0.0 && (double) scene.tree["d0"] == 1.0; }));
    ASSERT_TRUE (pumpUntil ([&] { return ! p.isTimerRunning (Eq::handleTimer) && ! display.isTimerRunning (EqDispPanel::dragTimer); }));
    EXPECT_EQ (high.getBounds(), placeOf (display, 2, 1.0, 0.0)) << "snapped";
    EXPECT_EQ (low.getBounds(), lowPlace);
    ASSERT_TRUE (scene.undo().undo()) << "the drag and the knob turned while the button was down: one step";
    EXPECT_TRUE (holds (scene.tree, { { "d0", 0.5 }, { "e0", 0.5 }, { "g0", 0.5 } }));
    EXPECT_FALSE (scene.undo().canUndo());

    // A drag to the right and down within the area writes the place it ends at.
    p.setAllBandVals();
    scene.undo().beginNewTransaction();
    dragHandle (display, display.getHandle (1), { 20, 10 });
    const auto mid = display.getBandArea (1);
    const auto at = display.getHandle (1).getPosition();
    ASSERT_TRUE (pumpUntil ([&] { return (double) scene.tree["f0"] != 0.5; }));
    EXPECT_DOUBLE_EQ ((double) scene.tree["f0"], (double) (at.x - mid.getX()) / (mid.getWidth() - 14));
    EXPECT_DOUBLE_EQ ((double) scene.tree["c0"], 1.0 - (double) at.y / (mid.getHeight() - 14));

    // A right press drags nothing; a double click resets nothing.
    const auto before = scene.tree.createCopy();
    const auto place = high.getBounds();
    high.mouseDown (mouseEventAt (high, centre, juce::ModifierKeys::rightButtonModifier));
    high.mouseDrag (mouseEventAt (high, centre + juce::Point<float> (30.0f, 20.0f), juce::ModifierKeys::rightButtonModifier));
    high.mouseUp (mouseEventAt (display, high.getBounds().getCentre().toFloat(), {}));
    high.mouseDoubleClick (mouseEventAt (high, centre, juce::ModifierKeys::leftButtonModifier, 2));
    pumpPastDelay (3 * EqDispPanel::dragMs);
    EXPECT_EQ (high.getBounds(), place);
    EXPECT_TRUE (scene.tree.isEquivalentTo (before));

    // A display of 10 px: no band area holds a handle; drags and knobs fail nowhere.
    display.setSize (10, 10);
    dragHandle (display, display.getHandle (1), { 5, 5 });
    p.getKnob (Eq::midGainKnob).knob.setValue (0.9, juce::sendNotificationSync);
    pumpPastDelay (3 * EqDispPanel::dragMs);
    EXPECT_EQ ((double) scene.tree["c0"], 0.9);
    EXPECT_EQ ((double) scene.tree["f0"], (double) before["f0"]) << "the drag wrote nothing";
    display.setSize (0, 0);
    p.setAllBandVals();
    display.drawPublishedCurve();
}

//==============================================================================
// At the design size (200 x 182). The EQ: the frequency knobs above the gains, the display 1 in
// from the top box (a gap of 5 above the knobs), the HP and LP boxes never laid out. The tilt:
// one knob row, the box row 6 above it with HP and LP behind their captions, the display 2 in
// from the top box.
TEST (EqPanelLayout, ControlsWhereTheGridPutsThem)
{
    TwoPanels scenes;
    auto& e = *scenes.eq.panel;
    auto& t = *scenes.tilt.panel;
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    const Case cases[] = {
        { "Low F", &e.getKnob (Eq::lowFreqKnob), { 28, 72, 56, 52 } },
        { "Hi F", &e.getKnob (Eq::highFreqKnob), { 144, 72, 52, 52 } },
        { "Low G", &e.getKnob (Eq::lowGainKnob), { 28, 126, 56, 52 } },
        { "Mid G", &e.getKnob (Eq::midGainKnob), { 86, 126, 56, 52 } },
        { "EQ display", &e.display, { 29, 5, 166, 61 } },
        { "EQ HP", &e.getBox (Eq::hpBox), { 0, 0, 0, 0 } },
        { "EQ LP", &e.getBox (Eq::lpBox), { 0, 0, 0, 0 } },
        { "Center", &t.getKnob (Tilt::centreKnob), { 28, 126, 56, 52 } },
        { "Q", &t.getKnob (Tilt::qKnob), { 144, 126, 52, 52 } },
        { "tilt display", &t.display, { 30, 6, 164, 89 } },
        { "tilt HP", &t.getBox (Tilt::hpBox), { 57, 101, 52, 16 } },
        { "tilt LP", &t.getBox (Tilt::lpBox), { 141, 101, 52, 16 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.bounds) << c.what;
    EXPECT_EQ (e.panelPath.getPath().getBounds(), juce::Rectangle<float> (28, 4, 168, 63));
    EXPECT_EQ (t.panelPath.getPath().getBounds(), juce::Rectangle<float> (28, 4, 168, 116));
    // Each caption in its column's band left of its box.
    const auto captions = t.captionPath.getPath().getBounds();
    EXPECT_GT (captions.getX(), 28.0f);
    EXPECT_LT (captions.getRight(), 141.0f);
    EXPECT_NEAR (captions.getCentreY(), 109.0f, 2.0f);

    for (auto* p : { (FX_EffectPanelBase*) &e, (FX_EffectPanelBase*) &t })
        expectFoldKeepsAndSqueezeNeverNegative (*p, p->getKnob (1), { 200, 182 });
}

//==============================================================================
// At 1x and 1.5x with a published curve: the EQ's curve on its 0 dB row and its three handles
// over the panel plate; the tilt's plate, its curve, its circle and the HP and LP captions.
// With the power off the curves, handles, circle and captions are gone while the grids and the
// tilt's plate stay.
TEST (EqPanelDrawing, CurvesHandlesCircleAndCaptionsAtBothScalesWithThePowerOnAndOff)
{
    ScopedEditorLookAndFeel laf;
    for (const bool powered : { true, false })
    {
        TwoPanels scenes ([powered] (juce::ValueTree t) { t.setProperty ("a", powered ? 1 : 0, nullptr); });
        ASSERT_TRUE (scenes.started());
        auto& e = *scenes.eq.panel;
        auto& t = *scenes.tilt.panel;
        publish (*scenes.eq.editor.masterData, eqId, flat (0.5)); // -6 dB
        e.display.drawPublishedCurve();
        auto& tiltHub = *scenes.tilt.editor.masterData;
        tiltHub.fxDispSigMap.set (tiltId * 100 + 51, 0.5f);
        tiltHub.fxDispSigMap.set (tiltId * 100 + 52, 0.5f);
        publish (tiltHub, tiltId, flat (0.5));
        t.display.drawCurve();

        for (const float s : { 1.0f, secondScale })
        {
            SCOPED_TRACE (juce::String (s) + (powered ? " on" : " off"));
            const auto eqImage = renderComponent (e, s);
            const auto d = e.display.getBounds().toFloat();
            const float plotHeight = d.getHeight() - 2.0f;
            // The -6 dB curve, between the handles (mid area's middle is covered by "M").
            const auto curveRow = coveredPixels ({ d.getX() + 4.0f, d.getY() + EqDispPanel::yOfDb (-6.0f, plotHeight) - 0.75f, 30.0f, 1.5f }, s);
            const int curvePixels = countPixelsLike (eqImage, curveRow, 0xfff7f6fb, 40);
            EXPECT_EQ (curvePixels > curveRow.getWidth() / 2, powered) << curvePixels;
            for (int b = 0; b < 3; ++b)
            {
                const auto handle = (e.display.getHandle (b).getBounds() + e.display.getPosition()).toFloat();
                const int handlePixels = countPixelsLike (eqImage, coveredPixels (handle, s), EqPosComp::bandColour, 40);
                EXPECT_EQ (handlePixels > 6 * s * s, powered) << "handle " << b << ": " << handlePixels;
            }
            // The grid stays: the 100 Hz line lighter than the plate, above the curve.
            const float x100 = d.getX() + 0.5f + (d.getWidth() - 1.0f) * 0.2075537f;
            EXPECT_GT (countPixelsUnlike (eqImage, coveredPixels ({ x100 - 1.0f, d.getY() + 2.0f, 2.0f, 8.0f }, s), panelPlateColour, 6), 0);

            const auto tiltImage = renderComponent (t, s);
            const auto td = t.display.getBounds().toFloat();
            const float tiltPlot = td.getHeight() - 2.0f;
            EXPECT_TRUE (designRegionIs (tiltImage, s, { td.getX() + 5.0f, td.getY() + 4.0f, 5.0f, 5.0f }, TiltEqDispPanel::plateColour, 0))
                << "the plate, left of the first grid lines";
            const auto tiltRow = coveredPixels ({ td.getX() + 4.0f, td.getY() + TiltEqDispPanel::yOfDb (-6.0f, tiltPlot) - 0.75f, 20.0f, 1.5f }, s);
            EXPECT_EQ (countPixelsLike (tiltImage, tiltRow, TiltEqDispPanel::curveColour, 40) > tiltRow.getWidth() / 2, powered);
            const auto circle = t.display.getCircleArea() + td.getPosition();
            EXPECT_EQ (countPixelsLike (tiltImage, coveredPixels (circle, s), TiltEqDispPanel::circleColour, 40) > 6 * s, powered);
            const auto captionArea = coveredPixels ({ 29.0f, 98.0f, 26.0f, 20.0f }, s);
            EXPECT_EQ (countPixelsLike (tiltImage, captionArea, captionColour, 40) > 5, powered) << "HP";
            EXPECT_TRUE (designRegionIs (tiltImage, s, { 30.0f, 121.0f, 164.0f, 4.0f }, bodyColour)) << "the body above the knobs";
        }
    }
}
