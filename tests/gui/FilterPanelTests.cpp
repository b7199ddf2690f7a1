// The biquad, ladder and formant panels offscreen, and the hooks table of the filter, drive,
// dynamics and utility panels: the texts their controls show, a new unit's tree, Initialize and
// its undo step, every row of the hooks table (power, undo, macro marks), the biquad's Gain by
// its mode, the selectors' writes and undo, the response display against the running unit and
// its drags, the layout, and the drawing at 1x and 1.5x. On screen (the formant's readout):
// tests/gui/display/FilterPanelsOnScreenTests.cpp; through the bundle:
// tests/host/GuiFilterPanelHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "FxTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"
#include "UnitPanelChecks.h"

#include "gui/panels/tone/FX_BiquadPnl.h"
#include "gui/panels/tone/FX_FormantPnl.h"
#include "gui/panels/tone/FX_LadderPnl.h"

#include <cmath>
#include <complex>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Biquad = FX_BiquadPnl;
using Ladder = FX_LadderPnl;
using Formant = FX_FormantPnl;
using Member = FxPanelHooks::Member;

constexpr int biquadId = 24100, ladderId = 25100, formantId = 27100;
constexpr juce::uint32 bodyColour = 0xff4b4a4a, plateColour = 0xff171819, curveColour = 0xffc0c0c0,
                       zeroLineColour = 0xff555555, circleColour = 0xfffaca55, buttonOnColour = 0xffd0d0d0,
                       captionColour = 0xffeeeeee;

// A new unit's properties, as binding a bare tree and "Initialize" leave them.
const std::vector<Expected> newBiquad { { "a", 1 }, { "b", 0 }, { "c0", (double) 0.7f }, { "d0", 0.5 }, { "e0", 0.5 } };
const std::vector<Expected> newLadder { { "a", 1 },   { "b", 0 },   { "c0", (double) 0.7f },
                                        { "d0", 0.5 }, { "e0", 0.0 }, { "f", (double) 0.3f } };
const std::vector<Expected> newFormant { { "a", 1 }, { "b", 0 }, { "c0", 0.0 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 1.0 } };

// Exactly button `index` of the selector is lit, and it knows.
bool litAndCurrent (const FxModeSelector& s, int index)
{
    return onlyLit (s, index) && s.getCurrent() == index;
}

// A click as the user makes it: the button's click message dispatched.
void click (juce::Button& b)
{
    b.triggerClick();
    pumpPending();
}

// The centre of the curve's stroke in the display's column x (its top and bottom where the
// drawn outline covers the column), or nothing when the column holds none of it.
std::optional<float> curveYAt (const FxFilterDispPanel& display, float x)
{
    const auto& path = display.curve.getPath();
    std::optional<float> top, bottom;
    for (float y = -60.0f; y < (float) display.getHeight() + 60.0f; y += 0.02f)
        if (path.contains (x, y))
        {
            if (! top)
                top = y;
            bottom = y;
        }
    if (! top)
        return std::nullopt;
    return 0.5f * (*top + *bottom);
}

// The level in dB that the biquad and ladder displays draw at y in a plot `plotHeight` high
// (the inverse of their mapping between -24 dB and the top level).
float dBAtY (float y, float plotHeight)
{
    const float level = (1.0f - y / (1.2f * plotHeight)) / 0.58332f;
    return (level - 0.1f) * 48.0f / 1.8f - 24.0f;
}

// The three panels, each bound to its own tree of its own editor stand-in.
struct ThreePanels
{
    explicit ThreePanels (const std::function<void (juce::ValueTree)>& prepare = {})
        : biquad (biquadId, prepare), ladder (ladderId, prepare), formant (formantId, prepare)
    {
    }

    bool started() { return biquad.started() && ladder.started() && formant.started(); }

    struct Member
    {
        const char* name;
        FX_EffectPanelBase& panel;
        FxModeSelector& selector;
        juce::ValueTree tree;
        juce::UndoManager& undo;
        const std::vector<Expected>& expected;
        const char* knobLetters;
    };
    std::vector<Member> all()
    {
        return { { "biquad", *biquad.panel, biquad.panel->mode, biquad.tree, biquad.undo(), newBiquad, "cde" },
                 { "ladder", *ladder.panel, ladder.panel->mode, ladder.tree, ladder.undo(), newLadder, "cde" },
                 { "formant", *formant.panel, formant.panel->mode, formant.tree, formant.undo(), newFormant, "cdef" } };
    }

    EffectPanelScene<Biquad> biquad;
    EffectPanelScene<Ladder> ladder;
    EffectPanelScene<Formant> formant;
};
} // namespace

//==============================================================================
TEST (FilterPanelTexts, EachControlShowsItsFigures)
{
    ThreePanels scenes;
    auto& b = *scenes.biquad.panel;
    auto& l = *scenes.ladder.panel;
    auto& f = *scenes.formant.panel;
    struct Case
    {
        const char* what;
        juce::Slider& control;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { "biquad Cutoff 0", b.getKnob (Biquad::cutoffKnob).knob, 0.0, "20 Hz" },
        { "biquad Cutoff 0.5", b.getKnob (Biquad::cutoffKnob).knob, 0.5, "664.1 Hz" },
        { "biquad Cutoff 0.7", b.getKnob (Biquad::cutoffKnob).knob, 0.7, "2.69 kHz" },
        { "biquad Cutoff default", b.getKnob (Biquad::cutoffKnob).knob, 0.7f, "2.69 kHz" },
        { "biquad Cutoff 0.9", b.getKnob (Biquad::cutoffKnob).knob, 0.9, "10.92 kHz" },
        { "biquad Cutoff 1", b.getKnob (Biquad::cutoffKnob).knob, 1.0, "22 kHz" },
        { "biquad Q 0", b.getKnob (Biquad::qKnob).knob, 0.0, "0.1" },
        { "biquad Q 0.5", b.getKnob (Biquad::qKnob).knob, 0.5, "5.1" }, // 5.05 rounded half up
        { "biquad Q 0.7", b.getKnob (Biquad::qKnob).knob, 0.7, "7.0" },
        { "biquad Q 1", b.getKnob (Biquad::qKnob).knob, 1.0, "10.0" },
        { "biquad Gain 0", b.getKnob (Biquad::gainKnob).knob, 0.0, "-12.0 dB" },
        { "biquad Gain 0.5", b.getKnob (Biquad::gainKnob).knob, 0.5, "0.0 dB" },
        { "biquad Gain 1", b.getKnob (Biquad::gainKnob).knob, 1.0, "+12.0 dB" },
        { "ladder Cutoff 0.5", l.getKnob (Ladder::cutoffKnob).knob, 0.5, "664.1 Hz" },
        { "ladder Cutoff 0.9", l.getKnob (Ladder::cutoffKnob).knob, 0.9, "10.92 kHz" },
        { "ladder Q 0.5", l.getKnob (Ladder::qKnob).knob, 0.5, "50" },
        { "ladder Drive 0", l.getKnob (Ladder::driveKnob).knob, 0.0, "0" },
        { "ladder Drive 1", l.getKnob (Ladder::driveKnob).knob, 1.0, "100" },
        { "ladder Smooth 0.3", l.getBox (Ladder::smoothBox), 0.3, "30%" },
        { "ladder Smooth default", l.getBox (Ladder::smoothBox), 0.3f, "30%" },
        { "ladder Smooth 0.29", l.getBox (Ladder::smoothBox), 0.29, "28%" }, // 100 x 0.29 lies just below 29
        { "ladder Smooth 1", l.getBox (Ladder::smoothBox), 1.0, "100%" },
        { "Vowel 0", f.getKnob (Formant::vowelKnob).knob, 0.0, "A" },
        { "Vowel 0.25", f.getKnob (Formant::vowelKnob).knob, 0.25, "E" },
        { "Vowel 0.5", f.getKnob (Formant::vowelKnob).knob, 0.5, "I" },
        { "Vowel 0.75", f.getKnob (Formant::vowelKnob).knob, 0.75, "O" },
        { "Vowel 1", f.getKnob (Formant::vowelKnob).knob, 1.0, "U" },
        { "formant Smooth 0.5", f.getKnob (Formant::smoothKnob).knob, 0.5, "50 %" },
        { "formant Gain 0", f.getKnob (Formant::gainKnob).knob, 0.0, "-10.0 dB" },
        { "formant Gain 0.5", f.getKnob (Formant::gainKnob).knob, 0.5, "0.0 dB" },
        { "formant Gain 1", f.getKnob (Formant::gainKnob).knob, 1.0, "+10.0 dB" },
        { "formant Mix 1", f.getKnob (Formant::mixKnob).knob, 1.0, "100 %" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.control.getTextFromValue (c.value), c.text) << c.what;

    // The Vowel knob steps through its five vowels.
    auto& vowel = f.getKnob (Formant::vowelKnob).knob;
    vowel.setValue (0.6, juce::sendNotificationSync);
    EXPECT_EQ (vowel.getValue(), 0.5);

    // Tooltips as the units have always had them, the ladder's "tje" included.
    const std::pair<juce::Component*, const char*> tips[] = {
        { &b.getKnob (Biquad::cutoffKnob).knob, "Sets the cutoff frequency." },
        { &b.getKnob (Biquad::qKnob).knob, "Sets the q factor." },
        { &b.getKnob (Biquad::gainKnob).knob, "Sets the gain." },
        { &l.getKnob (Ladder::driveKnob).knob, "Sets the drive amount." },
        { &l.getBox (Ladder::smoothBox), "Sets the smoothness of tje cutoff change" },
        { &f.getKnob (Formant::vowelKnob).knob, "Sets the vowel." },
        { &f.getKnob (Formant::smoothKnob).knob, "Sets the smoothness of the vowel change." },
        { &f.getKnob (Formant::gainKnob).knob, "Sets the output gain." },
        { &f.getKnob (Formant::mixKnob).knob, "Adjusts the mix balance." },
        { b.mode.buttons[5], "Selects the filter type" },
        { l.mode.buttons[2], "Selects the filter type" },
        { f.mode.buttons[0], "Selects the filter type" },
    };
    for (const auto& [c, tip] : tips)
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (c)->getTooltip(), tip) << tip;
    EXPECT_EQ (l.getBox (Ladder::smoothBox).getName(), "Smooth");

    // Only the two gains are drawn from the centre.
    EXPECT_EQ ((int) b.getKnob (Biquad::gainKnob).knob.getProperties()["cent"], 1);
    EXPECT_EQ ((int) f.getKnob (Formant::gainKnob).knob.getProperties()["cent"], 1);
    EXPECT_FALSE (l.getKnob (Ladder::driveKnob).knob.getProperties().contains ("cent"));
    EXPECT_FALSE (b.getKnob (Biquad::qKnob).knob.getProperties().contains ("cent"));
}

//==============================================================================
// A unit added to a lane gets its panel (types 24, 25, 27) with the panel's defaults, empty
// slots and the first type or voice lit; the add's first Undo takes the unit out of the lane
// and the second its tree. Binding a stored tree keeps what it holds and writes nothing.
TEST (FilterPanelTree, AUnitAddedToALaneHoldsThePanelsDefaultsAndABoundTreeKeepsItsValues)
{
    LanesRig rig;
    struct Case
    {
        int type;
        const std::vector<Expected>& expected;
        const char* knobLetters;
    };
    for (const auto& c : { Case { 24, newBiquad, "cde" }, Case { 25, newLadder, "cde" }, Case { 27, newFormant, "cdef" } })
    {
        SCOPED_TRACE (c.type);
        auto* panel = dynamic_cast<FX_EffectPanelBase*> (addUnitToLane0 (rig, c.type, c.expected, c.knobLetters));
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getWidth(), 200);
        EXPECT_EQ (c.type == 24, dynamic_cast<Biquad*> (panel) != nullptr);
        EXPECT_EQ (c.type == 25, dynamic_cast<Ladder*> (panel) != nullptr);
        EXPECT_EQ (c.type == 27, dynamic_cast<Formant*> (panel) != nullptr);
        auto& selector = *dynamic_cast<FxModeSelector*> (panel->membersOf (Member::selectors).front());
        EXPECT_TRUE (followed (selector));
        EXPECT_TRUE (litAndCurrent (selector, 0));
        expectAddUndoneInTwoSteps (rig, panel->unitId);
    }

    const std::vector<Expected> stored { { "a", 0 }, { "b", 2 }, { "c0", 0.75 }, { "c1", 20103 }, { "d0", 0.9 }, { "f", 0.6 } };
    ThreePanels kept ([&] (juce::ValueTree t) { store (t, stored); });
    for (const auto& m : kept.all())
    {
        SCOPED_TRACE (m.name);
        EXPECT_TRUE (holds (m.tree, stored));
        EXPECT_FALSE (m.undo.canUndo());
        EXPECT_TRUE (litAndCurrent (m.selector, 2));
    }
}

// After edits of every kind (power off, a type, knobs, slots, the ladder's Smooth), the panel
// menu's "Initialize" brings back a new unit's settings and the first type or voice, and one
// Undo takes all of it back; the selector follows each time, writing nothing.
TEST (FilterPanelTree, InitializeRestoresTheDefaultsAndTheFirstTypeAndOneUndoTakesItBack)
{
    const std::vector<Expected> edited { { "a", 0 },       { "b", 2 },     { "c0", 0.75 }, { "c1", 20103 }, { "c2", 50.0 },
                                         { "d5", 10100 },  { "d6", -30.0 }, { "e0", 0.8 }, { "f", 0.6 } };
    ThreePanels scenes ([&] (juce::ValueTree t) { store (t, edited); });
    ASSERT_TRUE (scenes.started());
    for (const auto& m : scenes.all())
    {
        SCOPED_TRACE (m.name);
        PropertyWriteCounter typeWrites (m.tree, "b");
        m.undo.beginNewTransaction();
        m.panel.panelMenuItemChosen (RackPanelBase::menuInitialize);
        EXPECT_TRUE (holds (m.tree, m.expected));
        EXPECT_TRUE (slotsClearOf (m.tree, m.knobLetters));
        EXPECT_EQ (typeWrites.count, 1);
        EXPECT_TRUE (followed (m.selector));
        EXPECT_TRUE (litAndCurrent (m.selector, 0));
        EXPECT_TRUE (m.selector.isVisible()) << "the power click showed it";

        ASSERT_TRUE (m.undo.undo());
        m.panel.undoRedoTrigged();
        EXPECT_TRUE (holds (m.tree, edited));
        EXPECT_FALSE (m.undo.canUndo());
        EXPECT_FALSE (m.selector.isVisible());
        EXPECT_TRUE (followed (m.selector));
        EXPECT_TRUE (litAndCurrent (m.selector, 2));
        EXPECT_EQ (typeWrites.count, 2) << "the undo's own write, and nothing of the selector's";
    }
}

//==============================================================================
// Every row of the hooks table, on the panel the lane's factory builds for its type: each step
// names members the panel has; the power click switches them and an undo of it (with the
// editor's refresh after it) switches them back; a macro in a slot of the last knob the row
// visits marks it. The biquad's Gain visibility is its own (below).
TEST (FilterPanelHooks, EveryRowOfTheTableSwitchesItsMembersByThePowerAndMarksItsKnobsMacros)
{
    LanesRig rig;
    auto& rack = rig.rack (0);
    ASSERT_FALSE (FxPanelHooks::table().empty());
    int previousType = 0;
    for (const auto& row : FxPanelHooks::table())
    {
        SCOPED_TRACE (row.panel);
        EXPECT_GT (row.type, previousType) << "rows in type order, each once";
        previousType = row.type;
        EXPECT_EQ (FxPanelHooks::rowFor (row.type), &row);

        const int id = rack.addUnit (row.type, 0);
        ASSERT_NE (id, 0);
        auto* panel = dynamic_cast<FX_EffectPanelBase*> (rack.findPanel (id));
        ASSERT_NE (panel, nullptr) << "the factory builds a panel on the frame";
        EXPECT_EQ (panel->getHooks(), &row);
        EXPECT_EQ (panel->getNumKnobs(), row.knobsVisited) << "every knob of the list is visited";
        ASSERT_TRUE (pumpUntil ([&] { return panel->hasStarted(); }));

        // Every member a step names, as it stands after a power click.
        const auto switched = [&] (bool on)
        {
            for (const auto& step : row.power)
            {
                const auto members = panel->membersOf (step.member);
                if (members.empty())
                    return ::testing::AssertionFailure() << "no " << FxPanelHooks::nameOf (step.member);
                for (auto* c : members)
                    if ((step.effect == FxPanelHooks::Effect::shown ? c->isVisible() : c->isEnabled()) != on)
                        return ::testing::AssertionFailure() << FxPanelHooks::nameOf (step.member) << " not switched " << (on ? "on" : "off");
            }
            return ::testing::AssertionSuccess();
        };
        EXPECT_TRUE (switched (true));
        rig.undo().beginNewTransaction();
        panel->titleBar.powerButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return ! panel->isPowerOn(); }));
        EXPECT_TRUE (switched (false));
        rig.undoStep();
        EXPECT_TRUE (panel->isPowerOn());
        EXPECT_TRUE (switched (true));
        rig.redoStep();
        EXPECT_TRUE (switched (false));

        // A macro in the last visited knob's slots marks it; an LFO beside it marks nothing.
        std::array<int, 8> marks {};
        if (row.knobsVisited > 0)
        {
            const auto& letter = panel->getKnob (row.knobsVisited - 1).paramName;
            auto unit = rig.tree().getChildWithName ("F" + juce::String (id));
            unit.setProperty (letter + "3", 20105, nullptr);
            unit.setProperty (letter + "5", 10102, nullptr);
            marks[5] = 1;
        }
        std::array<int, 8> marked {};
        panel->checkMacroAssignState (marked);
        EXPECT_EQ (marked, marks);

        rack.deleteModule (id);
    }
}

// The biquad shows its Gain knob only for the shelves and the bell, from binding on and
// whatever the power; with the power off the Gain of the bell is shown greyed, while the
// selector and the display are hidden.
TEST (FilterPanelHooks, TheBiquadsGainShowsForTheShelvesAndTheBellWhateverThePower)
{
    for (int type = 0; type < 7; ++type)
    {
        EffectPanelScene<Biquad> scene (biquadId, [type] (juce::ValueTree t) { t.setProperty ("b", type, nullptr); });
        EXPECT_EQ (scene.panel->getKnob (Biquad::gainKnob).isVisible(), type > 3) << "bound with type " << type;
    }

    EffectPanelScene<Biquad> scene (biquadId, [] (juce::ValueTree t) { t.setProperty ("b", BiquadModeButton::bell, nullptr); });
    ASSERT_TRUE (scene.started());
    auto& p = *scene.panel;
    auto& gain = p.getKnob (Biquad::gainKnob);
    const auto pick = [&] (int type)
    {
        scene.undo().beginNewTransaction();
        click (p.mode.getButton (type));
        return followed (p.mode);
    };
    ASSERT_TRUE (pick (BiquadModeButton::lowPass));
    EXPECT_FALSE (gain.isVisible()) << "LP hides Gain";
    p.pwrStateChanged();
    p.undoRedoTrigged();
    EXPECT_FALSE (gain.isVisible()) << "and the power rule keeps it hidden";
    ASSERT_TRUE (pick (BiquadModeButton::bell));
    EXPECT_TRUE (gain.isVisible()) << "BELL shows it";
    EXPECT_EQ (gain.getBounds(), R (144, 126, 52, 52)) << "in its place";

    p.titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (gain.isVisible());
    EXPECT_FALSE (gain.isEnabled());
    EXPECT_FALSE (p.mode.isVisible());
    EXPECT_FALSE (p.display.isVisible());
    EXPECT_FALSE (p.getKnob (Biquad::cutoffKnob).isEnabled());
    ASSERT_TRUE (pick (BiquadModeButton::notch)); // an undo can change the type while it is off
    EXPECT_FALSE (gain.isVisible());
}

//==============================================================================
// A click on "BELL" writes "b" = 5 once; a click on the lit button writes nothing; an Undo
// relights the old button and the Gain knob follows, once the selector has followed. A stored
// type beyond the last is stored as "HI" and lights it.
TEST (FilterPanelSelectors, AClickWritesOnceUndoRelightsAndAStoredValueBeyondTheLastLightsTheLast)
{
    EffectPanelScene<Biquad> scene (biquadId);
    ASSERT_TRUE (scene.started());
    auto& p = *scene.panel;
    PropertyWriteCounter writes (scene.tree, "b");
    scene.undo().beginNewTransaction();
    click (p.mode.getButton (BiquadModeButton::bell));
    EXPECT_EQ ((int) scene.tree["b"], 5);
    ASSERT_TRUE (followed (p.mode));
    scene.undo().beginNewTransaction();
    click (p.mode.getButton (BiquadModeButton::bell));
    ASSERT_TRUE (followed (p.mode));
    EXPECT_EQ (writes.count, 1);
    EXPECT_TRUE (litAndCurrent (p.mode, BiquadModeButton::bell));
    EXPECT_TRUE (p.getKnob (Biquad::gainKnob).isVisible());

    ASSERT_TRUE (scene.undo().undo());
    p.undoRedoTrigged();
    EXPECT_TRUE (pumpUntil ([&] { return litAndCurrent (p.mode, BiquadModeButton::lowPass); }));
    EXPECT_FALSE (p.getKnob (Biquad::gainKnob).isVisible());
    EXPECT_EQ (writes.count, 2);

    EffectPanelScene<Biquad> beyond (biquadId, [] (juce::ValueTree t) { t.setProperty ("b", 9, nullptr); });
    EXPECT_TRUE (litAndCurrent (beyond.panel->mode, BiquadModeButton::highShelf));
    EXPECT_EQ ((int) beyond.tree["b"], 6);
    EXPECT_FALSE (beyond.undo().canUndo());
    EXPECT_TRUE (beyond.panel->getKnob (Biquad::gainKnob).isVisible());

    // The ladder's and the formant's selectors write the same way.
    EffectPanelScene<Ladder> ladder (ladderId);
    EffectPanelScene<Formant> formant (formantId);
    for (auto* s : { (FxModeSelector*) &ladder.panel->mode, (FxModeSelector*) &formant.panel->mode })
    {
        auto tree = s == &ladder.panel->mode ? ladder.tree : formant.tree;
        click (s->getButton (2));
        EXPECT_EQ ((int) tree["b"], 2);
        EXPECT_TRUE (followed (*s));
        EXPECT_TRUE (litAndCurrent (*s, 2));
    }
}

//==============================================================================
// At the design size (200 x 182): one knob row at the bottom, the selector row 6 above it, the
// top box above all; the display fills the top box less 2, the ladder's Smooth plate takes
// 0.605 of the width, the formant's Vowel box 67 of it.
TEST (FilterPanelLayout, ControlsWhereTheGridPutsThemAndTheLaddersButtonsAt21)
{
    ThreePanels scenes;
    auto& b = *scenes.biquad.panel;
    auto& l = *scenes.ladder.panel;
    auto& f = *scenes.formant.panel;
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    const Case cases[] = {
        { "biquad Cutoff", &b.getKnob (Biquad::cutoffKnob), { 28, 126, 56, 52 } },
        { "biquad Q", &b.getKnob (Biquad::qKnob), { 86, 126, 56, 52 } },
        { "biquad Gain", &b.getKnob (Biquad::gainKnob), { 144, 126, 52, 52 } },
        { "biquad selector", &b.mode, { 29, 99, 166, 20 } },
        { "biquad display", &b.display, { 30, 6, 164, 89 } },
        { "biquad BELL", b.mode.buttons[5], { 116, 1, 23, 18 } },
        { "ladder Drive", &l.getKnob (Ladder::driveKnob), { 144, 126, 52, 52 } },
        { "ladder display", &l.display, { 30, 6, 164, 89 } },
        { "ladder selector", &l.mode, { 29, 99, 65, 20 } },
        { "ladder HP", l.mode.buttons[2], { 43, 1, 21, 18 } },
        { "ladder Smooth box", &l.getBox (Ladder::smoothBox), { 145, 101, 48, 16 } },
        { "formant Vowel", &f.getKnob (Formant::vowelKnob), { 33, 23, 56, 54 } },
        { "formant Smooth", &f.getKnob (Formant::smoothKnob), { 28, 126, 56, 52 } },
        { "formant Mix", &f.getKnob (Formant::mixKnob), { 144, 126, 52, 52 } },
        { "formant selector", &f.mode, { 29, 99, 166, 20 } },
        { "formant Children", f.mode.buttons[2], { 110, 1, 52, 18 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.bounds) << c.what;
    EXPECT_EQ (f.getReadoutArea(), juce::Rectangle<float> (96, 5, 99, 91));
    EXPECT_EQ (f.outline.getPath().getBounds(), juce::Rectangle<float> (28.5f, 4.5f, 65, 91));
    EXPECT_EQ (b.panelPath.getPath().getBounds(), juce::Rectangle<float> (28, 4, 168, 116));
    EXPECT_EQ (f.panelPath.getPath().getBounds(), juce::Rectangle<float> (28, 4, 168, 116));
    // The Smooth caption left of its box.
    const auto caption = l.captionPath.getPath().getBounds();
    EXPECT_GT (caption.getX(), 96.0f);
    EXPECT_LT (caption.getRight(), 141.0f);
    EXPECT_NEAR (caption.getCentreY(), 109.0f, 2.0f);

    // The ladder's buttons stay 21 wide at any width; the biquad's scale.
    for (const int w : { 150, 200, 320 })
    {
        l.setSize (w, 182);
        b.setSize (w, 182);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (l.mode.buttons[i]->getBounds(), R (1 + 21 * i, 1, 21, 18)) << w;
        EXPECT_EQ (b.mode.buttons[6]->getWidth(), (int) (0.1425f * (float) (w - 24 - 8 - 4))) << w;
    }

    // Folded, nothing of the panel's own moves; squeezed, nothing becomes negative.
    for (auto* p : { (FX_EffectPanelBase*) &b, (FX_EffectPanelBase*) &l, (FX_EffectPanelBase*) &f })
        expectFoldKeepsAndSqueezeNeverNegative (*p, p->getKnob (1), { 200, 182 });
}

//==============================================================================
// The biquad's unit, run by the test into the panel's own hub at 44.1 kHz (the display's
// design rate), publishes its curve; the display draws it where the unit's measured gain
// lies, at 20 frequencies of the display's axis, within 0.5 dB (where it falls below -24 dB,
// under the bottom edge at 1.130 H).
TEST (FilterPanelDisplay, TheBiquadsCurveIsTheUnitsMeasuredResponse)
{
    struct Setting
    {
        const char* what;
        int type;
        double gain; // "e0"
    };
    for (const auto& s : { Setting { "low-pass", BiquadModeButton::lowPass, 0.5 }, Setting { "bell +12 dB", BiquadModeButton::bell, 1.0 } })
    {
        SCOPED_TRACE (s.what);
        EffectPanelScene<Biquad> scene (biquadId);
        auto& md = *scene.editor.masterData;
        FxTestRig rig (md, scene.editor.masterTree);
        constexpr int block = 512;
        auto unit = rig.build (biquadId, std::vector<std::pair<const char*, float>> { { "b", (float) s.type }, { "c0", 0.5f }, { "d0", 0.5f }, { "e0", (float) s.gain } },
                               44100.0, block);

        // Settled, then an impulse: the unit's response, long enough to have died away.
        std::vector<float> l (1 << 16, 0.0f), r (1 << 16, 0.0f);
        FxTestRig::run (*unit, l.data(), r.data(), (size_t) (8 * block), block);
        std::fill (l.begin(), l.end(), 0.0f);
        l[0] = 1.0f;
        FxTestRig::run (*unit, l.data(), r.data(), l.size(), block);

        auto& display = scene.panel->display;
        display.createPath();
        ASSERT_FALSE (display.curve.getPath().isEmpty()) << "the unit published its curve";
        EXPECT_EQ (md.fxDispSigMap.get (biquadId * 100 + 50), 0.0f);

        const float plotWidth = (float) display.getWidth() - 2.0f, plotHeight = (float) display.getHeight() - 2.0f;
        for (int i = 2; i < 96; i += 5) // 19 points of the axis ...
        {
            const double t = i / 95.0, hz = 20.0 * std::pow (1100.0, t);
            std::complex<double> h;
            for (size_t n = 0; n < l.size(); ++n)
                h += (double) l[n] * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * (double) n / 44100.0);
            const double dB = 20.0 * std::log10 (std::abs (h));
            const auto y = curveYAt (display, plotWidth * (float) t);
            ASSERT_TRUE (y.has_value()) << hz;
            if (dB > -23.0)
            {
                EXPECT_NEAR (dBAtY (*y, plotHeight), dB, 0.5) << hz << " Hz";
            }
            else if (dB < -25.0)
            {
                EXPECT_NEAR (*y, 1.130f * plotHeight, 0.05f) << hz << " Hz at " << dB << " dB";
            }
        }
        // ... and the last one.
        const auto last = curveYAt (display, plotWidth - 0.01f);
        ASSERT_TRUE (last.has_value());
        EXPECT_GT (*last, 0.0f);
    }
}

// Levels at the display's limits: +30 dB at 0.0170 H, below -24 dB at 1.130 H; 0 dB on the
// 0 dB line at mid height.
TEST (FilterPanelDisplay, LimitsAndTheZeroLine)
{
    EffectPanelScene<Ladder> scene (ladderId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    const float h = (float) display.getHeight(), plotHeight = h - 2.0f;
    const auto line = display.zeroLine.getPath().getBounds();
    EXPECT_EQ (line, juce::Rectangle<float> (0.0f, h / 2.0f - 0.5f, (float) display.getWidth(), 1.0f));
    struct Case
    {
        const char* what;
        float gain, y;
    };
    for (const auto& c : { Case { "+30 dB", 31.623f, 0.0170f * plotHeight }, Case { "0 dB", 1.0f, 0.5f * plotHeight },
                           Case { "-30 dB", 0.0316f, 1.130f * plotHeight } })
    {
        publishCurve (md, ladderId, { c.gain, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f });
        display.createPath();
        EXPECT_NEAR (display.curve.getPath().getBounds().getCentreY(), c.y, 0.02f) << c.what;
    }
}

// A drag in the display past its top-right corner sets Cutoff and Q to exactly 1 through their
// knobs, as one undo step; past the bottom-left corner to 0. Biquad and ladder alike.
TEST (FilterPanelDisplay, ADragPastACornerWritesCutoffAndQAsOneUndoStep)
{
    EffectPanelScene<Biquad> biquad (biquadId);
    EffectPanelScene<Ladder> ladder (ladderId);
    struct Case
    {
        const char* what;
        FxFilterDispPanel& display;
        juce::ValueTree tree;
        juce::UndoManager& undo;
    };
    for (const auto& c : { Case { "biquad", biquad.panel->display, biquad.tree, biquad.undo() },
                           Case { "ladder", ladder.panel->display, ladder.tree, ladder.undo() } })
    {
        SCOPED_TRACE (c.what);
        const float w = (float) c.display.getWidth(), h = (float) c.display.getHeight();
        for (const auto& [to, value] : { std::pair (juce::Point<float> (w + 30.0f, -20.0f), 1.0),
                                         std::pair (juce::Point<float> (-5.0f, h + 8.0f), 0.0) })
        {
            c.undo.beginNewTransaction();
            c.display.mouseDown (mouseEventAt (c.display, { w / 2.0f, h / 2.0f }));
            c.display.mouseDrag (mouseEventAt (c.display, to));
            pumpPending();
            c.display.mouseUp (mouseEventAt (c.display, to, {}));
            EXPECT_EQ ((double) c.tree["c0"], value);
            EXPECT_EQ ((double) c.tree["d0"], value);
            ASSERT_TRUE (c.undo.undo());
            EXPECT_EQ ((double) c.tree["c0"], (double) 0.7f);
            EXPECT_EQ ((double) c.tree["d0"], 0.5);
        }
    }
}

// The start step asks the unit for its curve (key + 60 set to 0), after the power rule.
TEST (FilterPanelDisplay, TheStartAsksForTheCurve)
{
    EffectPanelScene<Biquad> biquad (biquadId, [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    EffectPanelScene<Ladder> ladder (ladderId);
    for (auto* md : { biquad.editor.masterData.get(), ladder.editor.masterData.get() })
        for (const int id : { biquadId, ladderId })
            md->fxDispSigMap.set (id * 100 + 60, 1.0f);
    ASSERT_TRUE (biquad.started() && ladder.started());
    EXPECT_EQ (biquad.editor.masterData->fxDispSigMap.get (biquadId * 100 + 60), 0.0f);
    EXPECT_EQ (ladder.editor.masterData->fxDispSigMap.get (ladderId * 100 + 60), 0.0f);
    EXPECT_FALSE (biquad.panel->display.isVisible()) << "stored off";
}

//==============================================================================
// At 1x and 1.5x: the plates of the top box and the selector row on the body, the lit first
// button, the display's 0 dB line and a published curve, the ladder's Smooth caption, the
// formant's outlined Vowel box and its letter; with the power off the selectors, the displays,
// the captions and the letter are gone and the plates stay.
TEST (FilterPanelDrawing, PlatesSelectorsDisplaysAndCaptionsAtBothScalesWithThePowerOnAndOff)
{
    ScopedEditorLookAndFeel laf;
    for (const bool powered : { true, false })
    {
        ThreePanels scenes ([powered] (juce::ValueTree t) { t.setProperty ("a", powered ? 1 : 0, nullptr); });
        ASSERT_TRUE (scenes.started());
        for (const auto& [scene, id] : { std::pair (&scenes.biquad.editor, biquadId), std::pair (&scenes.ladder.editor, ladderId) })
        {
            scene->masterData->fxDispSigMap.set (id * 100 + 51, 0.5f);
            scene->masterData->fxDispSigMap.set (id * 100 + 52, 0.5f);
            publishCurve (*scene->masterData, id, { 0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f }); // -6 dB, flat
        }
        scenes.biquad.panel->display.createPath();
        scenes.ladder.panel->display.createPath();

        for (const auto& m : scenes.all())
        {
            auto& p = m.panel;
            for (float s : { 1.0f, secondScale })
            {
                SCOPED_TRACE (juce::String (m.name) + " at " + juce::String (s) + (powered ? "" : " off"));
                const auto image = renderComponent (p, s);
                // The body between the top box and the selector row, and above the knobs.
                EXPECT_TRUE (designRegionIs (image, s, { 30.0f, 97.0f, 164.0f, 1.0f }, bodyColour));
                EXPECT_TRUE (designRegionIs (image, s, { 30.0f, 120.0f, 164.0f, 5.0f }, bodyColour));
                // The selector row's plate right of the selector, and its first button lit.
                const auto first = (m.selector.buttons[0]->getBounds() + m.selector.getPosition()).toFloat().reduced (2.0f);
                if (powered)
                    EXPECT_GT (countPixelsLike (image, coveredPixels (first, s), buttonOnColour), first.getWidth() * first.getHeight() * s * s / 3);
                else
                    EXPECT_TRUE (designRegionIs (image, s, first, plateColour));
            }
        }

        // The displays: the 0 dB line at mid height and the -6 dB curve below it, on the plate.
        for (auto* p : { (FX_EffectPanelBase*) scenes.biquad.panel.get(), (FX_EffectPanelBase*) scenes.ladder.panel.get() })
        {
            auto& display = p == scenes.biquad.panel.get() ? scenes.biquad.panel->display : scenes.ladder.panel->display;
            const auto d = display.getBounds().toFloat();
            for (float s : { 1.0f, secondScale })
            {
                SCOPED_TRACE (juce::String (s) + (powered ? "" : " off"));
                const auto image = renderComponent (*p, s);
                const auto lineRow = coveredPixels ({ d.getX() + 40.0f, d.getCentreY() - 0.5f, 40.0f, 1.0f }, s);
                const auto curveY = d.getY() + (1.0f - 0.58332f * FxFilterDispPanel::levelOf (0.5f)) * 1.2f * (d.getHeight() - 2.0f);
                const auto curveRow = coveredPixels ({ d.getX() + 40.0f, curveY - 0.8f, 40.0f, 1.6f }, s);
                if (powered)
                {
                    EXPECT_GT (countPixelsLike (image, lineRow, zeroLineColour, 2), lineRow.getWidth() * 3 / 4);
                    EXPECT_GT (countPixelsLike (image, curveRow, curveColour, 8), curveRow.getWidth() * 3 / 4);
                    EXPECT_GT (countPixelsLike (image, coveredPixels (d.withSizeKeepingCentre (0.12f * d.getHeight(), 0.12f * d.getHeight()), s), circleColour, 30), 4);
                }
                else
                {
                    EXPECT_TRUE (designRegionIs (image, s, d.reduced (1.0f), plateColour)) << "the display hidden";
                }
            }
        }

        // The ladder's Smooth caption and the formant's letter (drawn once the unit's vowel is
        // read; here as the poll would draw it).
        auto& f = *scenes.formant.panel;
        f.timerCallback (Formant::pollTimer);
        for (float s : { 1.0f, secondScale })
        {
            const auto ladderImage = renderComponent (*scenes.ladder.panel, s);
            const auto captionArea = coveredPixels ({ 97.0f, 99.0f, 43.0f, 20.0f }, s);
            EXPECT_EQ (countPixelsLike (ladderImage, captionArea, captionColour, 40) > 10, powered);

            const auto formantImage = renderComponent (f, s);
            const auto letter = coveredPixels (f.getReadoutArea(), s);
            EXPECT_EQ (countPixelsLike (formantImage, letter, captionColour, 40) > 40 * s * s, powered);
            EXPECT_GT (countPixelsLike (formantImage, coveredPixels ({ 28.0f, 40.0f, 2.0f, 40.0f }, s), plateColour, 30), 0) << "the Vowel box's left edge";
            EXPECT_TRUE (designRegionIs (formantImage, s, { 31.0f, 8.0f, 60.0f, 12.0f }, bodyColour)) << "inside the Vowel box, above its knob";
        }
    }
}
