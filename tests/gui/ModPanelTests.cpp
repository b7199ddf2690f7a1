// The chorus, tri-chorus and vibrato panels offscreen, on the effect panel frame: the texts
// their controls show, what binding stores, the display keys the rings read, Initialize and its
// undo step, a unit added to a lane, the power and the start step, the macro marks, the frame
// grid, and the drawing at 1x and 1.5x. Through the bundle: tests/host/GuiModPanelHostTests.cpp.
#include "CapturePixels.h"
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"
#include "UnitPanelChecks.h"

#include "gui/panels/modpitch/FX_ChorusPnl.h"
#include "gui/panels/modpitch/FX_TriChorusPnl.h"
#include "gui/panels/modpitch/FX_VibratoPnl.h"

#include <functional>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Chorus = FX_ChorusPnl;
using Tri = FX_TriChorusPnl;
using Vibrato = FX_VibratoPnl;

constexpr juce::uint32 bodyColour = 0xff4b4a4a, plateColour = 0xff171819, waveOnColour = 0xffd0d0d0;

// The properties of a new unit, as binding a bare tree and "Initialize" leave them.
const std::vector<Expected> newChorus { { "a", 1 },   { "b", 0 },   { "c0", 0.7 }, { "d0", 0.2 }, { "e0", 0.4 },
                                        { "f0", 0.0 }, { "g0", 1.0 }, { "h0", 1.0 }, { "i", 0.0 },  { "j", 0.8 } };
const std::vector<Expected> newTriChorus { { "a", 1 },   { "b", 0 },   { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 0.5 },
                                           { "f0", 0.7 }, { "g0", 1.0 }, { "h0", 1.0 }, { "i", 0.0 },  { "j", 0.8 } };
const std::vector<Expected> newVibrato { { "a", 1 },   { "b", 0 },                { "c0", 0.5 }, { "d0", (double) 0.35f },
                                         { "e0", 0.0 }, { "f0", 0.5 },             { "g", 0.0 },  { "h", 1.0 } };

// One panel of each kind bound to its own tree, started, as a base and with its wave selector.
struct ThreePanels
{
    explicit ThreePanels (const std::function<void (juce::ValueTree)>& prepare = {})
        : chorus (15100, prepare), tri (16100, prepare), vibrato (17100, prepare)
    {
    }

    bool started() { return chorus.started() && tri.started() && vibrato.started(); }

    struct Member
    {
        const char* name;
        FX_EffectPanelBase& panel;
        SinTriBtn& wave;
        juce::ValueTree tree;
        juce::UndoManager& undo;
        const std::vector<Expected>& expected;
        const char* knobLetters;
    };
    std::vector<Member> all()
    {
        return { { "chorus", *chorus.panel, chorus.panel->wave, chorus.tree, chorus.undo(), newChorus, "cdefgh" },
                 { "tri-chorus", *tri.panel, tri.panel->wave, tri.tree, tri.undo(), newTriChorus, "cdefgh" },
                 { "vibrato", *vibrato.panel, vibrato.panel->wave, vibrato.tree, vibrato.undo(), newVibrato, "cdef" } };
    }

    EffectPanelScene<Chorus> chorus;
    EffectPanelScene<Tri> tri;
    EffectPanelScene<Vibrato> vibrato;
};

bool sineLit (SinTriBtn& wave)
{
    return wave.getCurrent() == SinTriBtn::sine && wave.getWaveButton (SinTriBtn::sine).getToggleState()
           && ! wave.getWaveButton (SinTriBtn::triangle).getToggleState();
}

// The bars of a number box at `box` (design units) in a render at `scale`, read at the centre
// of each of the 24 bars: how many are lit.
struct Bars
{
    int lit = 0;
};
Bars barsOf (const juce::Image& image, R box, float scale)
{
    Bars b;
    const float cell = (float) (box.getWidth() - 2) / 24.0f;
    const int y = (int) ((float) box.getCentreY() * scale);
    for (int i = 0; i < 24; ++i)
    {
        const float x = (float) box.getX() + 1.0f + (float) (i + 1) * cell - cell / 4.0f;
        const auto red = image.getPixelAt ((int) (x * scale), y).getRed();
        b.lit += red > 0x90 ? 1 : 0;
    }
    return b;
}
} // namespace

//==============================================================================
TEST (ModPanelTexts, EachControlShowsItsFigures)
{
    EffectPanelScene<Chorus> chorus (15100);
    EffectPanelScene<Tri> tri (16100);
    EffectPanelScene<Vibrato> vibrato (17100);
    struct Case
    {
        const char* what;
        juce::Slider& control;
        double value;
        const char* text;
    };
    auto& c = *chorus.panel;
    auto& t = *tri.panel;
    auto& v = *vibrato.panel;
    const Case cases[] = {
        { "chorus Rate 0", c.getKnob (Chorus::rateKnob).knob, 0.0, "0.10 Hz" },
        { "chorus Rate 0.7", c.getKnob (Chorus::rateKnob).knob, 0.7, "0.97 Hz" },
        { "chorus Rate 1", c.getKnob (Chorus::rateKnob).knob, 1.0, "5.00 Hz" },
        { "chorus Delay 0", c.getKnob (Chorus::delayKnob).knob, 0.0, "2 ms" },
        { "chorus Delay 0.2", c.getKnob (Chorus::delayKnob).knob, 0.2, "2.7 ms" },
        { "chorus Delay 0.5", c.getKnob (Chorus::delayKnob).knob, 0.5, "5.2 ms" },
        { "chorus Delay 1", c.getKnob (Chorus::delayKnob).knob, 1.0, "20 ms" },
        { "chorus Depth 0.4", c.getKnob (Chorus::depthKnob).knob, 0.4, "40 %" },
        { "chorus FB 0", c.getKnob (Chorus::fbKnob).knob, 0.0, "0 %" },
        { "chorus Mix 1", c.getKnob (Chorus::mixKnob).knob, 1.0, "100 %" },
        { "chorus HP 0", c.getBox (Chorus::hpBox), 0.0, "20.0Hz" },
        { "chorus HP 1", c.getBox (Chorus::hpBox), 1.0, "1000.0Hz" },
        { "chorus LP 0", c.getBox (Chorus::lpBox), 0.0, "800.0Hz" },
        { "chorus LP 0.8", c.getBox (Chorus::lpBox), 0.8, "10506.1Hz" },
        { "chorus LP 1", c.getBox (Chorus::lpBox), 1.0, "20000.0Hz" },
        { "tri-chorus Rate 0", t.getKnob (Tri::rateKnob).knob, 0.0, "0.10 Hz" },
        { "tri-chorus Rate 0.7", t.getKnob (Tri::rateKnob).knob, 0.7, "1.33 Hz" },
        { "tri-chorus Rate 1", t.getKnob (Tri::rateKnob).knob, 1.0, "7.00 Hz" },
        { "tri-chorus Center 0.375", t.getKnob (Tri::centerKnob).knob, 0.375, "38 %" },
        { "tri-chorus LP 0.8", t.getBox (Tri::lpBox), 0.8, "10506.1Hz" },
        { "vibrato Rate 0", v.getKnob (Vibrato::rateKnob).knob, 0.0, "0.10 Hz" },
        { "vibrato Rate 0.5", v.getKnob (Vibrato::rateKnob).knob, 0.5, "0.64 Hz" },
        { "vibrato Rate 1", v.getKnob (Vibrato::rateKnob).knob, 1.0, "10.00 Hz" },
        { "vibrato Depth 0.125", v.getKnob (Vibrato::depthKnob).knob, 0.125, "12 %" },
        { "vibrato Depth 0.625", v.getKnob (Vibrato::depthKnob).knob, 0.625, "62 %" },
        { "vibrato Depth default", v.getKnob (Vibrato::depthKnob).knob, 0.35f, "35 %" },
        { "vibrato Stereo 0", v.getKnob (Vibrato::stereoKnob).knob, 0.0, "0 %" },
        { "vibrato Gain 0", v.getKnob (Vibrato::gainKnob).knob, 0.0, "-12.0 dB" },
        { "vibrato Gain 0.5", v.getKnob (Vibrato::gainKnob).knob, 0.5, "0.0 dB" },
        { "vibrato Gain 1", v.getKnob (Vibrato::gainKnob).knob, 1.0, "+12.0 dB" },
        { "vibrato HP 1", v.getBox (Vibrato::hpBox), 1.0, "1000.0Hz" },
        { "vibrato LP 0", v.getBox (Vibrato::lpBox), 0.0, "800.0Hz" },
    };
    for (const auto& k : cases)
        EXPECT_EQ (k.control.getTextFromValue (k.value), k.text) << k.what;

    // Tooltips as the units have always had them, the chorus's Depth included.
    EXPECT_EQ (c.getKnob (Chorus::depthKnob).knob.getTooltip(), "ets the modulation depth.");
    EXPECT_EQ (v.getKnob (Vibrato::depthKnob).knob.getTooltip(), "Sets the modulation depth.");
    EXPECT_EQ (v.getKnob (Vibrato::gainKnob).knob.getTooltip(), "Sets the output gain level.");
    EXPECT_EQ (t.getKnob (Tri::centerKnob).knob.getTooltip(), "Sets the modulation depth of the center signal.");
    for (auto* panel : { (FX_EffectPanelBase*) &c, (FX_EffectPanelBase*) &t, (FX_EffectPanelBase*) &v })
    {
        EXPECT_EQ (panel->getBox (0).getTooltip(), "Sets the cutoff frequency of the highpass filter.");
        EXPECT_EQ (panel->getBox (1).getTooltip(), "Sets the cutoff frequency of the lowpass filter.");
    }
    // Only the vibrato's Gain is drawn from the centre.
    EXPECT_EQ ((int) v.getKnob (Vibrato::gainKnob).knob.getProperties()["cent"], 1);
    EXPECT_FALSE (v.getKnob (Vibrato::rateKnob).knob.getProperties().contains ("cent"));
    EXPECT_FALSE (c.getKnob (Chorus::mixKnob).knob.getProperties().contains ("cent"));
}

//==============================================================================
TEST (ModPanelTree, BindingABareTreeStoresThePanelsDefaultsOutsideTheHistoryAndKeepsWhatIsStored)
{
    ThreePanels bare;
    for (const auto& m : bare.all())
    {
        SCOPED_TRACE (m.name);
        EXPECT_TRUE (holds (m.tree, m.expected));
        EXPECT_FALSE (m.undo.canUndo());
        EXPECT_FALSE (m.tree.hasProperty ("c1")); // slot sources come with "Initialize"
        EXPECT_TRUE (sineLit (m.wave));
    }

    // Stored values stay as they are, the triangle included, and nothing enters the history.
    const std::vector<Expected> stored { { "a", 0 },     { "b", 1 },       { "c0", 0.3 }, { "c1", 20103 },
                                         { "c2", -40.0 }, { "f0", 0.6 },   { "h", 0.25 } };
    ThreePanels kept ([&] (juce::ValueTree t)
                      {
                          for (const auto& e : stored)
                              t.setProperty (e.property, e.value, nullptr);
                      });
    for (const auto& m : kept.all())
    {
        SCOPED_TRACE (m.name);
        EXPECT_TRUE (holds (m.tree, stored));
        EXPECT_FALSE (m.undo.canUndo());
        EXPECT_EQ (m.wave.getCurrent(), SinTriBtn::triangle);
        EXPECT_TRUE (m.wave.getWaveButton (SinTriBtn::triangle).getToggleState());
    }
}

TEST (ModPanelTree, TheTriChorusCenterKnobWritesTheCentreVoiceAndShowsItsKey)
{
    EffectPanelScene<Tri> scene (16100);
    auto& panel = *scene.panel;
    const std::pair<int, const char*> bound[] = { { Tri::leftKnob, "Left" },   { Tri::rightKnob, "Right" },
                                                  { Tri::centerKnob, "Center" }, { Tri::rateKnob, "Rate" },
                                                  { Tri::stereoKnob, "Stereo" }, { Tri::mixKnob, "Mix" } };
    for (const auto& [k, caption] : bound)
        EXPECT_EQ (panel.getKnob (k).getName(), caption) << k;

    scene.undo().beginNewTransaction();
    panel.getKnob (Tri::centerKnob).knob.setValue (0.9, juce::sendNotificationSync);
    EXPECT_EQ ((double) scene.tree["e0"], 0.9);
    EXPECT_EQ ((double) scene.tree["d0"], 0.5);
    panel.getKnob (Tri::rightKnob).knob.setValue (0.2, juce::sendNotificationSync);
    EXPECT_EQ ((double) scene.tree["d0"], 0.2);
    EXPECT_EQ ((double) scene.tree["e0"], 0.9);
}

// Each knob's ring follows the offset the unit publishes for its letter (key id x 100 + k, k
// in letter order), and polling a key that nobody publishes creates no entry. Every knob has
// a source in its first slot, so every ring polls.
template <typename Panel>
void ringsFollowKey (int unitId, int published)
{
    SCOPED_TRACE (unitId);
    EffectPanelScene<Panel> scene (unitId);
    ASSERT_TRUE (scene.started());
    auto& panel = *scene.panel;
    auto& map = scene.editor.masterData->fxDispSigMap;
    const auto ringShown = [&] (int k) { return ! panel.getKnob (k).knob.modRing.getPath().isEmpty(); };
    for (int k = 0; k < panel.getNumKnobs(); ++k)
        panel.getKnob (k).slots[0]->itemDropped ({ "MA10100", nullptr, {} });
    pumpPending();

    map.set (unitId * 100 + published, 0.3f);
    ASSERT_TRUE (pumpUntil ([&] { return ringShown (published); }));
    pumpPastDelay (3 * MKnobPanel::pollMs); // every knob has polled its key since
    for (int k = 0; k < panel.getNumKnobs(); ++k)
    {
        EXPECT_EQ (panel.getKnob (k).dispKey, unitId * 100 + k) << k;
        EXPECT_EQ (ringShown (k), k == published) << k;
        if (k != published)
        {
            EXPECT_FALSE (map.contains (unitId * 100 + k)) << k;
        }
    }
}

TEST (ModPanelTree, EachRingReadsItsUnitsKeyAndPollingCreatesNoEntry)
{
    ringsFollowKey<Chorus> (15100, Chorus::fbKnob);
    // The tri-chorus's centre voice is the unit's third parameter ("e"): the Center knob's.
    ringsFollowKey<Tri> (16100, Tri::centerKnob);
    ringsFollowKey<Vibrato> (17100, Vibrato::gainKnob);
}

//==============================================================================
// After edits of every kind (power off, triangle, knobs, slots with sources, both boxes) the
// panel menu's "Initialize" brings back a new unit's settings and the sine, and one Undo takes
// all of it back.
TEST (ModPanelInitialize, RestoresTheDefaultsAndTheSineAndOneUndoTakesItBack)
{
    const std::vector<Expected> edited { { "a", 0 },     { "b", 1 },      { "c0", 0.9 },   { "c1", 20103 },
                                         { "c2", 50.0 },  { "f5", 10100 }, { "f6", -30.0 }, { "d0", 0.05 },
                                         { "g", 0.45 },   { "h", 0.3 },    { "i", 0.6 },    { "j", 0.1 } };
    ThreePanels scenes ([&] (juce::ValueTree t)
                        {
                            for (const auto& e : edited)
                                t.setProperty (e.property, e.value, nullptr);
                        });
    ASSERT_TRUE (scenes.started());
    for (const auto& m : scenes.all())
    {
        SCOPED_TRACE (m.name);
        // What a new unit holds, plus the letters of the other panels' boxes that this unit
        // does not have (untouched).
        const auto untouched = [&]
        {
            std::vector<Expected> rest;
            for (const auto& e : edited)
            {
                const juce::String p (e.property);
                const bool own = std::any_of (m.expected.begin(), m.expected.end(),
                                              [&] (const Expected& x) { return p == x.property; });
                const bool slot = p.length() == 2 && p.getLastCharacter() != '0'
                                  && juce::String (m.knobLetters).containsChar (p[0]);
                if (! own && ! slot)
                    rest.push_back (e);
            }
            return rest;
        }();

        m.undo.beginNewTransaction();
        m.panel.panelMenuItemChosen (RackPanelBase::menuInitialize);
        EXPECT_TRUE (holds (m.tree, m.expected));
        EXPECT_TRUE (holds (m.tree, untouched));
        EXPECT_TRUE (slotsClearOf (m.tree, m.knobLetters));
        EXPECT_TRUE (sineLit (m.wave));
        EXPECT_TRUE (m.panel.getKnob (0).isEnabled()); // the power click enabled the controls
        EXPECT_TRUE (m.wave.isVisible());

        ASSERT_TRUE (m.undo.undo());
        m.panel.undoRedoTrigged();
        EXPECT_TRUE (holds (m.tree, edited));
        EXPECT_FALSE (m.undo.canUndo());
        EXPECT_FALSE (m.panel.getKnob (0).isEnabled());
        EXPECT_FALSE (m.wave.isVisible());
        // The selector follows the restored triangle a little later, writing nothing.
        EXPECT_TRUE (pumpUntil ([&] { return m.wave.getCurrent() == SinTriBtn::triangle; }));
        EXPECT_TRUE (m.undo.canRedo());
        EXPECT_EQ ((double) m.tree["b"], 1.0);
    }
}

// A unit added to a lane gets its panel (type 15, 16 or 17) with the panel's defaults and
// empty slots; the add's first Undo takes the unit out of the lane, its panel with it, and the
// second its tree.
TEST (ModPanelInitialize, AUnitAddedToALaneHoldsThePanelsDefaultsAndUndoRemovesIt)
{
    LanesRig rig;
    struct Case
    {
        int type, width;
        const std::vector<Expected>& expected;
        const char* knobLetters;
    };
    for (const auto& c : { Case { 15, Chorus::width, newChorus, "cdefgh" }, Case { 16, Tri::width, newTriChorus, "cdefgh" },
                           Case { 17, Vibrato::width, newVibrato, "cdef" } })
    {
        SCOPED_TRACE (c.type);
        auto* panel = addUnitToLane0 (rig, c.type, c.expected, c.knobLetters);
        ASSERT_NE (panel, nullptr);
        EXPECT_NE (dynamic_cast<FX_EffectPanelBase*> (panel), nullptr);
        EXPECT_EQ (panel->getWidth(), c.width);
        EXPECT_EQ (c.type == 15, dynamic_cast<Chorus*> (panel) != nullptr);
        EXPECT_EQ (c.type == 16, dynamic_cast<Tri*> (panel) != nullptr);
        EXPECT_EQ (c.type == 17, dynamic_cast<Vibrato*> (panel) != nullptr);
        expectAddUndoneInTwoSteps (rig, panel->unitId);
    }
}

//==============================================================================
// A unit stored with its power off shows it once the start step has run, nothing clicked:
// the wave selector and the box captions hidden, the knobs and boxes greyed but shown. The
// power toggle brings everything back; undoing that click (and the editor's refresh after
// it) takes it away again.
TEST (ModPanelPower, StoredOffShowsOffAfterTheStartAndUndoOfAPowerClickRestoresIt)
{
    ThreePanels scenes ([] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    for (const auto& m : scenes.all())
    {
        EXPECT_TRUE (m.wave.isVisible()) << m.name; // until the start step all is shown
        EXPECT_TRUE (m.panel.getKnob (0).isEnabled()) << m.name;
    }
    ASSERT_TRUE (scenes.started());

    const auto isOff = [] (const ThreePanels::Member& m, bool off)
    {
        auto& p = m.panel;
        if (m.wave.isVisible() == off || p.captionPath.isVisible() == off)
            return false;
        for (int k = 0; k < p.getNumKnobs(); ++k)
            if (p.getKnob (k).isEnabled() == off || ! p.getKnob (k).isVisible())
                return false;
        for (int b = 0; b < 2; ++b)
            if (p.getBox (b).isEnabled() == off || ! p.getBox (b).isVisible())
                return false;
        return true;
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
        EXPECT_EQ ((int) m.tree["a"], 0);
        m.panel.undoRedoTrigged();
        EXPECT_TRUE (isOff (m, true));
    }
}

//==============================================================================
TEST (ModPanelMacros, SlotsWithAMacroSourceMarkItsEntryOthersNothingAndNoMarkIsCleared)
{
    // 20103 marks entry 3, "20106" entry 6; 20108 and 20009 name no macro (last digit above 7);
    // 10100 is an LFO. Only the knobs' slots count: the vibrato's "g" is its HP box.
    ThreePanels scenes ([] (juce::ValueTree t)
                        {
                            t.setProperty ("c1", 20103, nullptr);
                            t.setProperty ("d3", 20108, nullptr);
                            t.setProperty ("e5", "20009", nullptr);
                            t.setProperty ("f1", 10100, nullptr);
                            t.setProperty ("f3", "20106", nullptr);
                            t.setProperty ("g1", 20100, nullptr);
                        });
    struct Case
    {
        FX_EffectPanelBase& panel;
        std::array<int, 8> marks;
    };
    for (const auto& c : { Case { *scenes.chorus.panel, { 1, 0, 0, 1, 0, 0, 1, 1 } },
                           Case { *scenes.tri.panel, { 1, 0, 0, 1, 0, 0, 1, 1 } },
                           Case { *scenes.vibrato.panel, { 0, 0, 0, 1, 0, 0, 1, 1 } } })
    {
        std::array<int, 8> marks { 0, 0, 0, 0, 0, 0, 0, 1 }; // set by another panel
        c.panel.checkMacroAssignState (marks);
        EXPECT_EQ (marks, c.marks);
    }
}

//==============================================================================
// The frame grid's worked example: a body of 180 x 200 at (0, 0).
TEST (ModPanelLayout, TheFrameGridOfTheWorkedExample)
{
    const auto grid = FxLayout::frameGrid (FxLayout::inset ({ 0, 0, 180, 200 }, 4), 52, 3, 2.0f);
    EXPECT_EQ (grid.upper, (std::vector<R> { { 4, 90, 56, 52 }, { 62, 90, 56, 52 }, { 120, 90, 56, 52 } }));
    EXPECT_EQ (grid.lower, (std::vector<R> { { 4, 144, 56, 52 }, { 62, 144, 56, 52 }, { 120, 144, 56, 52 } }));
    EXPECT_EQ (grid.selectorRow, R (4, 62, 172, 23));
    EXPECT_EQ (grid.selector, R (5, 64, 170, 20));
    EXPECT_EQ (grid.topBox, R (4, 4, 172, 58));
    EXPECT_EQ (grid.boxArea, juce::Rectangle<float> (5, 5, 170, 56));
    const auto boxes = FxLayout::boxPair (grid.boxArea, FxLayout::tenthOfLeftHalf (grid.boxArea));
    EXPECT_EQ (boxes.boxes[0], R (17, 27, 65, 29));
    EXPECT_EQ (boxes.boxes[1], R (98, 27, 65, 29));
    EXPECT_EQ (boxes.captions[0], juce::Rectangle<float> (9, 5, 81, 0.3f * 56.0f)); // 16.8 high
    EXPECT_EQ (boxes.captions[1], juce::Rectangle<float> (90, 5, 81, 0.3f * 56.0f));
    // The plate: the top box and the selector row below its first pixel.
    EXPECT_EQ (grid.plate.getBounds(), juce::Rectangle<float> (4, 4, 172, 81));
    EXPECT_TRUE (grid.plate.contains (90, 61.5f));
    EXPECT_FALSE (grid.plate.contains (90, 62.5f));
    EXPECT_TRUE (grid.plate.contains (90, 63.5f));
}

// Short work areas: every row takes what is left from the bottom, so the top box goes first,
// then the selector row, the gap and the upper row; nothing is ever negative.
TEST (ModPanelLayout, RowsShrinkFromTheTopBoxDownAndNeverBelowZero)
{
    for (int h = 0; h <= 200; ++h)
    {
        SCOPED_TRACE (h);
        const auto g = FxLayout::frameGrid ({ 4, 4, 172, h }, 52, 3, 2.0f);
        const int lower = juce::jmin (h, 52), upper = juce::jlimit (0, 54, h - 52);
        EXPECT_EQ (g.lower[0].getHeight(), lower);
        EXPECT_EQ (g.upper[0].getHeight(), juce::jmax (0, upper - 2));
        EXPECT_EQ (g.selectorRow.getHeight(), juce::jlimit (0, 23, h - 111));
        EXPECT_EQ (g.topBox.getHeight(), juce::jmax (0, h - 134));
        EXPECT_EQ (g.topBox.getY(), 4);
        for (const auto& r : { g.selector, g.topBox, g.selectorRow, g.lower[2], g.upper[2] })
        {
            EXPECT_GE (r.getWidth(), 0);
            EXPECT_GE (r.getHeight(), 0);
        }
        EXPECT_GE (g.boxArea.getHeight(), 0.0f);
        const auto boxes = FxLayout::boxPair (g.boxArea, FxLayout::tenthOfLeftHalf (g.boxArea));
        EXPECT_GE (boxes.boxes[1].getHeight(), 0);
        EXPECT_GE (boxes.boxes[0].getWidth(), 0);
    }
}

// The panels on the grid, their body 180 x 200 right of the 24-wide title strip: the worked
// example moved 24 to the right. The tri-chorus shows Left, Center, Right; the vibrato's two
// columns take 56 each while its inner width allows, then the second shrinks.
TEST (ModPanelLayout, ControlsOnTheGridAtTheWorkedSizeAndTheVibratosWidths)
{
    ThreePanels scenes;
    auto& c = *scenes.chorus.panel;
    auto& t = *scenes.tri.panel;
    auto& v = *scenes.vibrato.panel;
    c.setSize (204, 200);
    t.setSize (204, 200);
    v.setSize (Vibrato::width, 200);
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    const Case cases[] = {
        { "Rate", &c.getKnob (Chorus::rateKnob), { 28, 90, 56, 52 } },
        { "Delay", &c.getKnob (Chorus::delayKnob), { 86, 90, 56, 52 } },
        { "Depth", &c.getKnob (Chorus::depthKnob), { 144, 90, 56, 52 } },
        { "FB", &c.getKnob (Chorus::fbKnob), { 28, 144, 56, 52 } },
        { "Stereo", &c.getKnob (Chorus::stereoKnob), { 86, 144, 56, 52 } },
        { "Mix", &c.getKnob (Chorus::mixKnob), { 144, 144, 56, 52 } },
        { "wave", &c.wave, { 29, 64, 170, 20 } },
        { "HP box", &c.getBox (Chorus::hpBox), { 41, 27, 65, 29 } },
        { "LP box", &c.getBox (Chorus::lpBox), { 122, 27, 65, 29 } },
        { "tri Left", &t.getKnob (Tri::leftKnob), { 28, 90, 56, 52 } },
        { "tri Center", &t.getKnob (Tri::centerKnob), { 86, 90, 56, 52 } },
        { "tri Right", &t.getKnob (Tri::rightKnob), { 144, 90, 56, 52 } },
        { "tri Rate", &t.getKnob (Tri::rateKnob), { 28, 144, 56, 52 } },
        { "tri Mix", &t.getKnob (Tri::mixKnob), { 144, 144, 56, 52 } },
        { "tri LP box", &t.getBox (Tri::lpBox), { 122, 27, 65, 29 } },
        { "vibrato Rate", &v.getKnob (Vibrato::rateKnob), { 28, 90, 56, 52 } },
        { "vibrato Depth", &v.getKnob (Vibrato::depthKnob), { 86, 90, 56, 52 } },
        { "vibrato Stereo", &v.getKnob (Vibrato::stereoKnob), { 28, 144, 56, 52 } },
        { "vibrato Gain", &v.getKnob (Vibrato::gainKnob), { 86, 144, 56, 52 } },
        { "vibrato wave", &v.wave, { 29, 64, 114, 20 } },
        // inner width 116: halves of 53, boxes trimmed by 5
        { "vibrato HP box", &v.getBox (Vibrato::hpBox), { 38, 27, 43, 29 } },
        { "vibrato LP box", &v.getBox (Vibrato::lpBox), { 91, 27, 43, 29 } },
    };
    for (const auto& k : cases)
        EXPECT_EQ (k.control->getBounds(), k.bounds) << k.what;
    EXPECT_EQ (c.wave.getWaveButton (SinTriBtn::triangle).getBounds(), R (85, 1, 84, 18));

    v.setSize (24 + 8 + 100, 200);
    EXPECT_EQ (v.getKnob (Vibrato::rateKnob).getBounds(), R (28, 90, 56, 52));
    EXPECT_EQ (v.getKnob (Vibrato::depthKnob).getBounds(), R (86, 90, 42, 52));

    // Folded, nothing of the panel's own moves; squeezed, nothing becomes negative.
    c.foldButton.setToggleState (true, juce::dontSendNotification);
    c.setSize (24, 200);
    EXPECT_EQ (c.getBox (Chorus::lpBox).getBounds(), R (122, 27, 65, 29));
    c.foldButton.setToggleState (false, juce::dontSendNotification);
    expectFoldKeepsAndSqueezeNeverNegative (c, c.getKnob (Chorus::rateKnob), { 204, 200 });
    EXPECT_EQ (c.getKnob (Chorus::rateKnob).getBounds(), R (28, 90, 56, 52));
}

//==============================================================================
// At 1x and 1.5x: the plate of the top box and the selector row on the body, the lit sine,
// the captions, the boxes' bars (LP 0.8 lights 20 of 24, HP 0 none) and the knobs; with the
// power off the captions and the selector are gone, the plate stays and the bars are greyed.
TEST (ModPanelDrawing, PlateSelectorCaptionsBarsAndKnobsAtBothScalesWithThePowerOnAndOff)
{
    ScopedEditorLookAndFeel laf;
    ThreePanels on;
    ThreePanels off ([] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    ASSERT_TRUE (on.started() && off.started());

    const auto maxRed = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int m = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                m = juce::jmax (m, (int) image.getPixelAt (x, y).getRed());
        return m;
    };
    for (const bool powered : { true, false })
    {
        auto& scenes = powered ? on : off;
        for (const auto& m : scenes.all())
        {
            const int lpLit = juce::String (m.name) == "vibrato" ? 24 : 20; // its LP is 1, the others' 0.8
            auto& p = m.panel;
            const auto hp = p.getBox (0).getBounds(), lp = p.getBox (1).getBounds();
            const int right = p.getWidth() - 4;
            for (float s : { 1.0f, secondScale })
            {
                SCOPED_TRACE (juce::String (m.name) + " at " + juce::String (s) + (powered ? "" : " off"));
                const auto image = renderComponent (p, s);
                // The plate below and between the boxes; the body between the top box and the
                // selector's plate and between that and the knobs.
                EXPECT_TRUE (designRegionIs (image, s, { 29.0f, 39.0f, (float) right - 30, 4.0f }, plateColour));
                EXPECT_TRUE (designRegionIs (image, s, { (float) hp.getRight() + 2, 22, (float) (lp.getX() - hp.getRight() - 4), 15 }, plateColour));
                EXPECT_TRUE (designRegionIs (image, s, { 30.0f, 44.0f, (float) right - 32, 1.0f }, bodyColour));
                EXPECT_TRUE (designRegionIs (image, s, { 30.0f, 68.0f, (float) right - 32, 3.0f }, bodyColour));

                // The captions above the boxes.
                const auto captions = coveredPixels ({ 33.0f, 6.0f, (float) right - 37, 9.0f }, s);
                if (powered)
                    EXPECT_GT (countPixelsUnlike (image, captions, plateColour, 40), 20 * s * s);
                else
                    EXPECT_EQ (countPixelsUnlike (image, captions, plateColour, 0), 0);

                // The wave selector: the sine lit on the left half, the triangle unlit.
                const auto& sine = m.wave.getWaveButton (SinTriBtn::sine);
                const auto sineArea = (sine.getBounds() + m.wave.getPosition()).toFloat().reduced (3.0f, 2.0f);
                const auto sinePixels = coveredPixels (sineArea, s);
                if (powered)
                    EXPECT_GT (countNear (image, sinePixels, waveOnColour), sinePixels.getWidth() * sinePixels.getHeight() / 2);
                else
                    EXPECT_TRUE (designRegionIs (image, s, m.wave.getBounds().toFloat().reduced (2.0f, 1.0f), plateColour));

                // The bars: lit up to the value while on, all greyed while off (read where they
                // are at least 1.25 pixels wide: not the vibrato's narrower boxes at 1x).
                if ((float) (hp.getWidth() - 2) * s / 48.0f >= 1.25f)
                {
                    EXPECT_EQ (barsOf (image, hp, s).lit, 0);
                    EXPECT_EQ (barsOf (image, lp, s).lit, powered ? lpLit : 0);
                    EXPECT_EQ (maxRed (image, coveredPixels (hp.toFloat(), s)), powered ? 0x40 : 0x30);
                }

                // Every knob drawn over the body.
                for (int k = 0; k < p.getNumKnobs(); ++k)
                {
                    const auto knob = p.getKnob (k).getBounds().toFloat().reduced (12, 12).withHeight (20);
                    EXPECT_GT (countPixelsUnlike (image, coveredPixels (knob, s), bodyColour, 8), 100 * s * s) << k;
                }
            }
        }
    }
}
