// The flanger, barber-pole flanger, phaser and dual comb panels offscreen, on the effect panel
// frame: the texts their controls show (the Rate texts by the sync toggle, the comb delays by
// their "Long" toggles), what binding stores, the selector row of the sync toggle and the wave
// selector or of the comb's three toggles, the phaser's stage selector, Initialize and its undo
// step, a unit added to a lane, the power, and the drawing at 1x and 1.5x. Through the bundle:
// tests/host/GuiSyncAndCombPanelHostTests.cpp.
#include "CapturePixels.h"
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"

#include "gui/panels/modpitch/FX_BbpFlangerPnl.h"
#include "gui/panels/modpitch/FX_DualCombPnl.h"
#include "gui/panels/modpitch/FX_FlangerPnl.h"
#include "gui/panels/modpitch/FX_PhaserPnl.h"

#include <functional>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Flanger = FX_FlangerPnl;
using Bbp = FX_BbpFlangerPnl;
using Phaser = FX_PhaserPnl;
using Comb = FX_DualCombPnl;

constexpr juce::uint32 bodyColour = 0xff4b4a4a, plateColour = 0xff171819, onColour = 0xffd0d0d0;

// The properties of a new unit, as binding a bare tree and "Initialize" leave them (the
// flangers' single-precision defaults as stored).
const std::vector<Expected> newFlanger { { "a", 1 },          { "b", 0 },   { "c0", (double) 0.2f }, { "d0", 0.5 },
                                         { "e0", (double) 0.9f }, { "f0", (double) 0.8f }, { "g0", 0.0 }, { "h0", 1.0 },
                                         { "i", 0.0 },        { "j", (double) 0.9f },   { "k", 0 } };
const std::vector<Expected> newBbp { { "a", 1 },   { "b", 0 },   { "c0", 0.25 }, { "d0", 0.5 }, { "e0", (double) 0.85f },
                                     { "f0", 0.0 }, { "g0", 0.5 }, { "h0", 0.5 },  { "i", 0.0 },  { "j", (double) 0.9f },
                                     { "k", 0 } };
const std::vector<Expected> newPhaser { { "a", 1 },   { "b", 0 },   { "c0", 0.4 }, { "d0", 0.481 }, { "e0", 0.5 },
                                        { "f0", 0.4 }, { "g0", 0.1 }, { "h0", 1.0 }, { "i", 0 },      { "j", 0 } };
const std::vector<Expected> newComb { { "a", 1 },   { "b", 0 },   { "c", 0 },    { "d", 0 },   { "e0", 0.3 }, { "f0", 0.3 },
                                      { "g0", 0.5 }, { "h0", 0.5 }, { "i0", 0.5 }, { "j0", 0.5 }, { "k", 0.0 },  { "l", 0.8 } };

// One panel of each kind bound to its own tree, as a base with what the tests visit.
struct FourPanels
{
    explicit FourPanels (const std::function<void (juce::ValueTree)>& prepare = {})
        : flanger (18100, prepare), bbp (19100, prepare), phaser (20100, prepare), comb (21100, prepare)
    {
    }

    bool started() { return flanger.started() && bbp.started() && phaser.started() && comb.started(); }

    struct Member
    {
        const char* name;
        FX_EffectPanelBase& panel;
        juce::ValueTree tree;
        juce::UndoManager& undo;
        const std::vector<Expected>& expected;
        const char* knobLetters;
        // The selectors the power hides (none on the dual comb) and the toggles it greys.
        std::vector<juce::Component*> hidden;
        int toggles, boxes;
    };
    std::vector<Member> all()
    {
        auto& p = *phaser.panel;
        return { { "flanger", *flanger.panel, flanger.tree, flanger.undo(), newFlanger, "cdefgh", { &flanger.panel->wave }, 1, 2 },
                 { "barber-pole flanger", *bbp.panel, bbp.tree, bbp.undo(), newBbp, "cdefgh", { &bbp.panel->wave }, 1, 2 },
                 { "phaser", p, phaser.tree, phaser.undo(), newPhaser, "cdefgh", { &p.wave, &p.stages }, 1, 0 },
                 { "dual comb", *comb.panel, comb.tree, comb.undo(), newComb, "efghij", {}, 3, 2 } };
    }

    EffectPanelScene<Flanger> flanger;
    EffectPanelScene<Bbp> bbp;
    EffectPanelScene<Phaser> phaser;
    EffectPanelScene<Comb> comb;
};

} // namespace

//==============================================================================
// The figures of each text; a Rate text reads its sync toggle and a comb's delay text its
// "Long" toggle whenever it is made, so the second half of the table is made with all the
// toggles on.
TEST (SyncAndCombPanelTexts, EachControlShowsItsFiguresByItsToggle)
{
    FourPanels p;
    auto& f = *p.flanger.panel;
    auto& b = *p.bbp.panel;
    auto& ph = *p.phaser.panel;
    auto& c = *p.comb.panel;
    struct Case
    {
        const char* what;
        juce::Slider& control;
        double value;
        const char* text;
    };
    const auto fk = [&] (int k) -> juce::Slider& { return f.getKnob (k).knob; };
    const auto bk = [&] (int k) -> juce::Slider& { return b.getKnob (k).knob; };
    const auto pk = [&] (int k) -> juce::Slider& { return ph.getKnob (k).knob; };
    const auto ck = [&] (int k) -> juce::Slider& { return c.getKnob (k).knob; };
    const Case free[] = {
        { "flanger Rate 0", fk (Flanger::rateKnob), 0.0, "0.05 Hz" },
        { "flanger Rate 0.2", fk (Flanger::rateKnob), 0.2f, "0.12 Hz" },
        { "flanger Rate 1", fk (Flanger::rateKnob), 1.0, "10.00 Hz" },
        { "flanger Delay 0", fk (Flanger::delayKnob), 0.0, "2 ms" },
        { "flanger Delay 0.25", fk (Flanger::delayKnob), 0.25, "3 ms" },
        { "flanger Delay 0.5", fk (Flanger::delayKnob), 0.5, "5.2 ms" },
        { "flanger Delay 0.75", fk (Flanger::delayKnob), 0.75, "10 ms" },
        { "flanger FB 0", fk (Flanger::fbKnob), 0.0, "-100 %" },
        { "flanger FB 0.5", fk (Flanger::fbKnob), 0.5, "0 %" },
        { "flanger FB just above 0.5", fk (Flanger::fbKnob), 0.501, "+0 %" },
        { "flanger FB 0.8", fk (Flanger::fbKnob), 0.8f, "+60 %" },
        { "flanger FB 1", fk (Flanger::fbKnob), 1.0, "+100 %" },
        { "flanger Depth 0.9", fk (Flanger::depthKnob), 0.9f, "90 %" },
        { "flanger HP 0", f.getBox (Flanger::hpBox), 0.0, "20.0Hz" },
        { "flanger LP 0.9", f.getBox (Flanger::lpBox), 0.9f, "14495.6Hz" },
        { "flanger LP 1", f.getBox (Flanger::lpBox), 1.0, "20000.0Hz" },
        { "barber-pole Rate 0.25", bk (Bbp::rateKnob), 0.25, "0.16 Hz" },
        { "barber-pole FB 0.85", bk (Bbp::fbKnob), 0.85f, "+70 %" },
        { "barber-pole Gain 0", bk (Bbp::gainKnob), 0.0, "-12.0 dB" },
        { "barber-pole Gain 0.5", bk (Bbp::gainKnob), 0.5, "0.0 dB" },
        { "barber-pole Gain 1", bk (Bbp::gainKnob), 1.0, "+12.0 dB" },
        { "phaser Rate 0", pk (Phaser::rateKnob), 0.0, "0.05 Hz" },
        { "phaser Rate 0.4", pk (Phaser::rateKnob), 0.4, "1.22 Hz" },
        { "phaser Rate 1", pk (Phaser::rateKnob), 1.0, "40.00 Hz" },
        { "phaser Center 0", pk (Phaser::centerKnob), 0.0, "100 Hz" },
        { "phaser Center 0.481", pk (Phaser::centerKnob), 0.481, "1 kHz" },
        { "phaser Center 0.5", pk (Phaser::centerKnob), 0.5, "1.09 kHz" },
        { "phaser Center 0.75", pk (Phaser::centerKnob), 0.75, "3.62 kHz" },
        { "phaser Center 1", pk (Phaser::centerKnob), 1.0, "12 kHz" },
        { "phaser Depth 0.125", pk (Phaser::depthKnob), 0.125, "12 %" },
        { "phaser Depth 0.375", pk (Phaser::depthKnob), 0.375, "38 %" },
        { "phaser FB 0.4", pk (Phaser::fbKnob), 0.4, "40 %" },
        { "comb Delay1 0 short", ck (Comb::delay1Knob), 0.0, "1 ms" },
        { "comb Delay1 0.3 short", ck (Comb::delay1Knob), 0.3, "3.6 ms" },
        { "comb Delay1 0.5 short", ck (Comb::delay1Knob), 0.5, "7.22 ms" },
        { "comb Delay1 1 short", ck (Comb::delay1Knob), 1.0, "35 ms" },
        // the curve in double precision (in single precision 9 ms)
        { "comb Delay1 0.56695 short", ck (Comb::delay1Knob), 0.56695, "8.99 ms" },
        { "comb Delay2 0.5 short", ck (Comb::delay2Knob), 0.5, "7.22 ms" },
        { "comb Tone 0", ck (Comb::toneKnob), 0.0, "-100" },
        { "comb Tone 0.5", ck (Comb::toneKnob), 0.5, "0" },
        { "comb Tone 1", ck (Comb::toneKnob), 1.0, "+100" },
        { "comb Gain 1", ck (Comb::gainKnob), 1.0, "+12.0 dB" },
        { "comb HP 1", c.getBox (Comb::hpBox), 1.0, "1000.0Hz" },
        { "comb LP 0.8", c.getBox (Comb::lpBox), 0.8, "10506.1Hz" },
    };
    const Case toggled[] = {
        { "flanger Rate synced 0", fk (Flanger::rateKnob), 0.0, "64" },
        { "flanger Rate synced 0.2", fk (Flanger::rateKnob), 0.2f, "6" },
        { "flanger Rate synced 0.5", fk (Flanger::rateKnob), 0.5, "1/2" },
        { "flanger Rate synced 1", fk (Flanger::rateKnob), 1.0, "1/64" },
        { "flanger Rate synced a hair above 1", fk (Flanger::rateKnob), 1.02, "1/64" },
        { "barber-pole Rate synced 0.25", bk (Bbp::rateKnob), 0.25, "4" },
        { "phaser Rate synced 0.4", pk (Phaser::rateKnob), 0.4, "1" },
        { "phaser Rate synced 0.5", pk (Phaser::rateKnob), 0.5, "1/2" },
        { "comb Delay1 0 long", ck (Comb::delay1Knob), 0.0, "1 ms" },
        { "comb Delay1 0.3 long", ck (Comb::delay1Knob), 0.3, "23.94 ms" },
        { "comb Delay1 0.5 long", ck (Comb::delay1Knob), 0.5, "55.69 ms" },
        { "comb Delay1 1 long", ck (Comb::delay1Knob), 1.0, "300 ms" },
        { "comb Delay1 0.22546 long", ck (Comb::delay1Knob), 0.22546, "16.2 ms" }, // single: 16.19 ms
        { "comb Delay2 0.3 long", ck (Comb::delay2Knob), 0.3, "23.94 ms" },
    };
    for (const auto& k : free)
        EXPECT_EQ (k.control.getTextFromValue (k.value), k.text) << k.what;

    store (p.flanger.tree, { { "k", 1 } });
    store (p.bbp.tree, { { "k", 1 } });
    store (p.phaser.tree, { { "j", 1 } });
    store (p.comb.tree, { { "b", 1 }, { "c", 1 } });
    for (const auto& k : toggled)
        EXPECT_EQ (k.control.getTextFromValue (k.value), k.text) << k.what;

    // Each comb reads its own toggle; any stored value reads as a range.
    store (p.comb.tree, { { "b", 0 }, { "c", 0.3 } });
    EXPECT_EQ (ck (Comb::delay1Knob).getTextFromValue (1.0), "35 ms");
    EXPECT_EQ (ck (Comb::delay2Knob).getTextFromValue (1.0), "300 ms");

    // Tooltips as the units have them; the bipolar knobs are drawn from the centre.
    EXPECT_EQ (fk (Flanger::rateKnob).getTooltip(), "Sets the modulation speed.");
    EXPECT_EQ (bk (Bbp::gainKnob).getTooltip(), "Sets the output gain level.");
    EXPECT_EQ (pk (Phaser::centerKnob).getTooltip(), "Sets the center frequency.");
    EXPECT_EQ (ck (Comb::delay2Knob).getTooltip(), "Sets the delay time of the second comb filter.");
    EXPECT_EQ (ck (Comb::toneKnob).getTooltip(), "Controls the tone of the feedback signal.");
    EXPECT_EQ (ck (Comb::gainKnob).getTooltip(), "Sets the output gain.");
    EXPECT_EQ (f.getToggle (Flanger::syncToggle).getTooltip(), "BPM synced speed");
    EXPECT_EQ (c.getToggle (Comb::xfbToggle).getTooltip(), "Enables cross feedback.");
    EXPECT_EQ (c.getToggle (Comb::long1Toggle).getTooltip(), "");
    EXPECT_EQ (f.getBox (Flanger::lpBox).getTooltip(), "Sets the cutoff frequency of the lowpass filter.");
    const std::pair<juce::Slider*, bool> centred[] = { { &fk (Flanger::fbKnob), true },    { &fk (Flanger::rateKnob), false },
                                                       { &bk (Bbp::fbKnob), true },        { &bk (Bbp::gainKnob), true },
                                                       { &bk (Bbp::stereoKnob), false },   { &pk (Phaser::fbKnob), false },
                                                       { &ck (Comb::toneKnob), true },     { &ck (Comb::gainKnob), true },
                                                       { &ck (Comb::fbKnob), false } };
    for (const auto& [knob, bipolar] : centred)
        EXPECT_EQ (knob->getProperties().contains ("cent"), bipolar) << knob->getName();
}

//==============================================================================
// Binding a bare tree stores a new unit's settings outside the history; stored values stay, a
// stored stage beyond the selector's range is stored as its last stage and lit as "12".
TEST (SyncAndCombPanelTree, BindingStoresTheDefaultsKeepsWhatIsStoredAndClampsTheStage)
{
    FourPanels bare;
    for (const auto& m : bare.all())
    {
        SCOPED_TRACE (m.name);
        EXPECT_TRUE (holds (m.tree, m.expected));
        EXPECT_FALSE (m.undo.canUndo());
        EXPECT_FALSE (m.tree.hasProperty (juce::String::charToString (m.knobLetters[0]) + "1"));
        EXPECT_EQ (m.panel.getNumKnobs(), 6);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ (m.panel.getKnob (k).dispKey, m.tree.getType().toString().substring (1).getIntValue() * 100 + k);
    }
    EXPECT_TRUE (onlyLit (bare.phaser.panel->stages, 0));
    EXPECT_TRUE (onlyLit (bare.flanger.panel->wave, SinTriBtn::sine));

    const std::vector<Expected> stored { { "a", 0 }, { "b", 1 }, { "c", 1 }, { "c0", 0.3 }, { "d", 1 }, { "j", 1 }, { "k", 1 } };
    FourPanels kept ([&] (juce::ValueTree t) { store (t, stored); });
    for (const auto& m : kept.all())
    {
        SCOPED_TRACE (m.name);
        EXPECT_TRUE (holds (m.tree, stored));
        EXPECT_FALSE (m.undo.canUndo());
    }
    EXPECT_TRUE (onlyLit (kept.bbp.panel->wave, SinTriBtn::triangle));
    EXPECT_TRUE (kept.flanger.panel->isSynced());
    EXPECT_TRUE (kept.phaser.panel->isSynced());
    EXPECT_TRUE (kept.comb.panel->isLong (Comb::long2Toggle));

    for (const auto& [value, bound] : { std::pair { 7.0, 4 }, std::pair { -2.0, 0 }, std::pair { 2.6, 3 } })
    {
        EffectPanelScene<Phaser> scene (20100, [v = value] (juce::ValueTree t) { t.setProperty ("i", v, nullptr); });
        SCOPED_TRACE (value);
        EXPECT_EQ ((double) scene.tree["i"], (double) bound);
        EXPECT_FALSE (scene.undo().canUndo());
        EXPECT_TRUE (onlyLit (scene.panel->stages, bound));
    }
}

//==============================================================================
// Clicking "10" writes "i" = 3 once and a second click nothing; an Undo relights "4" after the
// 90 ms follow delay without a write; two changes within that delay give one follow step, to
// the last.
TEST (SyncAndCombPanelStages, AClickWritesOnceUndoRelightsLaterAndTwoChangesFollowOnce)
{
    EffectPanelScene<Phaser> scene (20100);
    ASSERT_TRUE (scene.started());
    auto& stages = scene.panel->stages;
    EXPECT_EQ (stages.getButton (3).getButtonText(), "10");
    PropertyWriteCounter writes (scene.tree, "i");

    scene.undo().beginNewTransaction();
    stages.getButton (3).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return writes.count > 0; }, 2000));
    EXPECT_EQ ((int) scene.tree["i"], 3);
    EXPECT_TRUE (onlyLit (stages, 3));
    scene.undo().beginNewTransaction();
    stages.getButton (3).triggerClick();
    pumpPending();
    ASSERT_TRUE (followed (stages));
    EXPECT_EQ (writes.count, 1);
    EXPECT_TRUE (onlyLit (stages, 3));

    // An undo is followed on the selector's timer, not at once (how late is not timed: the
    // framework's timer thread fires a timer early by as long as the busy machine held it).
    ASSERT_TRUE (scene.undo().undo());
    EXPECT_FALSE (scene.undo().canUndo()); // the second click made no step
    EXPECT_EQ ((int) scene.tree["i"], 0);
    ASSERT_TRUE (pumpUntil ([&] { return stages.isTimerRunning (FxModeSelector::followTimer) || onlyLit (stages, 0); }, 2000));
    EXPECT_TRUE (onlyLit (stages, 3)) << "lit before its timer ran";
    ASSERT_TRUE (pumpUntil ([&] { return onlyLit (stages, 0); }, 2000));
    ASSERT_TRUE (followed (stages));
    EXPECT_EQ (writes.count, 2) << "only the undo's own write";

    // "8" then "12" from elsewhere, the second before the first was followed: "8" is never lit.
    int eightTouched = 0;
    struct Touches : juce::Value::Listener
    {
        explicit Touches (int& n) : count (n) {}
        void valueChanged (juce::Value&) override { ++count; }
        int& count;
    } touches (eightTouched);
    auto eight = stages.getButton (2).getToggleStateValue();
    eight.addListener (&touches);
    scene.tree.setProperty ("i", 2, nullptr);
    pumpPending();
    EXPECT_TRUE (stages.isTimerRunning (FxModeSelector::followTimer));
    scene.tree.setProperty ("i", 4, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return onlyLit (stages, 4); }, 2000));
    pumpPending();
    EXPECT_EQ (eightTouched, 0);
    EXPECT_EQ (stages.getCurrent(), 4);
    eight.removeListener (&touches);
}

// Five buttons of trunc (0.2 (width - 2)) side by side inside a 1-pixel frame, never negative.
TEST (SyncAndCombPanelStages, ButtonsOfAFifthInsideAFrame)
{
    PhaserStgBtn stages;
    struct Case
    {
        int width, height, buttonWidth;
    };
    for (const auto& c : { Case { 121, 34, 23 }, Case { 118, 22, 23 }, Case { 52, 10, 10 }, Case { 1, 1, 0 } })
    {
        stages.setSize (c.width, c.height);
        for (int i = 0; i < PhaserStgBtn::numStages; ++i)
            EXPECT_EQ (stages.getButton (i).getBounds(), R (1 + i * c.buttonWidth, 1, c.buttonWidth, juce::jmax (0, c.height - 2)))
                << c.width << " " << i;
    }
}

//==============================================================================
// After edits of every kind the panel menu's "Initialize" brings back a new unit's settings
// (sync off, the first wave and stage, the combs short, no cross feedback) and one Undo takes
// all of it back.
TEST (SyncAndCombPanelInitialize, RestoresTheDefaultsAndOneUndoTakesItBack)
{
    const std::vector<Expected> edited { { "a", 0 },      { "b", 1 },      { "c", 1 },      { "c0", 0.9 },  { "c1", 20103 },
                                         { "c2", 50.0 },  { "d", 1 },      { "e0", 0.05 },  { "e5", 10100 }, { "e6", -30.0 },
                                         { "f0", 0.3 },   { "i", 1 },      { "j", 1 },      { "k", 1 },      { "l", 0.2 } };
    FourPanels scenes ([&] (juce::ValueTree t) { store (t, edited); });
    ASSERT_TRUE (scenes.started());
    for (const auto& m : scenes.all())
    {
        SCOPED_TRACE (m.name);
        m.undo.beginNewTransaction();
        m.panel.panelMenuItemChosen (RackPanelBase::menuInitialize);
        EXPECT_TRUE (holds (m.tree, m.expected));
        EXPECT_TRUE (slotsClearOf (m.tree, m.knobLetters));
        EXPECT_TRUE (m.panel.getKnob (0).isEnabled());

        ASSERT_TRUE (m.undo.undo());
        m.panel.undoRedoTrigged();
        // Letters a panel does not bind (the flangers' "c" and "l") stay as they were.
        EXPECT_TRUE (holds (m.tree, edited));
        EXPECT_FALSE (m.undo.canUndo());
        EXPECT_FALSE (m.panel.getKnob (0).isEnabled());
    }
    auto& phaser = *scenes.phaser.panel;
    EXPECT_TRUE (pumpUntil ([&] { return onlyLit (phaser.stages, 1) && onlyLit (phaser.wave, SinTriBtn::triangle); }));
    EXPECT_TRUE (phaser.isSynced());
}

// On a flanger with sync on "Initialize" writes "k" = 0, one Undo brings sync back; with sync
// off it writes no "k". Switching a comb to "Long" keeps its stored delay and its text reads
// the long range.
TEST (SyncAndCombPanelInitialize, SyncOffAndTheLongRangeOnlyWhenItIsOn)
{
    for (const bool synced : { true, false })
    {
        EffectPanelScene<Flanger> scene (18100, [&] (juce::ValueTree t) { t.setProperty ("k", synced ? 1 : 0, nullptr); });
        SCOPED_TRACE (synced);
        PropertyWriteCounter writes (scene.tree, "k");
        scene.undo().beginNewTransaction();
        scene.panel->panelMenuItemChosen (RackPanelBase::menuInitialize);
        EXPECT_EQ ((int) scene.tree["k"], 0);
        EXPECT_FALSE (scene.panel->isSynced());
        EXPECT_EQ (writes.count, synced ? 1 : 0);
        if (synced)
        {
            ASSERT_TRUE (scene.undo().undo());
            EXPECT_EQ ((int) scene.tree["k"], 1);
            EXPECT_TRUE (scene.panel->isSynced());
            EXPECT_EQ (scene.panel->knobText (Flanger::rateKnob), "6");
        }
    }

    EffectPanelScene<Comb> comb (21100);
    auto& panel = *comb.panel;
    EXPECT_EQ (panel.knobText (Comb::delay1Knob), "3.6 ms");
    comb.undo().beginNewTransaction();
    panel.getToggle (Comb::long1Toggle).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return (int) comb.tree["b"] == 1; }, 2000));
    EXPECT_EQ ((double) comb.tree["e0"], 0.3);
    EXPECT_EQ (panel.knobText (Comb::delay1Knob), "23.94 ms");
    EXPECT_EQ (panel.knobText (Comb::delay2Knob), "3.6 ms");
}

// A unit added to a lane gets its panel (types 18 to 21), 200 wide, with the panel's defaults
// and empty slots; the add's Undo steps take it out again.
TEST (SyncAndCombPanelInitialize, AUnitAddedToALaneHoldsThePanelsDefaultsAndUndoRemovesIt)
{
    LanesRig rig;
    auto& rack = rig.rack (0);
    struct Case
    {
        int type;
        const std::vector<Expected>& expected;
        const char* knobLetters;
        std::function<bool (juce::Component*)> isItsPanel;
    };
    const Case cases[] = {
        { 18, newFlanger, "cdefgh", [] (juce::Component* c) { return dynamic_cast<Flanger*> (c) != nullptr; } },
        { 19, newBbp, "cdefgh", [] (juce::Component* c) { return dynamic_cast<Bbp*> (c) != nullptr; } },
        { 20, newPhaser, "cdefgh", [] (juce::Component* c) { return dynamic_cast<Phaser*> (c) != nullptr; } },
        { 21, newComb, "efghij", [] (juce::Component* c) { return dynamic_cast<Comb*> (c) != nullptr; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        const int id = rack.addUnit (c.type, 0);
        ASSERT_EQ (id, c.type * 1000 + 100);
        ASSERT_TRUE (rig.orderBecomes (0, "FX:" + juce::String (id)));
        auto* panel = rack.findPanel (id);
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (c.isItsPanel (panel));
        EXPECT_EQ (panel->getWidth(), 200);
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

//==============================================================================
// Stored off, the start shows it with nothing clicked: the flangers' and the phaser's selectors
// and the captions ("STAGE" included) hidden, every toggle, box and knob shown but disabled;
// the power toggle brings it all back and the undo of that click takes it away again.
TEST (SyncAndCombPanelPower, StoredOffShowsOffAfterTheStartAndThePowerToggleRestoresIt)
{
    FourPanels scenes ([] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    ASSERT_TRUE (scenes.started());

    const auto isOff = [] (const FourPanels::Member& m, bool off) -> ::testing::AssertionResult
    {
        auto& p = m.panel;
        for (auto* selector : m.hidden)
            if (selector->isVisible() == off)
                return ::testing::AssertionFailure() << "a selector";
        if (p.captionPath.isVisible() == off)
            return ::testing::AssertionFailure() << "the captions";
        std::vector<juce::Component*> greyed;
        for (int k = 0; k < p.getNumKnobs(); ++k)
            greyed.push_back (&p.getKnob (k));
        for (int t = 0; t < m.toggles; ++t)
            greyed.push_back (&p.getToggle (t));
        for (int b = 0; b < m.boxes; ++b)
            greyed.push_back (&p.getBox (b));
        for (auto* c : greyed)
            if (c->isEnabled() == off || ! c->isVisible())
                return ::testing::AssertionFailure() << c->getName();
        return ::testing::AssertionSuccess();
    };
    for (const auto& m : scenes.all())
    {
        SCOPED_TRACE (m.name);
        EXPECT_TRUE (isOff (m, true));
        m.undo.beginNewTransaction();
        m.panel.titleBar.powerButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return (int) m.tree["a"] == 1; }));
        EXPECT_TRUE (isOff (m, false));
        ASSERT_TRUE (m.undo.undo());
        m.panel.undoRedoTrigged();
        EXPECT_TRUE (isOff (m, true));
    }
}

//==============================================================================
// The grid's worked example (body 180 x 200 right of the 24-wide strip): the sync toggle takes
// the selector row's left 83, the wave selector the plate beside it less its frame; the
// phaser's stage selector right of "STAGE"; the comb's toggles 56, 56 and the rest. The knobs
// (one or two a panel: their order) and boxes stand where the frame puts them.
TEST (SyncAndCombPanelLayout, SelectorRowsAndTheStageSelectorAtTheWorkedSize)
{
    FourPanels scenes;
    auto& f = *scenes.flanger.panel;
    auto& b = *scenes.bbp.panel;
    auto& p = *scenes.phaser.panel;
    auto& c = *scenes.comb.panel;
    for (auto* panel : { (juce::Component*) &f, (juce::Component*) &b, (juce::Component*) &p, (juce::Component*) &c })
        panel->setSize (204, 200);
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    const Case cases[] = {
        { "flanger sync", &f.getToggle (Flanger::syncToggle), { 28, 63, 83, 22 } },
        { "flanger wave", &f.wave, { 113, 64, 86, 20 } },
        { "flanger FB", &f.getKnob (Flanger::fbKnob), { 28, 144, 56, 52 } },
        { "flanger LP box", &f.getBox (Flanger::lpBox), { 122, 27, 65, 29 } },
        { "barber-pole sync", &b.getToggle (Bbp::syncToggle), { 28, 63, 83, 22 } },
        { "barber-pole wave", &b.wave, { 113, 64, 86, 20 } },
        { "barber-pole FB", &b.getKnob (Bbp::fbKnob), { 144, 90, 56, 52 } },
        { "barber-pole Stereo", &b.getKnob (Bbp::stereoKnob), { 28, 144, 56, 52 } },
        { "barber-pole LP box", &b.getBox (Bbp::lpBox), { 122, 27, 65, 29 } },
        { "phaser sync", &p.getToggle (Phaser::syncToggle), { 28, 63, 83, 22 } },
        { "phaser wave", &p.wave, { 113, 64, 86, 20 } },
        { "phaser Center", &p.getKnob (Phaser::centerKnob), { 86, 90, 56, 52 } },
        { "phaser Stereo", &p.getKnob (Phaser::stereoKnob), { 86, 144, 56, 52 } },
        // the band right of 0.21 of 162, rounded to (67, 5, 128, 56), less 7 left and 11 at both ends
        { "phaser stages", &p.stages, { 74, 16, 121, 34 } },
        { "comb Long 1", &c.getToggle (Comb::long1Toggle), { 28, 63, 56, 22 } },
        { "comb Long 2", &c.getToggle (Comb::long2Toggle), { 85, 63, 56, 22 } },
        { "comb xfb", &c.getToggle (Comb::xfbToggle), { 142, 63, 58, 22 } },
        { "comb Delay2", &c.getKnob (Comb::delay2Knob), { 86, 90, 56, 52 } },
        { "comb Tone", &c.getKnob (Comb::toneKnob), { 28, 144, 56, 52 } },
        { "comb LP box", &c.getBox (Comb::lpBox), { 122, 27, 65, 29 } },
    };
    for (const auto& k : cases)
        EXPECT_EQ (k.control->getBounds(), k.bounds) << k.what;
    EXPECT_EQ (p.stages.getButton (4).getBounds(), R (93, 1, 23, 32));
    EXPECT_EQ (f.wave.getWaveButton (SinTriBtn::triangle).getBounds(), R (43, 1, 42, 18));

    // The body plate: the top box and the wave selector's plate (not under the toggle); the
    // dual comb's only the top box.
    const auto plateHas = [] (FX_EffectPanelBase& panel, float x, float y) { return panel.panelPath.getPath().contains (x, y); };
    EXPECT_TRUE (plateHas (f, 100, 40));
    EXPECT_TRUE (plateHas (f, 150, 74));
    EXPECT_FALSE (plateHas (f, 60, 74));
    EXPECT_FALSE (plateHas (f, 111.5f, 74));
    EXPECT_EQ (f.panelPath.getPath().getBounds(), juce::Rectangle<float> (28, 4, 172, 81));
    EXPECT_TRUE (plateHas (c, 100, 40));
    EXPECT_FALSE (plateHas (c, 150, 74));

    // Narrow: below 83 of inner width the toggle takes the row and the plate gets nothing; the
    // comb's toggles take what is left in turn.
    for (auto* panel : { (juce::Component*) &f, (juce::Component*) &c })
        panel->setSize (24 + 8 + 80, 200);
    EXPECT_EQ (f.getToggle (Flanger::syncToggle).getBounds(), R (28, 63, 80, 22));
    EXPECT_EQ (f.wave.getWidth(), 0);
    EXPECT_EQ (c.getToggle (Comb::long2Toggle).getBounds(), R (85, 63, 23, 22));
    EXPECT_EQ (c.getToggle (Comb::xfbToggle).getWidth(), 0);

    // Folded, nothing of the panel's own moves; squeezed, nothing becomes negative.
    p.foldButton.setToggleState (true, juce::dontSendNotification);
    p.setSize (24, 200);
    EXPECT_EQ (p.stages.getBounds(), R (74, 16, 121, 34));
    p.foldButton.setToggleState (false, juce::dontSendNotification);
    for (auto* panel : { (juce::Component*) &f, (juce::Component*) &p, (juce::Component*) &c })
        for (const auto size : { juce::Point<int> (30, 20), juce::Point<int> (60, 90), juce::Point<int> (0, 0) })
        {
            panel->setSize (size.x, size.y);
            std::function<void (juce::Component&)> nonNegative = [&] (juce::Component& parent)
            {
                for (auto* child : parent.getChildren())
                {
                    EXPECT_GE (child->getWidth(), 0);
                    EXPECT_GE (child->getHeight(), 0);
                    nonNegative (*child);
                }
            };
            nonNegative (*panel);
        }
}

//==============================================================================
// At 1x and 1.5x (the panels 200 x 182: the work area x 28..196, the top box y 4..44, the
// selector row from 44, the wave selector's plate from x 112): the body plate
// and the body between its parts, the toggles' own backgrounds, the lit first wave and stage,
// the captions and knobs; with the power off the selectors and captions are gone and the
// toggles show their backgrounds only.
TEST (SyncAndCombPanelDrawing, RowsPlatesSelectorsAndCaptionsAtBothScalesWithThePowerOnAndOff)
{
    ScopedEditorLookAndFeel laf;
    FourPanels on;
    FourPanels off ([] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    ASSERT_TRUE (on.started() && off.started());

    for (const bool powered : { true, false })
    {
        auto& scenes = powered ? on : off;
        for (const auto& m : scenes.all())
        {
            auto& p = m.panel;
            const bool comb = m.toggles == 3;
            for (float s : { 1.0f, secondScale })
            {
                SCOPED_TRACE (juce::String (m.name) + " at " + juce::String (s) + (powered ? "" : " off"));
                const auto image = renderComponent (p, s);
                // The top box's plate at its foot; the body's pixel row between it and the row.
                EXPECT_TRUE (designRegionIs (image, s, { 30, 40, 164, 3 }, plateColour));
                EXPECT_TRUE (designRegionIs (image, s, { 30, 44, 164, 1 }, bodyColour));
                // The first toggle's own background left of its text or icon; the gap after it.
                EXPECT_TRUE (designRegionIs (image, s, { 30, 47, 8, 16 }, plateColour));
                const float gap = comb ? 84.0f : 111.0f;
                EXPECT_TRUE (designRegionIs (image, s, { gap, 47, 1, 16 }, bodyColour));
                // What the first toggle shows: its icon or text while on, nothing while off.
                const auto firstToggle = coveredPixels (p.getToggle (0).getBounds().toFloat().reduced (10, 3), s);
                if (powered)
                    EXPECT_GT (countPixelsUnlike (image, firstToggle, plateColour, 40), 10 * s * s);
                else
                    EXPECT_EQ (countPixelsUnlike (image, firstToggle, plateColour, 0), 0);

                if (comb)
                {
                    // No plate beside the toggles: the gap after the second one is body.
                    EXPECT_TRUE (designRegionIs (image, s, { 141, 47, 1, 16 }, bodyColour));
                }
                else
                {
                    // The wave selector's plate frames it; the first wave lit while on.
                    EXPECT_TRUE (designRegionIs (image, s, { 113, 45, 82, 1 }, plateColour));
                    auto& wave = dynamic_cast<FX_SyncLfoPanelBase&> (p).wave;
                    const auto first = (wave.getWaveButton (0).getBounds() + wave.getPosition()).toFloat().reduced (3, 2);
                    if (powered)
                        EXPECT_GT (countNear (image, coveredPixels (first, s), onColour), (int) (first.getWidth() * first.getHeight() * s * s / 2));
                    else
                        EXPECT_TRUE (designRegionIs (image, s, wave.getBounds().toFloat().reduced (1), plateColour));
                }

                // The captions ("HP" and "LP", or "STAGE") in the top box's upper part.
                const auto captions = coveredPixels ({ 33, 6, m.boxes > 0 ? 156.0f : 33.0f, 9 }, s);
                if (powered)
                    EXPECT_GT (countPixelsUnlike (image, captions, plateColour, 40), 20 * s * s);
                else if (m.boxes == 0)
                    EXPECT_TRUE (designRegionIs (image, s, { 30, 6, 164, 33 }, plateColour)) << "no caption, no stages";
                else
                    EXPECT_EQ (countPixelsUnlike (image, captions, plateColour, 0), 0);

                for (int k = 0; k < p.getNumKnobs(); ++k)
                {
                    const auto knob = p.getKnob (k).getBounds().toFloat().reduced (12, 12).withHeight (20);
                    EXPECT_GT (countPixelsUnlike (image, coveredPixels (knob, s), bodyColour, 8), 100 * s * s) << k;
                }
            }
        }
    }

    // The phaser's stage buttons: "4" lit, the others on the plate, at (74 + 23 i, 13) 23 x 22.
    auto& stages = on.phaser.panel->stages;
    EXPECT_EQ (stages.getBounds(), R (73, 12, 118, 24));
    for (float s : { 1.0f, secondScale })
    {
        const auto image = renderComponent (*on.phaser.panel, s);
        for (int i = 0; i < PhaserStgBtn::numStages; ++i)
        {
            const auto button = (stages.getButton (i).getBounds() + stages.getPosition()).toFloat();
            EXPECT_EQ (button, juce::Rectangle<float> (74.0f + 23.0f * (float) i, 13, 23, 22));
            const auto edge = coveredPixels (button.withWidth (4.0f).reduced (1, 2), s);
            EXPECT_TRUE (regionIs (image, edge, i == 0 ? onColour : plateColour)) << i << " at " << s;
            EXPECT_GT (countPixelsUnlike (image, coveredPixels (button.reduced (5, 5), s), i == 0 ? onColour : plateColour, 40), 5 * s * s)
                << "the label of " << i;
        }
    }
}
