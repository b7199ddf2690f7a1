// The narrow dynamics and utility panels (envelope shaper, limiter, utility, Haas, bass mono),
// the trigger envelope panel and its outline, and the scope panel offscreen: the texts their
// controls show, a new unit's tree, the trigger against the running unit, the outline's
// geometry and redraws, the scope's trace and queue, the layout, and the drawing at 1x and
// 1.5x. Their hooks rows are walked by tests/gui/FilterPanelTests.cpp; through the bundle:
// tests/host/GuiDynUtilPanelHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "FxTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"

#include "effects/tone/TrigEnvEngine.h"
#include "gui/panels/tone/FX_BassMonoPnl.h"
#include "gui/panels/tone/FX_EnvShprPnl.h"
#include "gui/panels/tone/FX_HaasPnl.h"
#include "gui/panels/tone/FX_LimiterPnl.h"
#include "gui/panels/tone/FX_ScopePnl.h"
#include "gui/panels/tone/FX_TrigEnvPnl.h"
#include "gui/panels/tone/FX_UtilPnl.h"

using namespace vo::test;

namespace
{
using Trig = FX_TrigEnvPnl;
using Scope = FX_ScopePnl;
constexpr int envId = 39100, limiterId = 40100, trigId = 47100, utilId = 48100, haasId = 49100, monoId = 50100,
              scopeId = 51100;
constexpr juce::uint32 bodyColour = 0xff4b4a4a, plateColour = 0xff171819, traceColour = 0xffd0d0d0,
                       outlineColour = 0xffdddddd, captionColour = 0xffeeeeee;

// The points of a path's segments in order (each segment's control points and end).
std::vector<juce::Point<float>> pointsOf (const juce::Path& p)
{
    std::vector<juce::Point<float>> out;
    for (juce::Path::Iterator it (p); it.next();)
    {
        out.push_back ({ it.x1, it.y1 });
        if (it.elementType == juce::Path::Iterator::cubicTo)
        {
            out.push_back ({ it.x2, it.y2 });
            out.push_back ({ it.x3, it.y3 });
        }
    }
    return out;
}

// The seven panels, each in its own editor stand-in.
struct SevenPanels
{
    explicit SevenPanels (const std::function<void (juce::ValueTree)>& prepare = {})
        : env (envId, prepare), limiter (limiterId, prepare), util (utilId, prepare), haas (haasId, prepare),
          mono (monoId, prepare), trig (trigId, prepare), scope (scopeId, prepare)
    {
    }

    std::vector<std::pair<const char*, FX_EffectPanelBase*>> all()
    {
        return { { "env", env.panel.get() },   { "limiter", limiter.panel.get() }, { "util", util.panel.get() },
                 { "haas", haas.panel.get() }, { "mono", mono.panel.get() },       { "trig", trig.panel.get() },
                 { "scope", scope.panel.get() } };
    }
    bool started()
    {
        for (auto& [name, p] : all())
            if (! pumpUntil ([p = p] { return p->hasStarted(); }, 5000))
                return false;
        return true;
    }

    EffectPanelScene<FX_EnvShprPnl> env;
    EffectPanelScene<FX_LimiterPnl> limiter;
    EffectPanelScene<FX_UtilPnl> util;
    EffectPanelScene<FX_HaasPnl> haas;
    EffectPanelScene<FX_BassMonoPnl> mono;
    EffectPanelScene<Trig> trig;
    EffectPanelScene<Scope> scope;
};
} // namespace

//==============================================================================
TEST (DynUtilPanelTexts, EachControlShowsItsFigures)
{
    SevenPanels s;
    auto& env = *s.env.panel;
    auto& lim = *s.limiter.panel;
    auto& trig = *s.trig.panel;
    auto& util = *s.util.panel;
    auto& haas = *s.haas.panel;
    auto& mono = *s.mono.panel;
    struct Case
    {
        const char* what;
        juce::Slider& control;
        std::vector<std::pair<double, const char*>> texts;
    };
    const Case cases[] = {
        { "env Attack", env.getKnob (FX_EnvShprPnl::attackKnob).knob, { { 0.0, "-100" }, { 0.502, "+0" }, { 0.5, "0" }, { 1.0, "+100" } } },
        { "env Sustain", env.getKnob (FX_EnvShprPnl::sustainKnob).knob, { { 0.0, "-100" }, { 1.0, "+100" } } },
        { "env Mix", env.getKnob (FX_EnvShprPnl::mixKnob).knob, { { 1.0, "100 %" } } },
        { "Thresh", lim.getKnob (FX_LimiterPnl::threshKnob).knob, { { 0.0, "-6 dB" }, { 0.84, "-1 dB" }, { 1.0, "0 dB" } } },
        { "InGain", lim.getKnob (FX_LimiterPnl::inGainKnob).knob, { { 0.499, "-0.0 dB" }, { 0.5, "0.0 dB" }, { 1.0, "+12.0 dB" } } },
        { "Release", lim.getKnob (FX_LimiterPnl::releaseKnob).knob, { { 0.0, "0.1 ms" }, { 0.7, "559.1 ms" } } },
        { "Attack", trig.getKnob (Trig::attackKnob).knob, { { 0.0, "0.01 ms" }, { 0.5, "54.9 ms" }, { 1.0, "300 ms" } } },
        { "Hold", trig.getKnob (Trig::holdKnob).knob, { { 0.0, "0.00 ms" }, { 0.25, "58.7 ms" }, { 1.0, "999 ms" } } },
        { "Decay", trig.getKnob (Trig::decayKnob).knob, { { 0.0, "0.05 ms" }, { 0.5, "182 ms" }, { 1.0, "999 ms" } } },
        { "trig Mix", trig.getKnob (Trig::mixKnob).knob, { { 1.0, "100 %" } } },
        { "Shape", trig.getBox (Trig::shapeBox), { { 0.5, "50" } } },
        { "Gain box", trig.getBox (Trig::gainBox), { { 1.0, "+12.0dB" }, { 0.0, "-12.0dB" }, { 0.5, "0.0dB" }, { 0.499, "-0.0dB" } } },
        { "util Gain", util.getKnob (FX_UtilPnl::gainKnob).knob, { { 0.6, "+2.4 dB" }, { 0.5, "0 dB" }, { 1.0, "+12 dB" }, { 0.0, "-12 dB" } } },
        { "Pan", util.getKnob (FX_UtilPnl::panKnob).knob, { { 0.5, "C" }, { 0.75, "R: 50" }, { 0.0, "L: 100" } } },
        { "Width", util.getKnob (FX_UtilPnl::widthKnob).knob, { { 0.5, "100 %" }, { 1.0, "200 %" }, { 0.0, "0 %" } } },
        { "Haas", haas.getKnob (FX_HaasPnl::delayKnob).knob, { { 0.5, "---" }, { 0.0, "L: 40 ms" }, { 0.25, "L: 20 ms" }, { 1.0, "R: 40 ms" } } },
        { "Freq", mono.getKnob (FX_BassMonoPnl::freqKnob).knob, { { 0.0, "50 Hz" }, { 0.5, "158 Hz" }, { 1.0, "500 Hz" } } },
        { "Bass Gain", mono.getKnob (FX_BassMonoPnl::bassGainKnob).knob, { { 0.5, "0 dB" }, { 1.0, "+12 dB" }, { 0.0, "-12 dB" } } },
        { "Zoom", s.scope.panel->zoomBox(), { { 0.25, "x1.00" }, { 1.0, "x4.00" }, { 0.0, "x0.00" } } },
    };
    for (const auto& c : cases)
        for (const auto& [x, text] : c.texts)
            EXPECT_EQ (c.control.getTextFromValue (x), text) << c.what << " at " << x;

    // Tooltips as the units have always had them, typos kept.
    const std::pair<juce::SettableTooltipClient*, const char*> tips[] = {
        { &lim.getKnob (FX_LimiterPnl::releaseKnob).knob, "Sest the release time." },
        { &trig.getBox (Trig::shapeBox), "Coontrols the envelope shape." },
        { &trig.getBox (Trig::gainBox), "Controls the output gain level." },
        { &env.getKnob (FX_EnvShprPnl::attackKnob).knob, "(De)Emphasizes the attack of transients." },
        { &mono.getKnob (FX_BassMonoPnl::freqKnob).knob, "Signal below this frequency will become mono." },
        { &s.scope.panel->zoomBox(), "Sets the zoom factor." },
        { s.scope.panel->source.buttons[1], "Selects the filter type" },
    };
    for (const auto& [c, tip] : tips)
        EXPECT_EQ (c->getTooltip(), tip);

    // The centre mark on the bipolar knobs only.
    const std::pair<MKnobPanel*, bool> centred[] = {
        { &env.getKnob (0), true },  { &env.getKnob (2), false }, { &lim.getKnob (1), true },  { &lim.getKnob (0), false },
        { &util.getKnob (0), true }, { &util.getKnob (1), true }, { &util.getKnob (2), false }, { &haas.getKnob (0), true },
        { &mono.getKnob (0), false }, { &mono.getKnob (1), true }, { &trig.getKnob (0), false },
    };
    for (const auto& [k, cent] : centred)
        EXPECT_EQ (k->knob.getProperties().contains ("cent"), cent) << k->paramName;
}

//==============================================================================
// Bound to a bare tree, each panel writes its defaults outside the history; Initialize on
// changed values brings them back in one undo step, which the Undo takes back.
TEST (DynUtilPanelTree, BindingWritesTheDefaultsAndInitializeIsOneUndoStep)
{
    SevenPanels s;
    struct Case
    {
        const char* name;
        juce::ValueTree tree;
        FX_EffectPanelBase& panel;
        juce::UndoManager& undo;
        std::vector<Expected> defaults;
    };
    const Case cases[] = {
        { "env", s.env.tree, *s.env.panel, s.env.undo(), { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 }, { "d0", 1.0 } } },
        { "limiter", s.limiter.tree, *s.limiter.panel, s.limiter.undo(), { { "a", 1 }, { "b0", 0.84 }, { "c0", 0.5 }, { "d0", 0.7 } } },
        { "util", s.util.tree, *s.util.panel, s.util.undo(), { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 }, { "d0", 0.5 } } },
        { "haas", s.haas.tree, *s.haas.panel, s.haas.undo(), { { "a", 1 }, { "b0", 0.5 } } },
        { "mono", s.mono.tree, *s.mono.panel, s.mono.undo(), { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 } } },
        { "trig", s.trig.tree, *s.trig.panel, s.trig.undo(),
          { { "a", 1 }, { "b0", 0.0 }, { "c0", 0.25 }, { "d0", 0.5 }, { "e0", 1.0 }, { "f", 0.5 }, { "g", 0.5 }, { "h0", 0 } } },
        { "scope", s.scope.tree, *s.scope.panel, s.scope.undo(), { { "a", 1 }, { "b", 0 }, { "c", 0.25 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (holds (c.tree, c.defaults));
        EXPECT_FALSE (c.undo.canUndo()) << "binding adds no undo step";

        std::vector<Expected> changed;
        for (const auto& e : c.defaults)
            changed.push_back ({ e.property, juce::String (e.property) == "b" || juce::String (e.property) == "h0" ? 1.0 : 0.125 });
        changed.front().value = 0; // the power off
        store (c.tree, changed);
        pumpPending();
        c.undo.beginNewTransaction();
        c.panel.initialize();
        EXPECT_TRUE (pumpUntil ([&] { return holds (c.tree, c.defaults); })); // the scope's "L" follows a turn later
        EXPECT_TRUE (holds (c.tree, c.defaults));
        EXPECT_FALSE (c.panel.foldButton.getToggleState());
        c.undo.undo();
        EXPECT_TRUE (holds (c.tree, changed)) << "one step takes Initialize back";
        EXPECT_FALSE (c.undo.canUndo());
    }
}

//==============================================================================
// The trigger, with the unit running from the same tree: a click writes "h0" = 1 on the press
// and 0 on the release and fires the envelope once; one Undo of the click leaves "h0" at 0.
// Initialize clears the trigger's slots; a macro only on the trigger marks it; with the power
// off the trigger, the knobs and the boxes are disabled and the display hidden.
TEST (DynUtilPanelTrigger, AClickFiresTheEnvelopeOnceAndItsSlotsMarkMacros)
{
    EffectPanelScene<Trig> scene (trigId);
    ASSERT_TRUE (scene.started());
    auto& panel = *scene.panel;
    FxTestRig rig (*scene.editor.masterData, scene.editor.masterTree);
    auto unit = rig.build (trigId, std::vector<std::pair<const char*, float>> {}, 48000.0, 64);
    const auto& env = dynamic_cast<TrigEnvEngine&> (*unit).getEnvelope();
    std::vector<float> l (64, 0.5f), r (64, 0.5f);
    int firings = 0;
    bool wasIdle = true;
    const auto runBlocks = [&] (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            std::fill (l.begin(), l.end(), 0.5f);
            std::fill (r.begin(), r.end(), 0.5f);
            FxTestRig::run (*unit, l.data(), r.data(), l.size(), 64);
            const bool idle = env.getState() == vo::env::idle;
            firings += (wasIdle && ! idle) ? 1 : 0;
            wasIdle = idle;
        }
    };
    runBlocks (10);
    ASSERT_EQ (firings, 0);

    PropertyWriteCounter writes (scene.tree, "h0");
    auto& b = panel.trigger.button;
    scene.undo().beginNewTransaction();
    b.mouseDown (mouseEventAt (b, { 5.0f, 5.0f }));
    EXPECT_EQ ((int) scene.tree["h0"], 1);
    runBlocks (2);
    b.mouseUp (mouseEventAt (b, { 5.0f, 5.0f }));
    EXPECT_EQ ((int) scene.tree["h0"], 0);
    runBlocks (1500); // 2 s: the whole envelope
    EXPECT_EQ (writes.count, 2);
    EXPECT_EQ (firings, 1);
    EXPECT_TRUE (b.isTrigger);
    EXPECT_EQ (b.getProperties()["svgname"].toString(), "trig");

    scene.undo().undo();
    EXPECT_EQ ((int) scene.tree["h0"], 0);

    // A macro in the trigger's slots alone marks it; none in the knobs'.
    scene.tree.setProperty ("h3", 20106, nullptr);
    std::array<int, 8> marked {};
    panel.checkMacroAssignState (marked);
    EXPECT_EQ (marked, (std::array<int, 8> { 0, 0, 0, 0, 0, 0, 1, 0 }));
    scene.initializeAsNew();
    EXPECT_TRUE (slotsClearOf (scene.tree, "bcdeh"));

    scene.tree.setProperty ("a", 0, nullptr);
    panel.pwrStateChanged();
    EXPECT_FALSE (panel.trigger.isEnabled());
    EXPECT_FALSE (panel.display.isVisible());
    EXPECT_FALSE (panel.captionPath.isVisible());
    EXPECT_TRUE (panel.triggerOutline.isVisible()) << "the frame stays";
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE (panel.getBox (i).isEnabled());
    for (int k = 0; k < panel.getNumKnobs(); ++k)
        EXPECT_FALSE (panel.getKnob (k).isEnabled());
}

//==============================================================================
// The outline: Shape 1 puts the curves' inner control points at their segments' starts, Shape 0
// at 95 %; Attack, Hold and Decay at 1 end it at the drawing's right edge, at 0 it is a spike
// at the left edge. A change of Shape or a knob redraws once 3 ms later, the Gain box never,
// an undo at once.
TEST (DynUtilPanelOutline, ControlPointsEndsAndRedraws)
{
    EffectPanelScene<Trig> scene (trigId);
    ASSERT_TRUE (scene.started());
    auto& panel = *scene.panel;
    auto& d = panel.display;
    ASSERT_GT (d.drawW, 50.0f);
    const float x0 = d.drawX, right = d.drawX + d.drawW;

    struct Case
    {
        float shape, decay, hold, attack;
        float endX;       // where the decay ends
        float attackCtrl; // the attack's inner control point's x
    };
    const float aEnd = x0 + 0.3f * d.drawW;
    const Case cases[] = {
        { 1.0f, 1.0f, 1.0f, 1.0f, right, x0 + 1.0e-6f * 0.3f * d.drawW },
        { 0.0f, 1.0f, 1.0f, 1.0f, right, x0 + 0.950000f * (aEnd - x0) },
        { 0.5f, 0.0f, 0.0f, 0.0f, x0, x0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        d.setValues (c.shape, c.decay, c.hold, c.attack);
        d.createPath();
        const auto pts = pointsOf (d.curve);
        ASSERT_EQ (pts.size(), 8u); // start, attack (3), hold (1), decay (3)
        EXPECT_NEAR (pts[0].x, x0, 1.0e-3f);
        EXPECT_NEAR (pts[2].x, c.attackCtrl, 0.01f);
        EXPECT_NEAR (pts[2].y, 0.5f * d.top, 1.0e-3f);
        EXPECT_NEAR (pts[7].x, c.endX, 1.0e-3f);
        EXPECT_NEAR (pts[7].y, d.bottom, 1.0e-3f);
        if (c.shape == 1.0f)
        {
            EXPECT_NEAR (pts[6].x, pts[4].x, 0.01f) << "the decay's control point at its start";
        }
        EXPECT_FALSE (d.outline.getPath().isEmpty());
        EXPECT_LE (d.outline.getPath().getBounds().getRight(), c.endX + 1.0f);
    }

    // A knob change redraws once, 3 ms later, the Gain box not at all.
    auto& attack = panel.getKnob (Trig::attackKnob).knob;
    scene.undo().beginNewTransaction();
    attack.setValue (0.6, juce::sendNotificationSync);
    EXPECT_TRUE (panel.isTimerRunning (Trig::redrawTimer));
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.isTimerRunning (Trig::redrawTimer); }));
    EXPECT_FLOAT_EQ (d.attack, 0.6f);
    panel.getBox (Trig::gainBox).setValue (0.9, juce::sendNotificationSync);
    EXPECT_FALSE (panel.isTimerRunning (Trig::redrawTimer));
    panel.getBox (Trig::shapeBox).setValue (0.2, juce::sendNotificationSync);
    EXPECT_TRUE (panel.isTimerRunning (Trig::redrawTimer));
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.isTimerRunning (Trig::redrawTimer); }));
    EXPECT_FLOAT_EQ (d.shape, 0.2f);

    // An undo redraws at once (the editor's refresh).
    scene.undo().beginNewTransaction();
    scene.undo().undo();
    panel.undoRedoTrigged();
    EXPECT_FLOAT_EQ (d.attack, 0.0f);
    EXPECT_FLOAT_EQ (d.shape, 0.5f);
}

//==============================================================================
// The scope's view on a queue of its own: at zoom x1.00 a sample of 0.5 reaches the top edge;
// levels beyond +-1 are held; an empty queue keeps the last trace; disabled it draws nothing.
TEST (DynUtilPanelScope, TraceZoomHeldLevelsAndTheLastFrameKept)
{
    AudioBufferQueue<float> queue;
    ScopeComponent view (queue);
    view.setBounds (0, 0, 200, 100);
    std::vector<float> frame (512, 0.5f);
    // The trace, 1 wide, covers the rows either side of its centre line (half of it above the
    // top edge); nothing else is drawn.
    const auto rowHas = [&] (int y)
    { return countPixelsUnlike (renderComponent (view), { 20, std::max (0, y - 1), 160, y > 0 ? 2 : 1 }, 0, 0) > 150; };

    queue.push (frame.data(), frame.size());
    view.tick();
    EXPECT_TRUE (rowHas (0)) << "0.5 at zoom 1 reaches the top edge";
    EXPECT_FALSE (rowHas (50));

    view.tick(); // nothing waits: the trace stays
    EXPECT_EQ (view.frame[100], 0.5f);
    EXPECT_TRUE (rowHas (0));

    view.setZoom (0.25f);
    for (const float level : { 5.0f, -7.0f })
    {
        std::fill (frame.begin(), frame.end(), level);
        queue.push (frame.data(), frame.size());
        view.tick();
        EXPECT_TRUE (rowHas (level > 0 ? 25 : 75)) << level << " held at +-1";
    }
    view.setZoom (0.0f);
    EXPECT_TRUE (rowHas (50)) << "zoom 0: the centre line";

    view.setEnabled (false);
    EXPECT_EQ (countPixelsUnlike (renderComponent (view), { 0, 0, 200, 100 }, 0, 0), 0) << "nothing while disabled";
}

// A scope panel built by a lane's factory outside any editor has the hub's queue of its unit
// (ids ending in 16 and above share slot 15); "R" writes "b" = 1 and an Undo relights "L".
TEST (DynUtilPanelScope, APanelOutsideAnEditorHasItsQueueAndTheSelectorWritesAndFollowsUndo)
{
    LanesRig rig;
    auto& rack = rig.rack (0);
    const int id = rack.addUnit (51, 0);
    ASSERT_NE (id, 0);
    auto* panel = dynamic_cast<Scope*> (rack.findPanel (id));
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return panel->hasStarted() && rig.order (0).contains (juce::String (id)); }));
    EXPECT_EQ (&panel->view.queue, &rig.processor.getMasterData().scopeBufferFor (id));
    for (const auto& [unitId, slot] : { std::pair (51103, 3), std::pair (51115, 15), std::pair (51142, 15) })
    {
        Scope other (unitId, "SCOPE", juce::ValueTree ("F" + juce::String (unitId)), rig.undo(), rig.processor.getMasterData());
        EXPECT_EQ (&other.view.queue, &rig.processor.getMasterData().scopeBuffers[(size_t) slot]) << unitId;
    }

    auto unit = rig.tree().getChildWithName ("F" + juce::String (id));
    ASSERT_TRUE (followed (panel->source));
    EXPECT_TRUE (onlyLit (panel->source, 0));
    rig.undo().beginNewTransaction();
    panel->source.buttons[1]->triggerClick();
    pumpPending();
    EXPECT_EQ ((int) unit["b"], 1);
    EXPECT_TRUE (onlyLit (panel->source, 1));
    rig.undoStep();
    EXPECT_EQ ((int) unit["b"], 0);
    ASSERT_TRUE (followed (panel->source));
    EXPECT_TRUE (onlyLit (panel->source, 0));

    // The zoom box sets the view's zoom.
    panel->zoomBox().setValue (1.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (panel->view.getZoom(), 4.0f);
}

//==============================================================================
// Where the controls go in a panel 182 high (content 24.. right of the title strip, 4 in):
// the narrow columns, the trigger's rows, the scope's view and bottom row; folded nothing
// moves; squeezed nothing is negative and zero content height gives zero-height knobs.
TEST (DynUtilPanelLayout, ControlsWhereTheirRowsPutThem)
{
    SevenPanels s;
    using R = juce::Rectangle<int>;
    const auto work = s.util.panel->contentBounds.reduced (4);
    const int x = work.getX(), y = work.getY();
    const int u = (int) (0.333333f * (float) (work.getHeight() - 1));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (s.util.panel->getKnob (i).getBounds(), R (x, y + 2 + i * u, 56, u - 2)) << i;
        EXPECT_EQ (s.env.panel->getKnob (i).getBounds(), R (x, y + 2 + i * u, 56, u - 2)) << i;
    }
    EXPECT_EQ (s.haas.panel->getKnob (0).getBounds(), R (x, y + 2 + u, 56, u - 2));
    const int c = work.getHeight() - 1, v = c / 2;
    EXPECT_EQ (s.mono.panel->getKnob (0).getBounds(), R (x, y + 14, 56, v - 26));
    EXPECT_EQ (s.mono.panel->getKnob (1).getBounds(), R (x, y + v + 14, 56, std::min (v, c - v) - 26));

    auto& trig = *s.trig.panel;
    const auto tw = trig.contentBounds.reduced (4);
    const int ih = tw.getHeight(), iw = tw.getWidth();
    EXPECT_EQ (trig.getKnob (3).getBounds(), R (tw.getX() + 3 * 58, tw.getBottom() - 52, 56, 52));
    const int rem = ih - 52 - 6, by = tw.getY() + rem - 25, dh = rem - 25, rw = iw / 2 + 1, lw = iw - rw;
    EXPECT_EQ (trig.display.getBounds(), R (tw.getX() + lw + 6, tw.getY() + 4, rw - 10, dh - 8));
    EXPECT_EQ (trig.trigger.getBounds(), R (tw.getX() + 28, tw.getY() + 12, lw - 56, dh - 24));
    const int bw = iw - 10, wa = bw / 2, lbl = (int) (0.33 * wa);
    EXPECT_EQ (trig.getBox (0).getBounds(), R (tw.getX() + 5 + lbl + 4, by + 6, wa - lbl - 7, 16));

    auto& scope = *s.scope.panel;
    const auto sw = scope.contentBounds.reduced (4);
    const int g = (int) (0.6 * sw.getWidth()), sdh = sw.getHeight() - 23;
    EXPECT_EQ (scope.view.getBounds(), R (sw.getX() + 2, sw.getY() + 2, sw.getWidth() - 4, sdh - 4));
    EXPECT_EQ (scope.source.getBounds(), R (sw.getX() + 1, sw.getY() + sdh + 2, sw.getWidth() - g - 2, 20));
    const int q = (int) (0.45 * (g - 1));
    EXPECT_EQ (scope.zoomBox().getBounds(), R (sw.getX() + sw.getWidth() - g + 1 + q + 4, sw.getY() + sdh + 4, g - 1 - q - 7, 16));

    for (auto& [name, p] : s.all())
    {
        SCOPED_TRACE (name);
        expectFoldedStillAndSqueezedNonNegative (*p);
        p->setSize (p->getWidth(), p->contentBounds.getY() * 2 + 4); // no content height left
        for (int k = 0; k < p->getNumKnobs(); ++k)
            EXPECT_EQ (p->getKnob (k).getHeight(), 0) << k;
    }
}

//==============================================================================
// Drawn at 1x and 1.5x with the power on and off: the narrow panels' knobs on the body, the
// trigger's frame, plates and outline, the scope's trace and its labels.
TEST (DynUtilPanelDrawing, PlatesOutlineTraceAndLabelsAtBothScalesWithThePowerOnAndOff)
{
    ScopedEditorLookAndFeel laf;
    for (const bool powered : { true, false })
    {
        SevenPanels s ([powered] (juce::ValueTree t) { t.setProperty ("a", powered ? 1 : 0, nullptr); });
        ASSERT_TRUE (s.started());
        auto& trig = *s.trig.panel;
        trig.timerCallback (Trig::redrawTimer);
        auto& scope = *s.scope.panel;
        std::vector<float> frame (512, 0.25f);
        scope.view.queue.push (frame.data(), frame.size());
        scope.view.tick();

        for (float sc : { 1.0f, secondScale })
        {
            SCOPED_TRACE (juce::String (sc) + (powered ? "" : " off"));
            for (auto* p : { (FX_EffectPanelBase*) s.util.panel.get(), (FX_EffectPanelBase*) s.mono.panel.get() })
            {
                const auto image = renderComponent (*p, sc);
                const auto right = p->getKnob (0).getBounds().toFloat().withX (86.0f).withWidth (2.0f);
                EXPECT_TRUE (designRegionIs (image, sc, right, bodyColour)) << "the body right of the column";
                EXPECT_GT (countPixelsUnlike (image, coveredPixels (p->getKnob (0).getBounds().toFloat(), sc), bodyColour, 8), 50)
                    << "a knob drawn";
            }

            const auto ti = renderComponent (trig, sc);
            const auto d = trig.display.getBounds().toFloat();
            const auto peak = d.getY() + trig.display.top;
            // 1 wide lines are spread over two pixel rows or columns: bands of two, and the
            // pixels that stand out from the plate.
            const auto holdLine = coveredPixels ({ d.getX() + trig.display.drawX + 0.02f * d.getWidth(), peak - 1.0f,
                                                   0.05f * d.getWidth(), 2.0f }, sc);
            if (powered)
            {
                EXPECT_GT (countPixelsUnlike (ti, holdLine, plateColour, 40), holdLine.getWidth() / 2) << "the hold line";
                EXPECT_GT (countPixelsLike (ti, holdLine, outlineColour, 80), 0) << "in the outline's colour";
            }
            else
                EXPECT_TRUE (designRegionIs (ti, sc, d.reduced (1.0f), plateColour)) << "the display hidden";
            const auto frameLeft = coveredPixels ({ (float) trig.contentBounds.getX() + 4.0f, d.getY() + 20.0f, 1.0f, 20.0f }, sc);
            EXPECT_GT (countPixelsLike (ti, frameLeft, plateColour, 30), frameLeft.getHeight() / 2) << "the trigger's frame";
            const auto shapeLabel = coveredPixels ({ (float) trig.contentBounds.getX() + 9.0f, (float) trig.getBox (0).getY(),
                                                     (float) trig.getBox (0).getX() - trig.contentBounds.getX() - 13.0f, 14.0f }, sc);
            EXPECT_EQ (countPixelsLike (ti, shapeLabel, captionColour, 40) > 5, powered) << "Shape";

            const auto si = renderComponent (scope, sc);
            const auto v = scope.view.getBounds().toFloat();
            const auto traceRow = coveredPixels ({ v.getX() + 20.0f, v.getY() + 0.25f * v.getHeight() - 1.0f, v.getWidth() - 40.0f, 2.0f }, sc);
            EXPECT_EQ (countPixelsUnlike (si, traceRow, plateColour, 40) > traceRow.getWidth() / 2, powered) << "the trace";
            if (sc > 1.0f) // at 1x the line is split over two half-lit rows
            {
                EXPECT_EQ (countPixelsLike (si, traceRow, traceColour, 80) > 0, powered) << "in the trace's colour";
            }
            const auto zoomLabel = coveredPixels ({ (float) scope.zoomBox().getX() - 30.0f, (float) scope.zoomBox().getY(), 26.0f, 14.0f }, sc);
            EXPECT_EQ (countPixelsLike (si, zoomLabel, captionColour, 40) > 5, powered) << "Zoom";
        }
    }
}
