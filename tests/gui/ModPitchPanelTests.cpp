// The tremolo/pan, wow-and-flutter, pulse, ring, pitch-shifter and frequency-shifter panels
// offscreen, on the effect panel frame: the texts their controls show, what binding stores
// (the pitch shifter's Tune on its semitone grid), a unit added to a lane, the tremolo's wave
// display (its curves, their colours and order, the offset, the depth's band, the wave index
// held to its tables, a resize), the wow panel's curve and its undo, the pulse selector, the
// shifters' readouts, the power, the layouts and the drawing at 1x and 1.5x.
// On screen (polling while shown): tests/gui/display/ModDisplaysOnScreenTests.cpp; through the
// bundle: tests/host/GuiModPitchPanelHostTests.cpp.
#include "CapturePixels.h"
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"

#include "gui/panels/modpitch/FX_FrqShftrPnl.h"
#include "gui/panels/modpitch/FX_PchShftrPnl.h"
#include "gui/panels/modpitch/FX_PlsMdPnl.h"
#include "gui/panels/modpitch/FX_RingPnl.h"
#include "gui/panels/modpitch/FX_TrePanPnl.h"
#include "gui/panels/modpitch/FX_WowFlutterPnl.h"

#include <cmath>
#include <cstring>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Tremolo = FX_TrePanPnl;
using Wow = FX_WowFlutterPnl;
using Pulse = FX_PlsMdPnl;
using Ring = FX_RingPnl;
using Pitch = FX_PchShftrPnl;
using Freq = FX_FrqShftrPnl;
using Display = TrePanWaveDispPanel;

constexpr int tremoloId = 22100, wowId = 23100, pulseId = 33100, ringId = 34100, pitchId = 35100, freqId = 36100;
constexpr juce::uint32 bodyColour = 0xff4b4a4a, plateColour = 0xff171819, onColour = 0xffd0d0d0,
                       captionColour = 0xffeeeeee, wowCurveColour = 0xffb7b7b7;

// The properties of a new unit, as binding a bare tree and "Initialize" leave them.
const std::vector<Expected> newTremolo { { "a", 1 },   { "b", 0 },   { "c0", 0.5 }, { "d0", 1.0 }, { "e0", 0.0 },
                                         { "f0", 0.0 }, { "g0", 0.0 }, { "h0", 0.5 }, { "i", 0 } };
const std::vector<Expected> newWow { { "a", 1 }, { "c0", 0.3 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 0.1 } };
const std::vector<Expected> newPulse { { "a", 1 },   { "b", 0 },   { "c0", 0.5 },          { "d0", 0.5 },
                                       { "e0", 0.8 }, { "f0", 0.5 }, { "g0", 1.0 },          { "h", (double) 0.1033f },
                                       { "i", (double) 0.96731f } };
const std::vector<Expected> newRing { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 }, { "d0", 1.0 } };
const std::vector<Expected> newPitch { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 }, { "d0", (double) 0.6f }, { "e0", 1.0 } };
const std::vector<Expected> newFreq { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 1.0 } };

// What the tremolo engine publishes for the display: the wave index and the stored L/R
// offset, start position, shape and depth.
struct Published
{
    float wave = 0.0f, offset = 0.0f, start = 0.0f, shape = 0.0f, depth = 1.0f;
};

// Publishes the values with the new-data flag, lets the display take them (its poll, then its
// redraw step) and paints it once, which builds its curves.
juce::Image publishAndDraw (Display& display, MasterData& md, const Published& p, float scale = 1.0f)
{
    const int k = display.keyBase;
    md.fxDispSigMap.set (k + 51, p.wave);
    md.fxDispSigMap.set (k + 52, p.offset);
    md.fxDispSigMap.set (k + 53, p.start);
    md.fxDispSigMap.set (k + 54, p.shape);
    md.fxDispSigMap.set (k + 55, p.depth);
    md.fxDispSigMap.set (k + 50, 1.0f);
    display.timerCallback (Display::pollTimer);
    display.timerCallback (Display::drawTimer);
    return renderComponent (display, scale);
}

std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);
    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);
    return points;
}

// The x of a curve's highest point left of `beforeX`.
float xOfTop (const juce::Path& path, float beforeX)
{
    const auto points = pointsOf (path);
    auto top = points.front();
    for (const auto& p : points)
        if (p.x < beforeX && p.y < top.y)
            top = p;
    return top.x;
}

// Pixels of a render over transparency that a curve covers at least half, by their colour.
int curvePixelsNear (const juce::Image& image, juce::uint32 colour)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            n += c.getAlpha() >= 0x80 && near (c, colour, 8) ? 1 : 0;
        }
    return n;
}

// One panel of each kind bound to its own tree (filled first by `prepare`).
struct SixPanels
{
    explicit SixPanels (const std::function<void (juce::ValueTree)>& prepare = {})
        : tremolo (tremoloId, prepare), wow (wowId, prepare), pulse (pulseId, prepare), ring (ringId, prepare),
          pitch (pitchId, prepare), freq (freqId, prepare)
    {
    }

    bool started()
    {
        return tremolo.started() && wow.started() && pulse.started() && ring.started() && pitch.started() && freq.started();
    }

    EffectPanelScene<Tremolo> tremolo;
    EffectPanelScene<Wow> wow;
    EffectPanelScene<Pulse> pulse;
    EffectPanelScene<Ring> ring;
    EffectPanelScene<Pitch> pitch;
    EffectPanelScene<Freq> freq;
};
} // namespace

//==============================================================================
TEST (ModPitchPanelTexts, EachControlShowsItsFigures)
{
    SixPanels six;
    auto& t = *six.tremolo.panel;
    auto& w = *six.wow.panel;
    auto& pu = *six.pulse.panel;
    auto& r = *six.ring.panel;
    auto& p = *six.pitch.panel;
    auto& f = *six.freq.panel;
    struct Case
    {
        const char* what;
        juce::Slider& control;
        double value;
        bool synced; // the tremolo's sync toggle
        const char* text;
    };
    const Case cases[] = {
        { "tremolo Rate 0", t.getKnob (Tremolo::rateKnob).knob, 0.0, false, "0.05 Hz" },
        { "tremolo Rate 0.5", t.getKnob (Tremolo::rateKnob).knob, 0.5, false, "1.14 Hz" },
        { "tremolo Rate 1", t.getKnob (Tremolo::rateKnob).knob, 1.0, false, "20.00 Hz" },
        { "tremolo Rate synced 0.5", t.getKnob (Tremolo::rateKnob).knob, 0.5, true, "1/2" },
        { "tremolo Rate synced 1", t.getKnob (Tremolo::rateKnob).knob, 1.0, true, "1/64" },
        { "tremolo Depth 1", t.getKnob (Tremolo::depthKnob).knob, 1.0, false, "100 %" },
        { "tremolo Shape 0.125", t.getKnob (Tremolo::shapeKnob).knob, 0.125, false, "12" },
        { "tremolo StartPos 0.5", t.getKnob (Tremolo::startPosKnob).knob, 0.5, false, "50" },
        { "tremolo LR Ofst 0.125", t.getKnob (Tremolo::lrOffsetKnob).knob, 0.125, false, "12" },
        { "tremolo Gain 0.5", t.getKnob (Tremolo::gainKnob).knob, 0.5, false, "0.0 dB" },
        { "tremolo Gain 1", t.getKnob (Tremolo::gainKnob).knob, 1.0, false, "+12.0 dB" },
        { "wow Wow Spd 0.3", w.getKnob (Wow::wowSpeedKnob).knob, 0.3, false, "30" },
        { "wow Wow Dep 0.5", w.getKnob (Wow::wowDepthKnob).knob, 0.5, false, "50 %" },
        { "wow Fltr Spd 0.5", w.getKnob (Wow::flutterSpeedKnob).knob, 0.5, false, "50" },
        { "wow Fltr Dep 0.1", w.getKnob (Wow::flutterDepthKnob).knob, 0.1, false, "10 %" },
        { "pulse PW 0.5", pu.getKnob (Pulse::pwKnob).knob, 0.5, false, "50" },
        { "pulse Amp 0.8", pu.getKnob (Pulse::ampKnob).knob, 0.8, false, "80" },
        { "pulse Gain 0", pu.getKnob (Pulse::gainKnob).knob, 0.0, false, "-12.0 dB" },
        { "pulse Gain 0.5", pu.getKnob (Pulse::gainKnob).knob, 0.5, false, "0.0 dB" },
        { "pulse Mix 1", pu.getKnob (Pulse::mixKnob).knob, 1.0, false, "100 %" },
        { "pulse HP default", pu.getBox (Pulse::hpBox), 0.1033f, false, "30.0Hz" },
        { "pulse HP 0", pu.getBox (Pulse::hpBox), 0.0, false, "20.0Hz" },
        { "pulse HP 1", pu.getBox (Pulse::hpBox), 1.0, false, "1000.0Hz" },
        { "pulse LP default", pu.getBox (Pulse::lpBox), 0.96731f, false, "18002.4Hz" },
        { "pulse LP 0", pu.getBox (Pulse::lpBox), 0.0, false, "800.0Hz" },
        { "pulse LP 1", pu.getBox (Pulse::lpBox), 1.0, false, "20000.0Hz" },
        // 10^(4 x) cut to whole hertz, then to hundredths of kHz
        { "ring Freq 0", r.getKnob (Ring::freqKnob).knob, 0.0, false, "1 Hz" },
        { "ring Freq 0.5", r.getKnob (Ring::freqKnob).knob, 0.5, false, "100 Hz" },
        { "ring Freq 0.7499", r.getKnob (Ring::freqKnob).knob, 0.7499, false, "999 Hz" },
        { "ring Freq 0.75", r.getKnob (Ring::freqKnob).knob, 0.75, false, "1 kHz" },
        { "ring Freq 0.8", r.getKnob (Ring::freqKnob).knob, 0.8, false, "1.58 kHz" },
        { "ring Freq 1", r.getKnob (Ring::freqKnob).knob, 1.0, false, "10 kHz" },
        // rounded down, not to the nearest; no unit
        { "ring LR Ofst 0.5", r.getKnob (Ring::lrOffsetKnob).knob, 0.5, false, "0" },
        { "ring LR Ofst 0.5001", r.getKnob (Ring::lrOffsetKnob).knob, 0.5001, false, "+0" },
        { "ring LR Ofst 0.4999", r.getKnob (Ring::lrOffsetKnob).knob, 0.4999, false, "-1" },
        { "ring LR Ofst 0.75", r.getKnob (Ring::lrOffsetKnob).knob, 0.75, false, "+50" },
        { "ring Mix 1", r.getKnob (Ring::mixKnob).knob, 1.0, false, "100 %" },
        { "pitch Tune 0", p.getKnob (Pitch::tuneKnob).knob, 0.0, false, "-24 st" },
        { "pitch Tune 0.5", p.getKnob (Pitch::tuneKnob).knob, 0.5, false, "0 st" },
        { "pitch Tune 25/48", p.getKnob (Pitch::tuneKnob).knob, 25.0 / 48.0, false, "+1 st" },
        { "pitch Tune 1", p.getKnob (Pitch::tuneKnob).knob, 1.0, false, "+24 st" },
        { "pitch Fine 0", p.getKnob (Pitch::fineKnob).knob, 0.0, false, "-50 cent" },
        { "pitch Fine 0.505", p.getKnob (Pitch::fineKnob).knob, 0.505, false, "+0 cent" },
        { "pitch Fine 1", p.getKnob (Pitch::fineKnob).knob, 1.0, false, "+50 cent" },
        { "pitch Grain 0.6", p.getKnob (Pitch::grainKnob).knob, 0.6, false, "92.0 ms" },
        { "pitch Mix 1", p.getKnob (Pitch::mixKnob).knob, 1.0, false, "100 %" },
        // whole hertz cut to hundredths, tenths or hundredths of kHz, no blank before the unit
        { "freq Freq 0.5", f.getKnob (Freq::freqKnob).knob, 0.5, false, "0 Hz" },
        { "freq Freq 0.6", f.getKnob (Freq::freqKnob).knob, 0.6, false, "+44.19Hz" },
        { "freq Freq 0.4", f.getKnob (Freq::freqKnob).knob, 0.4, false, "-44.19Hz" },
        { "freq Freq 0.75", f.getKnob (Freq::freqKnob).knob, 0.75, false, "+183.7Hz" },
        { "freq Freq 0.99", f.getKnob (Freq::freqKnob).knob, 0.99, false, "+939Hz" },
        { "freq Freq 1", f.getKnob (Freq::freqKnob).knob, 1.0, false, "+1kHz" },
        { "freq Freq 0", f.getKnob (Freq::freqKnob).knob, 0.0, false, "-1kHz" },
        { "freq Fine 0.5", f.getKnob (Freq::fineKnob).knob, 0.5, false, "0 Hz" },
        { "freq Fine 0.501", f.getKnob (Freq::fineKnob).knob, 0.501, false, "+0.1 Hz" },
        { "freq Fine 1", f.getKnob (Freq::fineKnob).knob, 1.0, false, "+50.0 Hz" },
        { "freq Fine 0", f.getKnob (Freq::fineKnob).knob, 0.0, false, "-50.0 Hz" },
        { "freq Gain 0.5", f.getKnob (Freq::gainKnob).knob, 0.5, false, "0.0 dB" },
    };
    for (const auto& c : cases)
    {
        t.getToggle (Tremolo::syncToggle).setToggleState (c.synced, juce::sendNotificationSync);
        EXPECT_EQ (c.control.getTextFromValue (c.value), c.text) << c.what;
    }

    // Bipolar knobs are drawn from the centre.
    for (auto* k : { &t.getKnob (Tremolo::gainKnob), &pu.getKnob (Pulse::gainKnob), &r.getKnob (Ring::lrOffsetKnob),
                     &p.getKnob (Pitch::tuneKnob), &p.getKnob (Pitch::fineKnob), &f.getKnob (Freq::freqKnob),
                     &f.getKnob (Freq::fineKnob), &f.getKnob (Freq::gainKnob) })
        EXPECT_EQ ((int) k->knob.getProperties()["cent"], 1) << k->paramName;
    for (auto* k : { &t.getKnob (Tremolo::rateKnob), &t.getKnob (Tremolo::lrOffsetKnob), &r.getKnob (Ring::freqKnob),
                     &p.getKnob (Pitch::grainKnob), &f.getKnob (Freq::mixKnob) })
        EXPECT_FALSE (k->knob.getProperties().contains ("cent")) << k->paramName;

    EXPECT_EQ (t.getKnob (Tremolo::lrOffsetKnob).knob.getTooltip(), "Controls the offset of modulation signal between left and right.");
    EXPECT_EQ (t.getToggle (Tremolo::syncToggle).getTooltip(), "BPM synced speed");
    EXPECT_EQ (r.getKnob (Ring::freqKnob).knob.getTooltip(), ".");
    EXPECT_EQ (pu.getBox (Pulse::hpBox).getTooltip(), "Sets the cutoff frequency of the highpass filter.");
    EXPECT_EQ (pu.mode.getButton (PlsModeButton::fullRect).getTooltip(), "Selects the filter type");
    EXPECT_EQ (f.getKnob (Freq::fineKnob).knob.getTooltip(), "Sets the frequency shift in Hz.");
}

//==============================================================================
// Binding a bare tree stores the panels' defaults outside the history; the tremolo's sync is
// created on, the rest as "Initialize" leaves it.
TEST (ModPitchPanelTree, BindingABareTreeStoresTheDefaultsOutsideTheHistoryAndTheTremolosSyncOn)
{
    SixPanels six;
    auto& [tremolo, wow, pulse, ring, pitch, freq] = six;
    std::vector<Expected> boundTremolo (newTremolo);
    boundTremolo[1] = { "b", 1 };
    struct Case
    {
        const char* name;
        juce::ValueTree tree;
        juce::UndoManager& undo;
        const std::vector<Expected>& expected;
    };
    for (const auto& c : { Case { "tremolo", tremolo.tree, tremolo.undo(), boundTremolo }, Case { "wow", wow.tree, wow.undo(), newWow },
                           Case { "pulse", pulse.tree, pulse.undo(), newPulse }, Case { "ring", ring.tree, ring.undo(), newRing },
                           Case { "pitch", pitch.tree, pitch.undo(), newPitch }, Case { "freq", freq.tree, freq.undo(), newFreq } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (holds (c.tree, c.expected));
        EXPECT_FALSE (c.undo.canUndo());
    }
    EXPECT_FALSE (wow.tree.hasProperty ("b")) << "the unit has no b";
    EXPECT_TRUE (tremolo.panel->isSynced());
    EXPECT_TRUE (onlyLit (tremolo.panel->wave, TpWaveBtn::sine));
    EXPECT_TRUE (onlyLit (pulse.panel->mode, PlsModeButton::none));
}

// The pitch shifter's Tune moves on a grid of exactly 1/48: binding keeps a stored 0.5 and 1
// as they are (a grid of 0.0208333 would store them as 0.4999992 and 0.9999984, outside the
// history, and bind the knob off its centre), and every step is a whole semitone.
TEST (ModPitchPanelTree, ThePitchShiftersTuneSitsOnAGridOfWholeSemitonesThatHoldsItsCentreAndTop)
{
    for (const double stored : { 0.5, 1.0, 0.0, 25.0 / 48.0 })
    {
        EffectPanelScene<Pitch> scene (pitchId, [&] (juce::ValueTree t) { t.setProperty ("b0", stored, nullptr); });
        EXPECT_EQ ((double) scene.tree["b0"], stored);
        EXPECT_FALSE (scene.undo().canUndo()) << stored;
    }

    EffectPanelScene<Pitch> scene (pitchId);
    auto& tune = scene.panel->getKnob (Pitch::tuneKnob).knob;
    EXPECT_EQ ((double) scene.tree["b0"], 0.5);
    EXPECT_FALSE (scene.undo().canUndo()) << "a new pitch shifter's binding adds no undo step";
    EXPECT_EQ (tune.getInterval(), 1.0 / 48.0);
    scene.undo().beginNewTransaction();
    tune.setValue (0.53, juce::sendNotificationSync); // snaps to the next semitone
    EXPECT_DOUBLE_EQ ((double) scene.tree["b0"], 25.0 / 48.0);
    EXPECT_EQ (scene.panel->knobText (Pitch::tuneKnob), "+1 st");
    tune.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ ((double) scene.tree["b0"], 1.0);
    EXPECT_EQ (scene.panel->knobText (Pitch::tuneKnob), "+24 st");
}

// A unit added to a lane gets its panel with the panel's defaults, empty slots and its rings
// on its own keys; the add's first Undo takes the unit out of the lane and the second its tree.
TEST (ModPitchPanelInitialize, AUnitAddedToALaneHoldsThePanelsDefaultsAndUndoRemovesIt)
{
    LanesRig rig;
    auto& rack = rig.rack (0);
    struct Case
    {
        int type, width;
        const std::vector<Expected>& expected;
        const char* knobLetters;
    };
    for (const auto& c : { Case { 22, Tremolo::width, newTremolo, "cdefgh" }, Case { 23, Wow::width, newWow, "cdef" },
                           Case { 33, Pulse::width, newPulse, "cdefg" }, Case { 34, Ring::width, newRing, "bcd" },
                           Case { 35, Pitch::width, newPitch, "bcde" }, Case { 36, Freq::width, newFreq, "bcde" } })
    {
        SCOPED_TRACE (c.type);
        const int id = rack.addUnit (c.type, 0);
        ASSERT_EQ (id, c.type * 1000 + 100);
        ASSERT_TRUE (rig.orderBecomes (0, "FX:" + juce::String (id)));
        auto* panel = dynamic_cast<FX_EffectPanelBase*> (rack.findPanel (id));
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getWidth(), c.width);
        EXPECT_EQ (c.type == 22, dynamic_cast<Tremolo*> (panel) != nullptr);
        EXPECT_EQ (c.type == 23, dynamic_cast<Wow*> (panel) != nullptr);
        EXPECT_EQ (c.type == 33, dynamic_cast<Pulse*> (panel) != nullptr);
        EXPECT_EQ (c.type == 34, dynamic_cast<Ring*> (panel) != nullptr);
        EXPECT_EQ (c.type == 35, dynamic_cast<Pitch*> (panel) != nullptr);
        EXPECT_EQ (c.type == 36, dynamic_cast<Freq*> (panel) != nullptr);
        ASSERT_EQ (panel->getNumKnobs(), (int) strlen (c.knobLetters));
        for (int k = 0; k < panel->getNumKnobs(); ++k)
            EXPECT_EQ (panel->getKnob (k).dispKey, id * 100 + k);
        const auto tree = rig.tree().getChildWithName ("F" + juce::String (id));
        EXPECT_TRUE (holds (tree, c.expected));
        EXPECT_TRUE (slotsClearOf (tree, c.knobLetters));

        rig.undoStep();
        EXPECT_EQ (rig.order (0), "FX:");
        rig.undoStep();
        EXPECT_FALSE (rig.tree().getChildWithName ("F" + juce::String (id)).isValid());
        EXPECT_FALSE (rig.undo().canUndo());
    }
}

// "Initialize" on an edited tremolo: sync off, the sine lit, the knobs back, one undo step.
TEST (ModPitchPanelInitialize, TheTremoloReturnsToSyncOffAndTheSineAsOneUndoStep)
{
    EffectPanelScene<Tremolo> scene (tremoloId, [] (juce::ValueTree t)
                                     {
                                         t.setProperty ("b", 1, nullptr);
                                         t.setProperty ("i", 2, nullptr);
                                         t.setProperty ("d0", 0.3, nullptr);
                                     });
    auto& t = *scene.panel;
    EXPECT_TRUE (onlyLit (t.wave, TpWaveBtn::rampDown)) << "a stored 2 lights the \"13\" button";
    scene.initializeAsNew();
    EXPECT_TRUE (holds (scene.tree, newTremolo));
    EXPECT_TRUE (onlyLit (t.wave, TpWaveBtn::sine));
    EXPECT_FALSE (t.isSynced());
    ASSERT_TRUE (scene.undo().undo());
    EXPECT_EQ ((int) scene.tree["b"], 1);
    EXPECT_EQ ((int) scene.tree["i"], 2);
    EXPECT_EQ ((double) scene.tree["d0"], 0.3);
}

// The wave selector: four icon buttons "0", "4", "13", "12" over the hidden "ClockType"; a
// click writes once, a click on the lit one nothing; a stored value outside 0..3 lights the
// nearest end.
TEST (ModPitchPanelTree, TheTremoloWaveSelectorWritesOnceAndClampsWhatItFinds)
{
    EffectPanelScene<Tremolo> scene (tremoloId);
    auto& wave = scene.panel->wave;
    ASSERT_EQ (wave.getNumModes(), 4);
    const char* icons[] = { "0", "4", "13", "12" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (wave.getButton (i).getButtonText(), icons[i]);
    EXPECT_EQ (wave.hiddenSlider.getName(), "ClockType");

    PropertyWriteCounter writes (scene.tree, "i");
    scene.undo().beginNewTransaction();
    wave.getWaveButton (TpWaveBtn::rampUp).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return (int) scene.tree["i"] == 3; }));
    wave.getWaveButton (TpWaveBtn::rampUp).triggerClick();
    pumpPastDelay (2 * WaveIconSelector::followAfterMs);
    EXPECT_EQ (writes.count, 1);
    ASSERT_TRUE (scene.undo().undo());
    ASSERT_TRUE (pumpUntil ([&] { return onlyLit (wave, TpWaveBtn::sine); }));

    EffectPanelScene<Tremolo> high (tremoloId, [] (juce::ValueTree t) { t.setProperty ("i", 7, nullptr); });
    EXPECT_TRUE (onlyLit (high.panel->wave, TpWaveBtn::rampUp));
}

//==============================================================================
// The two curves: two periods of the wave across the draw area; the grey one (L/R offset) is
// drawn first and the light one over it, so with no offset only the light one shows; an offset
// of 0.5 moves the grey one by a quarter of the width.
TEST (TremoloDisplay, TwoCurvesTheGreyShiftedByTheOffsetUnderTheLight)
{
    EffectPanelScene<Tremolo> scene (tremoloId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    const auto area = display.getDrawArea();
    const float w = area.getWidth() - 2.0f;

    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto together = publishAndDraw (display, md, { 0, 0.0f }, s);
        EXPECT_EQ (display.getCurve (Display::offsetCurve), display.getCurve (Display::plainCurve));
        EXPECT_GT (curvePixelsNear (together, Display::curveColour), (int) (40 * s));
        EXPECT_EQ (curvePixelsNear (together, Display::offsetCurveColour), 0) << "the grey curve lies under the light one";

        const auto apart = publishAndDraw (display, md, { 0, 0.5f }, s);
        EXPECT_GT (curvePixelsNear (apart, Display::curveColour), (int) (100 * s));
        EXPECT_GT (curvePixelsNear (apart, Display::offsetCurveColour), (int) (100 * s));
    }

    // The sine's tops in the first period: at 1/8 of the width for the light curve, a quarter
    // of the width further for the grey.
    const float left = area.getX() + 1.0f, firstPeriod = left + 0.5f * w;
    const float plainTop = xOfTop (display.getCurve (Display::plainCurve), firstPeriod);
    const float offsetTop = xOfTop (display.getCurve (Display::offsetCurve), firstPeriod);
    EXPECT_NEAR (plainTop - left, 0.125f * w, w / 127.0f);
    EXPECT_NEAR (offsetTop - plainTop, 0.25f * w, w / 127.0f);

    // The start position moves both.
    publishAndDraw (display, md, { 0, 0.5f, 0.25f });
    EXPECT_NEAR (xOfTop (display.getCurve (Display::plainCurve), left + 0.25f * w) - left, 0.0f, w / 127.0f);
}

// The curves fill a band of the depth's share of the draw area less 2, centred; at depth 0
// (up to 0.01) the band keeps 1 %. The shape bends the wave toward a square without leaving it.
TEST (TremoloDisplay, TheBandFollowsTheDepthAndKeepsOnePercent)
{
    EffectPanelScene<Tremolo> scene (tremoloId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    const auto area = display.getDrawArea();
    const float h = area.getHeight() - 2.0f;
    struct Case
    {
        float depth, shape, band;
    };
    for (const auto& c : { Case { 1.0f, 0.0f, 1.0f }, Case { 0.5f, 0.0f, 0.5f }, Case { 0.0f, 0.0f, 0.01f },
                           Case { 0.01f, 0.0f, 0.01f }, Case { 1.0f, 1.0f, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.depth) + " shape " + juce::String (c.shape));
        publishAndDraw (display, md, { 1, 0.0f, 0.0f, c.shape, c.depth });
        const auto b = display.getCurve (Display::plainCurve).getBounds();
        EXPECT_NEAR (b.getHeight(), c.band * h, 1.0e-3f);
        EXPECT_NEAR (b.getCentreY(), area.getY() + 1.0f + 0.5f * h, 1.0e-3f);
        EXPECT_NEAR (b.getX(), area.getX() + 1.0f, 1.0e-3f);
        EXPECT_NEAR (b.getWidth(), area.getWidth() - 2.0f, 1.0e-3f);
    }

    // A squared triangle spends more of its points near the band's edges than the plain one.
    const auto nearEdges = [&]
    {
        const auto b = display.getCurve (Display::plainCurve).getBounds();
        int n = 0;
        for (const auto& p : pointsOf (display.getCurve (Display::plainCurve)))
            n += std::abs (p.y - b.getCentreY()) > 0.4f * b.getHeight() ? 1 : 0;
        return n;
    };
    publishAndDraw (display, md, { 1, 0.0f, 0.0f, 0.0f, 1.0f });
    const int plain = nearEdges();
    publishAndDraw (display, md, { 1, 0.0f, 0.0f, 0.9f, 1.0f });
    EXPECT_GT (nearEdges(), 2 * plain);
}

// The wave index is cut to a whole number and held to the four tables: 9 draws the rising ramp.
TEST (TremoloDisplay, AWaveIndexBeyondTheTablesDrawsTheNearestTable)
{
    EffectPanelScene<Tremolo> scene (tremoloId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    publishAndDraw (display, md, { 9.0f });
    const auto beyond = display.getCurve (Display::plainCurve);
    publishAndDraw (display, md, { 0.0f });
    EXPECT_NE (display.getCurve (Display::plainCurve), beyond);
    publishAndDraw (display, md, { 3.7f });
    EXPECT_EQ (display.getCurve (Display::plainCurve), beyond);
    publishAndDraw (display, md, { -2.0f });
    publishAndDraw (display, md, { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f }); // below 0: the sine
    const auto sine = display.getCurve (Display::plainCurve);
    publishAndDraw (display, md, { -2.0f, 0.0f, 0.0f, 0.0f, 0.5f });
    EXPECT_EQ (display.getCurve (Display::plainCurve), sine);

    // The rising ramp climbs through each period: its points go up (y down) but at the wraps.
    publishAndDraw (display, md, { 3.0f });
    const auto points = pointsOf (display.getCurve (Display::plainCurve));
    int rising = 0;
    for (size_t i = 1; i < points.size(); ++i)
        rising += points[i].y < points[i - 1].y ? 1 : 0;
    EXPECT_GE (rising, (int) points.size() - 4);
    for (const int i : { 0, 32, 63, 64, 95, 127 }) // points of the 128-point tables
    {
        const float p = (float) i / 127.0f;
        EXPECT_NEAR (display.waveAt (0, p), std::sin (juce::MathConstants<float>::twoPi * p), 1.0e-5f) << p;
        EXPECT_NEAR (display.waveAt (1, p), 1.0f - 4.0f * std::abs (p - 0.5f), 1.0e-5f) << p;
        EXPECT_NEAR (display.waveAt (2, p), 1.0f - 2.0f * std::fmod (p + 126.0f / 127.0f, 1.0f), 1.0e-5f) << p;
    }
}

// The display takes the engine's flag (writing 0 back), redraws from what it reads, and on a
// resize stretches the curves over the new area; disabled, it draws nothing.
TEST (TremoloDisplay, TakesTheFlagRedrawsOnAResizeAndDrawsNothingWhileDisabled)
{
    EffectPanelScene<Tremolo> scene (tremoloId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    publishAndDraw (display, md, { 0, 0.3f });
    EXPECT_EQ (md.fxDispSigMap.get (tremoloId * 100 + 50), 0.0f) << "the flag taken";

    scene.panel->setSize (Tremolo::width, 260); // a taller top box
    renderComponent (display);
    const auto area = display.getDrawArea();
    const auto b = display.getCurve (Display::plainCurve).getBounds();
    EXPECT_NEAR (b.getHeight(), area.getHeight() - 2.0f, 1.0e-3f);
    EXPECT_GT (area.getHeight(), 60.0f);

    display.setEnabled (false);
    const auto off = renderComponent (display);
    EXPECT_EQ (countPixelsUnlike (off, off.getBounds(), 0x00000000u), 0) << "nothing drawn";
    display.setEnabled (true);
    const auto on = renderComponent (display);
    EXPECT_GT (countNear (on, on.getBounds(), Display::curveColour, 8), 100);
}

//==============================================================================
// The wow panel's own knobs shape its display: Fltr Dep redraws the curve and its undo (with
// the editor's refresh) redraws it back; Wow Spd does not shape it; Wow Dep 0 lays it flat.
TEST (WowFlutterPanel, ItsKnobsRedrawTheCurveAndUndoRedrawsItBack)
{
    EffectPanelScene<Wow> scene (wowId);
    auto& w = *scene.panel;
    auto& display = w.display;
    ASSERT_FALSE (display.curve.getPath().isEmpty());
    EXPECT_EQ (display.curve.getFill().colour.getARGB(), wowCurveColour);
    struct Case
    {
        int knob;
        double value;
        bool redraws;
    };
    for (const auto& c : { Case { Wow::wowSpeedKnob, 0.9, false }, Case { Wow::wowDepthKnob, 0.8, true },
                           Case { Wow::flutterSpeedKnob, 0.1, true }, Case { Wow::flutterDepthKnob, 0.7, true } })
    {
        const auto before = display.curve.getPath();
        w.getKnob (c.knob).knob.setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (display.curve.getPath() != before, c.redraws) << w.getKnob (c.knob).paramName;
    }

    const auto drawn = display.curve.getPath();
    scene.undo().beginNewTransaction();
    w.getKnob (Wow::flutterDepthKnob).knob.setValue (0.0, juce::sendNotificationSync);
    const auto flutterless = display.curve.getPath();
    ASSERT_NE (flutterless, drawn);
    ASSERT_TRUE (scene.undo().undo());
    EXPECT_EQ ((double) scene.tree["f0"], 0.7);
    EXPECT_EQ (display.curve.getPath(), flutterless);
    w.undoRedoTrigged();
    EXPECT_EQ (display.curve.getPath(), drawn);

    w.getKnob (Wow::wowDepthKnob).knob.setValue (0.0, juce::sendNotificationSync);
    for (int i = 0; i < WowFlutterDispPanel::numPoints; ++i)
        ASSERT_NEAR (display.curveValue (i), 0.5f, 1.0e-6f) << i;
}

TEST (WowFlutterPanel, PowerOffHidesTheDisplayAndPowerOnShowsTheCurve)
{
    EffectPanelScene<Wow> scene (wowId, [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    ASSERT_TRUE (scene.started());
    auto& w = *scene.panel;
    EXPECT_FALSE (w.display.isVisible());
    EXPECT_FALSE (w.display.isEnabled());
    for (int k = 0; k < w.getNumKnobs(); ++k)
        EXPECT_FALSE (w.getKnob (k).isEnabled()) << k;
    w.titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (w.display.isVisible() && w.display.isEnabled());
    ASSERT_TRUE (pumpUntil ([&] { return ! w.display.curve.getPath().isEmpty() && w.display.curve.isVisible(); }, 5000));
}

//==============================================================================
// A new pulse unit lights "---" once the asynchronous update has come; a click writes once,
// the lit button again nothing; an undo lights the previous button; -1 changes nothing and a
// value outside 0..2 lights no button.
TEST (PulsePanel, TheSelectorFollowsOnceAsynchronouslyAndInitializeLightsNone)
{
    EffectPanelScene<Pulse> scene (pulseId, [] (juce::ValueTree t) { t.setProperty ("b", 2, nullptr); });
    auto& mode = scene.panel->mode;
    EXPECT_TRUE (onlyLit (mode, PlsModeButton::fullRect));
    EXPECT_EQ (mode.hiddenSlider.getName(), "Waveform");
    const char* labels[] = { "---", "Half Rect", "Full Rect" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (mode.getButton (i).getButtonText(), labels[i]);

    scene.initializeAsNew();
    EXPECT_EQ ((int) scene.tree["b"], 0) << "written at once";
    EXPECT_TRUE (onlyLit (mode, PlsModeButton::fullRect)) << "lit when the update comes";
    ASSERT_TRUE (pumpUntil ([&] { return onlyLit (mode, PlsModeButton::none); }));
    EXPECT_TRUE (holds (scene.tree, newPulse));

    PropertyWriteCounter writes (scene.tree, "b");
    scene.undo().beginNewTransaction();
    mode.getButton (PlsModeButton::halfRect).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return (int) scene.tree["b"] == 1; }));
    mode.getButton (PlsModeButton::halfRect).triggerClick();
    pumpPending();
    EXPECT_EQ (writes.count, 1);
    EXPECT_TRUE (onlyLit (mode, PlsModeButton::halfRect));
    ASSERT_TRUE (scene.undo().undo());
    ASSERT_TRUE (pumpUntil ([&] { return onlyLit (mode, PlsModeButton::none); }));

    scene.tree.setProperty ("b", -1, nullptr);
    pumpPending();
    EXPECT_TRUE (onlyLit (mode, PlsModeButton::none)) << "-1 changes nothing";
    // Past the top from the top (the slider keeps 2, the property what it was given).
    scene.tree.setProperty ("b", 2, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return onlyLit (mode, PlsModeButton::fullRect); }));
    scene.tree.setProperty ("b", 5, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return onlyLit (mode, -1); })) << "no button for 5";
}

// Three buttons of a third of the width less 2 each, from x = 2; 8 pixels give thirds of 1
// and buttons of no width.
TEST (PulsePanel, SelectorButtonsTakeThirdsAndATinySelectorGivesEmptyButtons)
{
    PlsModeButton mode;
    struct Case
    {
        int width, height;
        R first, last;
    };
    for (const auto& c : { Case { 166, 20, { 2, 1, 52, 18 }, { 110, 1, 52, 18 } }, Case { 8, 20, { 2, 1, 0, 18 }, { 4, 1, 0, 18 } },
                           Case { 0, 0, { 2, 1, 0, 0 }, { 2, 1, 0, 0 } } })
    {
        mode.setSize (c.width, c.height);
        EXPECT_EQ (mode.getButton (0).getBounds(), c.first) << c.width;
        EXPECT_EQ (mode.getButton (2).getBounds(), c.last) << c.width;
    }
}

//==============================================================================
// The readouts show what the engine publishes, checked every 50 ms from the start for the
// panel's life; with the power off the text is hidden but follows on, and shows the current
// value when the power returns.
TEST (ShifterPanels, ReadoutsShowThePublishedShiftAndFollowItWhileOff)
{
    EffectPanelScene<Pitch> pitch (pitchId);
    EffectPanelScene<Freq> freq (freqId);
    ASSERT_TRUE (pitch.started() && freq.started());
    auto& md = *pitch.editor.masterData;
    auto& fmd = *freq.editor.masterData;
    EXPECT_EQ (pitch.panel->readoutText(), "0.00 st");
    EXPECT_EQ (freq.panel->readoutText(), "0.0 Hz");
    EXPECT_FALSE (pitch.panel->captionPath.getPath().isEmpty());

    struct Case
    {
        FX_ShifterPanelBase& panel;
        MasterData& md;
        int id;
        float value;
        const char* text;
    };
    for (const auto& c : { Case { *pitch.panel, md, pitchId, 7.0f, "+7.00 st" }, Case { *pitch.panel, md, pitchId, -12.0f, "-12.00 st" },
                           Case { *pitch.panel, md, pitchId, 0.3f, "+0.30 st" }, Case { *pitch.panel, md, pitchId, 0.0f, "0.00 st" },
                           Case { *freq.panel, fmd, freqId, 250.04f, "+250.0 Hz" }, Case { *freq.panel, fmd, freqId, -0.04f, "-0.0 Hz" } })
    {
        const auto glyphs = c.panel.captionPath.getPath();
        c.md.fxDispSigMap.set (c.id * 100 + 50, c.value);
        ASSERT_TRUE (pumpUntil ([&] { return c.panel.readoutText() == c.text; })) << c.text;
        EXPECT_EQ (c.panel.captionPath.getTitle(), c.text);
        EXPECT_NE (c.panel.captionPath.getPath(), glyphs) << c.text;
        EXPECT_TRUE (c.panel.getReadoutArea().contains (c.panel.captionPath.getPath().getBounds())) << c.text;
    }

    auto& p = *pitch.panel;
    p.titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (p.captionPath.isVisible());
    for (int k = 0; k < p.getNumKnobs(); ++k)
        EXPECT_FALSE (p.getKnob (k).isEnabled());
    md.fxDispSigMap.set (pitchId * 100 + 50, -3.5f);
    ASSERT_TRUE (pumpUntil ([&] { return p.readoutText() == "-3.50 st"; })) << "it follows while off";
    EXPECT_FALSE (p.captionPath.isVisible());
    p.titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (p.captionPath.isVisible());
    EXPECT_EQ (p.captionPath.getTitle(), "-3.50 st");
    EXPECT_TRUE (p.isReadoutPolling());
}

// A value within float rounding of the shown one does not redraw the readout.
TEST (ShifterPanels, AValueWithinFloatRoundingKeepsTheReadout)
{
    EffectPanelScene<Freq> scene (freqId);
    ASSERT_TRUE (scene.started());
    auto& md = *scene.editor.masterData;
    auto& panel = *scene.panel;
    md.fxDispSigMap.set (freqId * 100 + 50, 100.0f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.readoutText() == "+100.0 Hz"; }));
    panel.captionPath.setTitle ("marked");
    md.fxDispSigMap.set (freqId * 100 + 50, std::nextafter (100.0f, 200.0f));
    pumpPastDelay (3 * FX_ShifterPanelBase::readoutMs);
    EXPECT_EQ (panel.captionPath.getTitle(), "marked");
    md.fxDispSigMap.set (freqId * 100 + 50, 100.06f);
    ASSERT_TRUE (pumpUntil ([&] { return panel.captionPath.getTitle() == "+100.1 Hz"; }));
}

//==============================================================================
// The power rule of each panel: what hides, what greys; the tremolo's selector stays shown.
TEST (ModPitchPanelPower, StoredOffShowsEachPanelsOffStateAfterTheStartAndTheToggleRestoresIt)
{
    SixPanels six ([] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    ASSERT_TRUE (six.started());
    auto& [tremolo, wow, pulse, ring, pitch, freq] = six;

    const auto knobsEnabled = [] (FX_EffectPanelBase& p, bool on)
    {
        for (int k = 0; k < p.getNumKnobs(); ++k)
            if (p.getKnob (k).isEnabled() != on || ! p.getKnob (k).isVisible())
                return false;
        return true;
    };
    auto& t = *tremolo.panel;
    auto& pu = *pulse.panel;
    struct Case
    {
        const char* what;
        FX_EffectPanelBase& panel;
        std::function<bool (bool)> isPowered; // the panel's own members follow the power
    };
    const Case cases[] = {
        { "tremolo", t,
          [&] (bool on)
          {
              return t.display.isEnabled() == on && t.display.isVisible() && t.getToggle (Tremolo::syncToggle).isEnabled() == on
                     && t.wave.isEnabled() == on && t.wave.isVisible() && t.captionPath.isVisible() == on;
          } },
        { "pulse", pu,
          [&] (bool on)
          {
              return pu.mode.isVisible() == on && pu.getBox (Pulse::hpBox).isEnabled() == on
                     && pu.getBox (Pulse::lpBox).isEnabled() == on && pu.captionPath.isVisible() == on;
          } },
        { "ring", *ring.panel, [&] (bool on) { return ring.panel->captionPath.isVisible() == on; } },
        { "freq", *freq.panel, [&] (bool on) { return freq.panel->captionPath.isVisible() == on; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (c.isPowered (false));
        EXPECT_TRUE (knobsEnabled (c.panel, false));
        c.panel.titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
        EXPECT_TRUE (c.isPowered (true));
        EXPECT_TRUE (knobsEnabled (c.panel, true));
    }

    // The tremolo display's visibility follows the panel's own.
    t.setVisible (false);
    EXPECT_FALSE (t.display.isVisible());
    t.setVisible (true);
    EXPECT_TRUE (t.display.isVisible());
}

//==============================================================================
// The layouts at the panels' design sizes (182 high, the title strip 24 wide): the tremolo's
// selector row holds the sync toggle (0.3 of the width) and the wave plate; the wow and shifter
// panels have no selector row; the ring is one column of thirds.
TEST (ModPitchPanelLayout, ControlsWhereTheirGridsPutThem)
{
    SixPanels six;
    auto& t = *six.tremolo.panel;
    auto& w = *six.wow.panel;
    auto& pu = *six.pulse.panel;
    auto& r = *six.ring.panel;
    auto& p = *six.pitch.panel;
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    const Case cases[] = {
        { "tremolo Rate", &t.getKnob (Tremolo::rateKnob), { 28, 72, 56, 52 } },
        { "tremolo Shape", &t.getKnob (Tremolo::shapeKnob), { 144, 72, 52, 52 } },
        { "tremolo StartPos", &t.getKnob (Tremolo::startPosKnob), { 28, 126, 56, 52 } },
        { "tremolo Gain", &t.getKnob (Tremolo::gainKnob), { 144, 126, 52, 52 } },
        { "tremolo sync", &t.getToggle (Tremolo::syncToggle), { 28, 45, 50, 22 } },
        { "tremolo wave", &t.wave, { 80, 47, 115, 18 } },
        { "tremolo display", &t.display, { 32, 6, 160, 36 } },
        { "tremolo ramp up", &t.wave.getWaveButton (TpWaveBtn::rampUp), { 85, 1, 28, 16 } },
        { "wow Wow Spd", &w.getKnob (Wow::wowSpeedKnob), { 28, 72, 56, 52 } },
        { "wow Wow Dep", &w.getKnob (Wow::wowDepthKnob), { 86, 72, 56, 52 } },
        { "wow Fltr Spd", &w.getKnob (Wow::flutterSpeedKnob), { 28, 126, 56, 52 } },
        { "wow Fltr Dep", &w.getKnob (Wow::flutterDepthKnob), { 86, 126, 56, 52 } },
        { "wow display", &w.display, { 29, 5, 114, 61 } },
        { "pulse PW", &pu.getKnob (Pulse::pwKnob), { 28, 72, 56, 52 } },
        { "pulse Amp", &pu.getKnob (Pulse::ampKnob), { 144, 72, 52, 52 } },
        { "pulse Gain", &pu.getKnob (Pulse::gainKnob), { 28, 126, 56, 52 } },
        { "pulse Mix", &pu.getKnob (Pulse::mixKnob), { 86, 126, 56, 52 } },
        { "pulse selector", &pu.mode, { 29, 46, 166, 20 } },
        { "pulse LP box", &pu.getBox (Pulse::lpBox), { 119, 21, 65, 17 } },
        { "ring Freq", &r.getKnob (Ring::freqKnob), { 28, 6, 56, 55 } },
        { "ring LR Ofst", &r.getKnob (Ring::lrOffsetKnob), { 28, 63, 56, 55 } },
        { "ring Mix", &r.getKnob (Ring::mixKnob), { 28, 120, 56, 55 } },
        { "pitch Tune", &p.getKnob (Pitch::tuneKnob), { 28, 72, 56, 52 } },
        { "pitch Fine", &p.getKnob (Pitch::fineKnob), { 86, 72, 56, 52 } },
        { "pitch Grain", &p.getKnob (Pitch::grainKnob), { 28, 126, 56, 52 } },
        { "pitch Mix", &p.getKnob (Pitch::mixKnob), { 86, 126, 56, 52 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.bounds) << c.what;
    EXPECT_EQ (p.getReadoutArea(), juce::Rectangle<float> (29, 5, 114, 61));
    EXPECT_TRUE (r.panelPath.getPath().isEmpty()) << "the ring has no plate";
    EXPECT_EQ (w.panelPath.getPath().getBounds(), juce::Rectangle<float> (28, 4, 116, 63));
    // The tremolo's plate: the top box and the wave selector's plate, not under the toggle.
    const auto& plate = t.panelPath.getPath();
    EXPECT_TRUE (plate.contains (100, 20) && plate.contains (100, 56));
    EXPECT_FALSE (plate.contains (50, 56));

    // Folded, nothing of the panel's own moves (the shifters rebuild their readout only);
    // squeezed, nothing becomes negative.
    for (FX_EffectPanelBase* panel : { (FX_EffectPanelBase*) &t, (FX_EffectPanelBase*) &w, (FX_EffectPanelBase*) &pu,
                                       (FX_EffectPanelBase*) &r, (FX_EffectPanelBase*) &p })
        expectFoldedStillAndSqueezedNonNegative (*panel);
}

//==============================================================================
// At 1x and 1.5x, powered: the plates on the body, the tremolo's lit sine and its curves, the
// wow curve, the pulse's lit "---" and the boxes' captions, the shifters' readouts, every knob.
// Off: the tremolo's selector draws no icon (its plate stays), the pulse selector is gone,
// the readout hidden.
TEST (ModPitchPanelDrawing, PlatesSelectorsDisplaysAndReadoutsAtBothScalesOnAndOff)
{
    ScopedEditorLookAndFeel laf;
    for (const bool powered : { true, false })
    {
        SixPanels six ([&] (juce::ValueTree t) { t.setProperty ("a", powered ? 1 : 0, nullptr); });
        ASSERT_TRUE (six.started());
        auto& [tremolo, wow, pulse, ring, pitch, freq] = six;
        pitch.editor.masterData->fxDispSigMap.set (pitchId * 100 + 50, -12.0f);
        ASSERT_TRUE (pumpUntil ([&] { return pitch.panel->readoutText() == "-12.00 st"; }));
        auto& md = *tremolo.editor.masterData;
        auto& t = *tremolo.panel;
        for (const float s : { 1.0f, secondScale })
        {
            SCOPED_TRACE (juce::String (powered ? "on" : "off") + " at " + juce::String (s));
            publishAndDraw (t.display, md, { 0, 0.5f, 0.0f, 0.3f, 0.8f }, s);
            const auto image = renderComponent (t, s);
            // The top box's plate around the display, the body between it and the selector row.
            EXPECT_TRUE (designRegionIs (image, s, { 31.0f, 4.0f, 162.0f, 2.0f }, plateColour));
            EXPECT_TRUE (designRegionIs (image, s, { 30.0f, 44.0f, 164.0f, 1.0f }, bodyColour));
            const auto displayPixels = coveredPixels (t.display.getBounds().toFloat(), s);
            const auto sine = (t.wave.getWaveButton (TpWaveBtn::sine).getBounds() + t.wave.getPosition()).toFloat().reduced (3, 2);
            if (powered)
            {
                // Over the plate the smoothed edges mix with it: the light curve's cores, the grey's.
                EXPECT_GT (countNear (image, displayPixels, Display::curveColour, 0x30), 80 * s);
                EXPECT_GT (countNear (image, displayPixels, Display::offsetCurveColour, 8), 30 * s);
                EXPECT_GT (countNear (image, coveredPixels (sine, s), onColour), sine.getWidth() * sine.getHeight() * s * s / 2);
            }
            else
            {
                EXPECT_TRUE (designRegionIs (image, s, t.display.getBounds().toFloat(), plateColour));
                EXPECT_TRUE (designRegionIs (image, s, t.wave.getBounds().toFloat().reduced (1.0f), plateColour));
            }

            const auto wowImage = renderComponent (*wow.panel, s);
            const auto wowDisplay = coveredPixels (wow.panel->display.getBounds().toFloat(), s);
            EXPECT_EQ (countNear (wowImage, wowDisplay, wowCurveColour, 3) > (int) (40 * s), powered);

            auto& pu = *pulse.panel;
            const auto pulseImage = renderComponent (pu, s);
            const auto none = (pu.mode.getButton (PlsModeButton::none).getBounds() + pu.mode.getPosition()).toFloat().reduced (2);
            const auto captions = coveredPixels ({ 33.0f, 6.0f, 160.0f, 9.0f }, s);
            EXPECT_EQ (countNear (pulseImage, coveredPixels (none, s), onColour) > none.getWidth() * none.getHeight() * s * s / 2,
                       powered);
            EXPECT_EQ (countPixelsUnlike (pulseImage, captions, plateColour, 40) > 20 * s * s, powered);

            const auto pitchImage = renderComponent (*pitch.panel, s);
            const auto readout = coveredPixels (pitch.panel->getReadoutArea(), s);
            EXPECT_EQ (countNear (pitchImage, readout, captionColour, 8) > (int) (60 * s * s), powered);
            renderComponent (*freq.panel, s);

            const auto ringImage = renderComponent (*ring.panel, s);
            for (FX_EffectPanelBase* p : { (FX_EffectPanelBase*) &t, (FX_EffectPanelBase*) ring.panel.get(),
                                           (FX_EffectPanelBase*) pitch.panel.get() })
            {
                const auto& img = p == &t ? image : p == ring.panel.get() ? ringImage : pitchImage;
                for (int k = 0; k < p->getNumKnobs(); ++k)
                {
                    const auto knob = p->getKnob (k).getBounds().toFloat().reduced (12, 12).withHeight (20);
                    EXPECT_GT (countPixelsUnlike (img, coveredPixels (knob, s), bodyColour, 8), 100 * s * s) << k;
                }
            }
        }
    }
}
