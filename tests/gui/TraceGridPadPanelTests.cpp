// The random, envelope follower, XY pad and gate sequencer panels offscreen, in the editor
// stand-in: the texts their controls show, a new unit's properties and Initialize's undo step,
// the layout at the design size, the traces fed by hub values the test sets (offscreen nothing
// steps a display: the tests do), the follower's filter type and mode, the pad's mouse and
// circles, the grid's mouse, marker and dice, and the drawing at 1x and 1.5x. Through the
// bundle: tests/host/GuiTraceGridPadHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "ModRackTestRig.h"
#include "SourcePanelTestRig.h"

#include "gui/modrack/Mod_EnvfPanel.h"
#include "gui/modrack/Mod_GateSeqPanel.h"
#include "gui/modrack/Mod_RndPanel.h"
#include "gui/modrack/Mod_XyPanel.h"

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Rnd = SourcePanelScene<Mod_RndPanel>;
using Envf = SourcePanelScene<Mod_EnvfPanel>;
using Xy = SourcePanelScene<Mod_XyPanel>;
using Gate = SourcePanelScene<Mod_GateSeqPanel>;

// Compared exactly against fills and rendered pixels, so a change to a panel's palette shows up
// here.
constexpr juce::uint32 backingColour = 0xff171819, rndTrace = 0xfff8cb2c, envfTrace = 0xffd15072,
                       padColour = 0xfff8aba5, cellOn = 0xff3fbab4, cellOff = 0xff0f3e3b, markerColour = 0xffefa1d2;

// Row-major: cell i, in row i / 4 and column i % 4, is stored under cellNames[i]. cellsOn and
// cellCentre use the same index.
const char* const cellNames[] = { "g10", "g11", "g12", "g13", "g14", "g15", "g16", "g17",
                                  "g18", "g19", "g20", "g21", "g22", "g23", "g24", "g25" };

// The gate defaults plus all sixteen cells off, built by a function so each use gets a fresh
// vector.
std::vector<Expected> newGate()
{
    std::vector<Expected> e { { "a", 1 }, { "b", 1 }, { "d", 1 }, { "e0", 0.85 }, { "f0", 1.0 }, { "h0", 15 } };
    for (const auto* cell : cellNames)
        e.push_back ({ cell, 0 });
    return e;
}
const std::vector<Expected> newRnd { { "a", 1 }, { "b", 0 }, { "c", 0 }, { "d", 0 }, { "e0", 0.3 }, { "f0", 0.0 }, { "g0", 1.0 } };
const std::vector<Expected> newEnvf { { "a", 1 },     { "b", 0 },     { "g", 0 },     { "i", 0 },       { "c0", 0.5 },
                                      { "d0", 0.5 },  { "e0", 0.0 },  { "f0", 0.3 },  { "h0", 0.8728 } };
const std::vector<Expected> newXy { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 } };

// Stores every value outside the history, as a load would.
std::function<void (juce::ValueTree)> storing (std::vector<Expected> values)
{
    // The values are captured by copy, so the callback still holds them after the caller's vector
    // is gone.
    return [values] (juce::ValueTree t) { store (t, values); };
}

void publish (MasterData& hub, int unitId, int k, float v)
{
    // Keys are the unit id times 100 plus the slot. For example, unit 13100, slot 51 gives key
    // 1310051.
    hub.modDispSigMap.set (unitId * 100 + k, v);
}

// The grid's cells that are on, as stored.
std::vector<int> cellsOn (const juce::ValueTree& t)
{
    std::vector<int> on;
    for (int i = 0; i < 16; ++i)
        if ((int) t[cellNames[i]] != 0)
            on.push_back (i);
    return on;
}

// The centre of grid cell i in the grid's coordinates.
juce::Point<float> cellCentre (int i)
{
    // Cells are 21 wide after a 4-pixel margin. For example, i = 6 is column 2, row 1, giving
    // centre (4 + 42 + 10.5, 4 + 21 + 10.5) = (56.5, 35.5).
    return { 4.0f + 21.0f * (float) (i % 4) + 10.5f, 4.0f + 21.0f * (float) (i / 4) + 10.5f };
}
} // namespace

//==============================================================================
TEST (TraceGridPadTexts, EachControlShowsItsFigures)
{
    // The same ids addSource hands out for types 13, 14, 15 and 18 in the tree tests.
    Rnd rnd (13100);
    Envf envf (14100);
    Xy xy (15100);
    Gate gate (18100);
    // A null sync pointer leaves sync alone; otherwise the toggle is set first, because the rate
    // text depends on it.
    struct Case
    {
        const char* what;
        juce::Slider& control;
        juce::Button* sync;
        bool synced;
        double x;
        const char* text;
    };
    auto& r = *rnd.panel;
    auto& e = *envf.panel;
    auto& g = *gate.panel;
    const Case cases[] = {
        { "random Rate", r.rate.knob, &r.syncButton, false, 0.0, "0.01 Hz" },
        { "random Rate", r.rate.knob, &r.syncButton, false, 1.0, "20.00 Hz" },
        { "random Rate synced", r.rate.knob, &r.syncButton, true, 1.0, "1/64" },
        { "Smooth", r.smooth.knob, nullptr, false, 0.456, "45" },
        { "InGain", e.inGain.knob, nullptr, false, 0.0, "-24.0dB" },
        { "InGain", e.inGain.knob, nullptr, false, 0.5, "0.0dB" },
        { "InGain", e.inGain.knob, nullptr, false, 1.0, "+24.0dB" },
        { "Freq", e.freq.knob, nullptr, false, 0.0, "20 Hz" },
        { "Freq", e.freq.knob, nullptr, false, 0.5, "664.1 Hz" },
        { "Freq", e.freq.knob, nullptr, false, 1.0, "22 kHz" },
        { "Thresh", e.thresh.knob, nullptr, false, 0.0, "-60 dB" },
        { "Thresh", e.thresh.knob, nullptr, false, 0.8728, "-7.64 dB" },
        { "Thresh", e.thresh.knob, nullptr, false, 1.0, "0 dB" },
        { "Fall", e.fall.knob, nullptr, false, 0.3, "30" },
        { "X", xy.panel->xKnob.knob, nullptr, false, 0.0, "-100" },
        { "X", xy.panel->xKnob.knob, nullptr, false, 0.5, "0" },
        { "Y", xy.panel->yKnob.knob, nullptr, false, 0.502, "+0" },
        { "Y", xy.panel->yKnob.knob, nullptr, false, 1.0, "+100" },
        { "Prob", g.prob.knob, nullptr, false, 0.5, "50%" },
        { "Prob", g.prob.knob, nullptr, false, 1.0, "100%" },
        { "step count", g.size, nullptr, false, 1.0, "2" },
        { "step count", g.size, nullptr, false, 15.0, "16" },
        { "gate Rate synced", g.rate.knob, &g.syncButton, true, 0.85, "1/16" },
        { "gate Rate", g.rate.knob, &g.syncButton, false, 0.0, "0.01 Hz" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (c.x));
        if (c.sync != nullptr)
            c.sync->setToggleState (c.synced, juce::sendNotificationSync);
        // The value is given normalised, from 0 to 1, and the control's own formatting turns it
        // into text.
        EXPECT_EQ (c.control.getTextFromValue (c.x), c.text);
    }
    EXPECT_EQ (g.order.getTooltip(), "Selects the step order"); // not the chooser's "Tooltip"
    EXPECT_EQ (g.size.getName(), "size");
    EXPECT_EQ (g.order.getType(), (int) ShapeSelComp::stepOrders);
}

//==============================================================================
TEST (TraceGridPadTree, NewSourcesHoldTheirDefaults)
{
    ModRackRig rig;
    int position = 0;
    for (const int type : { 13, 14, 15, 18 })
        EXPECT_EQ (rig.rack().addSource (type, position++), type * 1000 + 100);
    struct Case
    {
        const char* unit;
        std::vector<Expected> expected;
        const char* knobLetters;
    };
    // knobLetters names the properties whose slots must hold no assignment in a new unit.
    const Case cases[] = { { "M13100", newRnd, "efg" }, { "M14100", newEnvf, "cdefh" }, { "M15100", newXy, "bc" },
                           { "M18100", newGate(), "ef" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.unit);
        // Some defaults arrive one asynchronous update later; the EXPECT that follows reports any
        // value that never arrived.
        pumpUntil ([&] { return (bool) holds (rig.tree().getChildWithName (c.unit), c.expected); });
        EXPECT_TRUE (holds (rig.tree().getChildWithName (c.unit), c.expected));
        EXPECT_TRUE (slotsClearOf (rig.tree().getChildWithName (c.unit), c.knobLetters));
    }
    ASSERT_TRUE (rig.orderBecomes ("MOD:13100 14100 15100 18100"));
}

TEST (TraceGridPadTree, InitializeWritesTheDefaultsAsOneStepThatUndoTakesBack)
{
    // The gate setup differs from the defaults in every listed property.
    std::vector<Expected> usedGate { { "a", 0 }, { "b", 0 }, { "d", 4 }, { "e0", 0.2 }, { "f0", 0.4 }, { "h0", 3 }, { "f3", 13100 } };
    // Turns on cells 0, 3, 6, 9, 12 and 15.
    for (int i = 0; i < 16; i += 3)
        usedGate.push_back ({ cellNames[i], 1 });
    // The values are stored outside the undo history, so the undo after Initialize returns to them
    // rather than to an empty tree.
    Rnd rnd (13100, storing ({ { "a", 0 }, { "b", 1 }, { "c", 1 }, { "d", 1 }, { "e0", 0.9 }, { "g0", 0.1 }, { "e1", 10100 } }));
    Envf envf (14100, storing ({ { "b", 1 }, { "g", 1 }, { "i", 3 }, { "c0", 0.9 }, { "d0", 0.1 }, { "h0", 0.2 } }));
    Xy xy (15100, storing ({ { "a", 0 }, { "b0", 0.1 }, { "c0", 0.9 }, { "c5", 10100 } }));
    Gate gate (18100, storing (usedGate));
    struct Member
    {
        const char* what;
        std::function<void()> initialize, undo;
        juce::ValueTree tree;
        std::vector<Expected> expected;
        const char* knobLetters;
    };
    const Member members[] = {
        { "random", [&] { rnd.initializeAsNew(); }, [&] { rnd.undoStep(); }, rnd.tree, newRnd, "efg" },
        { "envelope follower", [&] { envf.initializeAsNew(); }, [&] { envf.undoStep(); }, envf.tree, newEnvf, "cdefh" },
        { "XY", [&] { xy.initializeAsNew(); }, [&] { xy.undoStep(); }, xy.tree, newXy, "bc" },
        { "gate sequencer", [&] { gate.initializeAsNew(); }, [&] { gate.undoStep(); }, gate.tree, newGate(), "ef" },
    };
    for (const auto& m : members)
    {
        SCOPED_TRACE (m.what);
        // A deep copy, so the comparison below is against the state before Initialize rather than
        // a tree that changes with it.
        const auto before = m.tree.createCopy();
        m.initialize();
        // The filter type and the step order follow one asynchronous update later.
        pumpUntil ([&] { return (bool) holds (m.tree, m.expected); });
        EXPECT_TRUE (holds (m.tree, m.expected));
        EXPECT_TRUE (slotsClearOf (m.tree, m.knobLetters));
        // A single undo must restore every property, which holds only if Initialize was recorded
        // as one step.
        m.undo();
        for (int i = 0; i < before.getNumProperties(); ++i)
        {
            const auto name = before.getPropertyName (i);
            // Compared as text, property by property, over everything the unit held before.
            EXPECT_EQ (m.tree[name].toString(), before[name].toString()) << name.toString();
        }
    }
}

//==============================================================================
TEST (TraceGridPadLayout, ControlsAtTheDesignSize)
{
    Rnd rnd (13100);
    Envf envf (14100);
    Xy xy (15100);
    Gate gate (18100);
    auto& r = *rnd.panel;
    auto& e = *envf.panel;
    auto& x = *xy.panel;
    auto& g = *gate.panel;
    struct Case
    {
        const char* what;
        juce::Component& c;
        R bounds;
    };
    // Panels 148 wide use two 56-wide columns at x 28 and 88. The follower, 200 wide, uses three
    // columns from x 28 to 196.
    const Case cases[] = {
        { "random display", r.display, { 28, 4, 116, 40 } },   { "sync", r.syncButton, { 28, 45, 38, 20 } },
        { "Bi", r.biButton, { 67, 45, 38, 20 } },              { "lin", r.linButton, { 106, 45, 38, 20 } },
        { "Rate", r.rate, { 28, 70, 56, 52 } },                { "Smooth", r.smooth, { 88, 70, 56, 52 } },
        { "Level", r.level, { 88, 124, 56, 52 } },             { "follower display", e.display, { 28, 4, 168, 40 } },
        { "SC", e.scButton, { 28, 45, 83, 20 } },              { "DYN", e.dynButton, { 112, 45, 84, 20 } },
        { "filter type", e.filterType, { 28, 70, 55, 52 } },   { "Freq", e.freq, { 85, 70, 53, 52 } },
        { "InGain", e.inGain, { 140, 70, 56, 52 } },           { "Thresh", e.thresh, { 28, 124, 53, 52 } },
        { "Rise", e.rise, { 83, 124, 53, 52 } },               { "Fall", e.fall, { 140, 124, 56, 52 } },
        { "\"--\"", e.filterType.buttons[0], { 5, 1, 45, 11 } }, { "\"HP\"", e.filterType.buttons[3], { 5, 37, 45, 11 } },
        { "pad", x.pad, { 40, 4, 92, 92 } },                   { "X handle", x.xHandle, { 60, 100, 23, 17 } },
        { "Y handle", x.yHandle, { 118, 100, 23, 17 } },       { "X", x.xKnob, { 28, 124, 56, 52 } },
        { "Y", x.yKnob, { 88, 124, 56, 52 } },                 { "grid", g.grid, { 40, 4, 92, 92 } },
        { "gate sync", g.syncButton, { 28, 97, 24, 23 } },     { "order", g.order, { 54, 98, 35, 21 } },
        { "size", g.size, { 91, 97, 24, 23 } },                { "Dice", g.diceButton, { 116, 97, 28, 23 } },
        { "gate Rate", g.rate, { 28, 124, 56, 52 } },          { "Prob", g.prob, { 88, 124, 56, 52 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c.getBounds(), c.bounds) << c.what;
    // Each cell is a 21 by 21 square at 4 + 21 times its column and row, inside the 92-wide grid.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (g.grid.cells[(size_t) i].getBounds(), R (4 + 21 * (i % 4), 4 + 21 * (i / 4), 21, 21)) << i;
    // The follower's columns: (int) (168 x 0.333333f) = 55, not 56.
    EXPECT_EQ (e.filterType.getWidth(), 55);
    // Nothing in the random panel's bottom-left cell.
    for (auto* child : r.getChildren())
        if (child->isVisible() && child != &r.panelPath && child->getBounds() != r.getLocalBounds())
            EXPECT_FALSE (child->getBounds().intersects (R (28, 124, 56, 52))) << child->getBounds().toString();
    // 0.16 of the 92-pixel pad: 14.72.
    EXPECT_NEAR (x.pad.getDiameter(), 14.72f, 1.0e-5f);
    // Three of the panels are 148 wide; the follower, checked next, is 200.
    for (auto* p : std::initializer_list<Mod_UnitPanelBase*> { &r, &x, &g })
        EXPECT_EQ (p->getPnlW(), 148);
    EXPECT_EQ (e.getPnlW(), 200);
}

//==============================================================================
// Nothing until the published phase first moves; then a step per update from the left edge,
// 127 points a sweep at the output's level; a resize or a return to the screen starts a new
// sweep; a phase that holds still keeps the trace running at the last level.
TEST (RandomTrace, SweepsAtThePublishedLevelFromTheFirstPhaseChange)
{
    Rnd rnd (13100);
    ASSERT_TRUE (rnd.started());
    auto& d = rnd.panel->display;
    EXPECT_EQ (d.trace.getFill().colour.getARGB(), rndTrace);
    // Slot 51 carries the level and slot 50 the phase. Only the level is set here, so the five
    // updates must draw nothing.
    publish (rnd.hub(), 13100, 51, 0.7f);
    for (int i = 0; i < 5; ++i)
        d.updatePath();
    EXPECT_FALSE (d.hasStarted());
    EXPECT_TRUE (d.trace.getPath().isEmpty()) << "a trace before the engine ran";

    const auto area = d.getArea();
    EXPECT_NEAR (area.getX(), 2.32f, 1.0e-5f);
    EXPECT_NEAR (area.getY(), 4.8f, 1.0e-5f);
    EXPECT_NEAR (area.getHeight(), 30.4f, 1.0e-4f);
    // The level whose line lies on panel row 24.5: whole pixels at both scales.
    const float level = 1.0f - (20.5f - area.getY()) / area.getHeight();
    publish (rnd.hub(), 13100, 50, 0.25f);
    publish (rnd.hub(), 13100, 51, level);
    // One point per update, so 127 updates give 127 points.
    for (int i = 0; i < 127; ++i)
        d.updatePath();
    EXPECT_TRUE (d.hasStarted());
    EXPECT_EQ (d.numPoints(), 127);
    const auto b = d.trace.getPath().getBounds();
    EXPECT_NEAR (b.getX(), area.getX(), 0.01f);
    // Points are spaced a 128th of the width apart, so point 127 sits at 126/128.
    EXPECT_NEAR (b.getRight(), area.getX() + 126.0f / 128.0f * area.getWidth(), 0.01f);
    for (const float s : { 1.0f, secondScale })
    {
        const auto image = rnd.render (s);
        // A one-pixel row from x 40 to 130 in the trace colour, with a tolerance of 2.
        EXPECT_TRUE (designRegionIs (image, s, { 40, 24, 90, 1 }, rndTrace, 2)) << s;
        // Below the line the backing shows, so the trace is a line and not a filled area.
        EXPECT_TRUE (designRegionIs (image, s, { 40, 27, 90, 4 }, backingColour)) << s;
    }
    // Update 128 clears the sweep and starts again with one point.
    d.updatePath();
    EXPECT_EQ (d.numPoints(), 1) << "the 128th step starts a new sweep";

    // The phase stops: the trace runs on at the last level, even when the output changes.
    publish (rnd.hub(), 13100, 51, 0.1f);
    for (int i = 0; i < 9; ++i)
        d.updatePath();
    // The one point left from the reset plus nine more updates.
    EXPECT_EQ (d.numPoints(), 10);
    // The line stays at the old level; the newly published 0.1 is ignored while the phase holds
    // still.
    EXPECT_NEAR (d.trace.getPath().getBounds().getCentreY(), area.getY() + (1.0f - level) * area.getHeight(), 0.01f);

    d.setSize (d.getWidth() - 20, d.getHeight());
    // The display's width changed, so this update starts a new sweep.
    d.updatePath();
    EXPECT_EQ (d.numPoints(), 1) << "a resize starts a new sweep";
}

// The centre line shows behind the trace exactly while "Bi" is on, after undo and redo too.
TEST (RandomTrace, CentreLineFollowsBi)
{
    Rnd rnd (13100);
    ASSERT_TRUE (rnd.started());
    auto& p = *rnd.panel;
    // The same x span as the display (28 to 144) on panel row 24, the row the trace level above
    // was chosen for.
    EXPECT_EQ (p.centreLine.getPath().getBounds(), juce::Rectangle<float> (28, 24, 116, 1));
    // Returns the first failing result, so the message names the scale that failed.
    const auto lineIs = [&] (juce::uint32 colour)
    {
        for (const float s : { 1.0f, secondScale })
            if (auto r = designRegionIs (rnd.render (s), s, { 28, 24, 116, 1 }, colour); ! r)
                return r;
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE (lineIs (backingColour));
    // A fresh transaction makes the Bi change its own undo step.
    rnd.editor.undo.beginNewTransaction();
    p.biButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (lineIs (Mod_RndPanel::centreLineColour));
    rnd.undoStep();
    // Undo returns "c", the property Bi writes, to 0.
    EXPECT_EQ ((int) rnd.tree["c"], 0);
    EXPECT_TRUE (lineIs (backingColour));
    // Passing true redoes the step.
    rnd.undoStep (true);
    EXPECT_TRUE (lineIs (Mod_RndPanel::centreLineColour));
}

//==============================================================================
TEST (EnvelopeFollowerTrace, SweepsEveryStepAtThePublishedEnvelope)
{
    Envf envf (14100);
    ASSERT_TRUE (envf.started());
    auto& d = envf.panel->display;
    EXPECT_EQ (d.trace.getFill().colour.getARGB(), envfTrace);
    const auto area = d.getArea();
    const float level = 1.0f - (20.5f - area.getY()) / area.getHeight();
    publish (envf.hub(), 14100, 50, level);
    // The follower sweeps 254 points, twice the random display's count, spaced a 256th of the
    // width apart.
    for (int i = 0; i < 254; ++i)
        d.updatePath();
    EXPECT_EQ (d.numPoints(), 254);
    EXPECT_NEAR (d.trace.getPath().getBounds().getRight(), area.getX() + 253.0f / 256.0f * area.getWidth(), 0.01f);
    for (const float s : { 1.0f, secondScale })
        EXPECT_TRUE (designRegionIs (envf.render (s), s, { 40, 24, 140, 1 }, envfTrace, 2)) << s;
    // Update 255 resets to a single point.
    d.updatePath();
    EXPECT_EQ (d.numPoints(), 1);

    // A rise draws upwards.
    publish (envf.hub(), 14100, 50, 0.9f);
    d.updatePath();
    // At 0.9 the newest point lies in the top fifth of the area, since higher levels draw nearer
    // the top.
    EXPECT_LT (d.trace.getPath().getBounds().getY(), area.getY() + 0.2f * area.getHeight());
}

// Freq can be used while a filter is chosen and the unit is on; a change of the type made by
// undo lights its button one update later, Freq following.
TEST (EnvelopeFollowerPanel, FilterTypeDecidesFreq)
{
    // Stored "i" = 1 lights type button 1 from the start.
    Envf envf (14100, storing ({ { "i", 1 } }));
    ASSERT_TRUE (envf.started());
    auto& p = *envf.panel;
    auto& types = p.filterType.buttons;
    EXPECT_TRUE (types[1].getToggleState());
    EXPECT_TRUE (p.freq.isEnabled());

    envf.editor.undo.beginNewTransaction();
    types[0].setToggleState (true, juce::sendNotificationSync); // "--"
    // The tree changes at once, and choosing "--" disables Freq at once too.
    EXPECT_EQ ((int) envf.tree["i"], 0);
    EXPECT_FALSE (types[1].getToggleState());
    EXPECT_FALSE (p.freq.isEnabled());

    envf.editor.undo.beginNewTransaction();
    types[2].setToggleState (true, juce::sendNotificationSync); // "BP"
    EXPECT_EQ ((int) envf.tree["i"], 2);
    EXPECT_TRUE (p.freq.isEnabled()) << "not at once";

    // Two undos take "i" from 2 back through 0 to 1.
    envf.undoStep();
    envf.undoStep();
    EXPECT_EQ ((int) envf.tree["i"], 1);
    // The buttons follow the tree only after pending updates, so the check waits for them.
    EXPECT_TRUE (pumpUntil ([&] { return types[1].getToggleState() && ! types[0].getToggleState() && ! types[2].getToggleState(); }));
    EXPECT_TRUE (p.freq.isEnabled());

    // Switched off, Freq is disabled and the trace hidden whatever filter type is chosen.
    p.titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (p.freq.isEnabled());
    EXPECT_FALSE (p.display.trace.isVisible());
}

TEST (EnvelopeFollowerPanel, DynamicModeRenamesRiseAndFallAndEnablesThresh)
{
    Envf envf (14100);
    ASSERT_TRUE (envf.started());
    auto& p = *envf.panel;
    struct Mode
    {
        bool dynamic;
        const char *rise, *fall, *riseTip, *fallTip;
    };
    const Mode following { false, "Rise", "Fall", "Adjusts the rise time.", "Adjusts the fall time." },
        dynamic { true, "Atk/Rel", "Hold", "Adjusts the attack/release time of the envelope.",
                  "Adjusts the hold time to the envelope." };
    // Checks every text and the enablement that depend on the mode in one place.
    const auto shows = [&] (const Mode& m)
    {
        EXPECT_EQ (p.rise.knob.getName(), m.rise);
        EXPECT_EQ (p.fall.knob.getName(), m.fall);
        EXPECT_EQ (p.rise.knob.getTooltip(), m.riseTip);
        EXPECT_EQ (p.fall.knob.getTooltip(), m.fallTip);
        EXPECT_EQ (p.thresh.isEnabled(), m.dynamic);
        // The value text is the same in both modes: 0.5 reads "50".
        EXPECT_EQ (p.rise.knob.getTextFromValue (0.5), "50");
    };
    shows (following);
    envf.editor.undo.beginNewTransaction();
    p.dynButton.setToggleState (true, juce::sendNotificationSync);
    // The mode is stored as "g".
    EXPECT_EQ ((int) envf.tree["g"], 1);
    shows (dynamic);
    envf.undoStep();
    shows (following);
    envf.undoStep (true);
    shows (dynamic);
}

//==============================================================================
// A click or drag on the pad sets both knobs (y upwards), clamped to the pad.
TEST (XyPad, AClickOrDragSetsBothKnobs)
{
    Xy xy (15100);
    ASSERT_TRUE (xy.started());
    auto& pad = xy.panel->pad;
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        bool drag;
        double x, y;
    };
    // The pad is 92 square; x = px / 92 and y = 1 - py / 92. For example, (23, 69) gives 0.25 and
    // 1 - 0.75 = 0.25. Points outside the pad clamp to 0 or 1.
    const Case cases[] = {
        { "top-left", { 0, 0 }, false, 0.0, 1.0 },         { "bottom-right", { 92, 92 }, false, 1.0, 0.0 },
        { "a quarter in", { 23, 69 }, false, 0.25, 0.25 }, { "dragged beyond the bottom-left", { -40, 300 }, true, 0.0, 0.0 },
        { "dragged beyond the top-right", { 500, -9 }, true, 1.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto e = mouseEventAt (pad, c.at);
        if (c.drag)
            pad.mouseDrag (e);
        else
            pad.mouseDown (e);
        // The tree may be written one update later, so the check waits for an exact match of both
        // values.
        EXPECT_TRUE (pumpUntil ([&] { return (double) xy.tree["b0"] == c.x && (double) xy.tree["c0"] == c.y; }))
            << xy.tree["b0"].toString() << " " << xy.tree["c0"].toString();
        // The circle is filled while the mouse is down and returns to an outline on release when
        // not hovering.
        EXPECT_TRUE (pad.isCircleFilled()) << "pressed";
        pad.mouseUp (e);
        EXPECT_FALSE (pad.isCircleFilled()) << "released, not hovering";
    }
}

// The knob circle stands at the panel's own knob values (before any engine has read them), as
// an outline until the mouse hovers over it or presses on the pad; near the edges both circles
// stay inside the pad, while the hover test takes the circle's unclamped place.
TEST (XyPad, CirclesFollowTheKnobsAndTheOutputAndStayInside)
{
    Xy xy (15100);
    ASSERT_TRUE (xy.started());
    auto& p = *xy.panel;
    auto& pad = p.pad;
    EXPECT_EQ (p.xHandle.description, "MA15100");
    EXPECT_EQ (p.yHandle.description, "MA16100");
    // This panel's title bar hides its drag handle.
    EXPECT_FALSE (p.titleBar.dragHandle.isVisible());
    EXPECT_TRUE (pad.outputDot.getPath().isEmpty()) << "an output before the engine ran";

    p.xKnob.knob.setValue (0.25, juce::sendNotificationSync);
    p.yKnob.knob.setValue (0.75, juce::sendNotificationSync);
    // The circle's diameter, 14.72, the same as getDiameter in the layout test.
    const float d = 0.16f * 92.0f;
    // Knobs at 0.25 and 0.75 give centre (0.25 × 92, (1 - 0.75) × 92) = (23, 23), since y runs
    // upwards.
    auto circle = pad.knobCircle.getPath().getBounds();
    EXPECT_NEAR (circle.getCentreX(), 23.0f, 0.6f);
    EXPECT_NEAR (circle.getCentreY(), 23.0f, 0.6f);
    EXPECT_NEAR (circle.getWidth(), d + 1.0f, 0.05f); // the outline's width
    const auto centreIs = [&] (juce::uint32 colour)
    {
        for (const float s : { 1.0f, secondScale })
            if (auto r = designRegionIs (xy.render (s), s, { 40 + 22, 4 + 22, 2, 2 }, colour); ! r)
                return r;
        return ::testing::AssertionSuccess();
    };
    EXPECT_FALSE (pad.isCircleFilled());
    EXPECT_TRUE (centreIs (backingColour));
    // (25, 25) lies about 2.8 from the centre, well inside the radius of 7.36.
    pad.mouseMove (mouseEventAt (pad, { 25, 25 }));
    EXPECT_TRUE (pad.isHovering());
    EXPECT_TRUE (centreIs (padColour));
    pad.mouseExit (mouseEventAt (pad, { 200, 25 }));
    EXPECT_TRUE (centreIs (backingColour));

    // Knobs at the top-left corner: the circle clamped into the pad, its hover area not.
    p.xKnob.knob.setValue (0.0, juce::sendNotificationSync);
    p.yKnob.knob.setValue (1.0, juce::sendNotificationSync);
    circle = pad.knobCircle.getPath().getBounds();
    // The drawn circle is clamped to the pad, so only half of its one-pixel outline may pass the
    // edge.
    EXPECT_GE (circle.getX(), -0.51f);
    EXPECT_GE (circle.getY(), -0.51f);
    // The unclamped centre is (0, 0), and (11, 11) is about 15.6 from it, beyond the radius of
    // 7.36. By contrast, (3, 3) is about 4.2 away.
    pad.mouseMove (mouseEventAt (pad, { 11, 11 }));
    EXPECT_FALSE (pad.isHovering()) << "inside the drawn circle, outside its unclamped place";
    pad.mouseMove (mouseEventAt (pad, { 3, 3 }));
    EXPECT_TRUE (pad.isHovering());

    // The output dot at the published output, filled, clamped at the edge.
    publish (xy.hub(), 15100, 50, 1.0f);
    publish (xy.hub(), 15100, 51, 0.5f);
    // Offscreen nothing steps the pad, so the output dot is updated by hand.
    pad.updatePath();
    const auto dot = pad.outputDot.getPath().getBounds();
    EXPECT_NEAR (dot.getRight(), 92.0f, 0.01f);
    EXPECT_NEAR (dot.getCentreY(), 46.0f, 0.01f);
    // The dot is filled, so its width is the plain diameter without the outline's extra pixel.
    EXPECT_NEAR (dot.getWidth(), d, 0.01f);
    EXPECT_EQ (pad.outputDot.getFill().colour.getARGB(), (juce::uint32) XyDispPanel::dotColour);

    p.titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    for (auto* c : std::initializer_list<juce::Component*> { &pad, &p.xKnob, &p.yKnob, &p.xHandle, &p.yHandle })
        EXPECT_FALSE (c->isEnabled());
    EXPECT_FALSE (p.letters.isVisible());
    EXPECT_FALSE (pad.outputDot.isVisible());
    EXPECT_FALSE (pad.knobCircle.isVisible());
}

//==============================================================================
// A drag paints every cell it enters with the pressed cell's new state, and coming back does
// not toggle the first again; a press in the margin changes nothing.
TEST (GateGrid, PressAndDragPaintCells)
{
    // Stored g15 starts with cell 5 on.
    Gate gate (18100, storing ({ { "g15", 1 } }));
    ASSERT_TRUE (gate.started());
    auto& grid = gate.panel->grid;
    const auto at = [&] (int cell) { return mouseEventAt (grid, cellCentre (cell)); };
    struct Stroke
    {
        const char* what;
        std::vector<int> path;
        std::vector<int> on;
    };
    // The strokes build on each other. Each stroke paints with the new state of the cell it starts
    // on: an off cell paints cells on and an on cell paints them off; cells already in that state
    // stay as they are.
    const Stroke strokes[] = {
        { "from an off cell along a row and back", { 0, 1, 2, 1, 0 }, { 0, 1, 2, 5 } },
        { "down a column into the on cell", { 4, 8, 9, 5 }, { 0, 1, 2, 4, 5, 8, 9 } },
        { "from an on cell: off", { 1, 5, 9, 13 }, { 0, 2, 4, 8 } },
    };
    // The first press must see cell 5 as stored, so the check waits until the cells follow the
    // tree.
    ASSERT_TRUE (pumpUntil ([&] { return grid.cells[5].getToggleState(); }));
    for (const auto& s : strokes)
    {
        SCOPED_TRACE (s.what);
        grid.mouseDown (at (s.path.front()));
        for (size_t i = 1; i < s.path.size(); ++i)
            grid.mouseDrag (at (s.path[i]));
        grid.mouseUp (at (s.path.back()));
        EXPECT_EQ (cellsOn (gate.tree), s.on);
    }

    // The margin, and beyond the cells.
    for (const auto p : { juce::Point<float> (2, 2), juce::Point<float> (90, 30), juce::Point<float> (50, 89) })
    {
        // The points lie in the left margin, right of the last column (which ends at 88) and below
        // the last row.
        const auto before = cellsOn (gate.tree);
        grid.mouseDown (mouseEventAt (grid, p));
        grid.mouseUp (mouseEventAt (grid, p));
        EXPECT_EQ (cellsOn (gate.tree), before) << p.toString();
    }
    // Cell edges are at 4 + 21k. For example, x 25 is the first pixel of column 1, x 24.9 is still
    // column 0, and 88 lies past the last cell, giving -1.
    EXPECT_EQ (grid.cellAt ({ 4, 4 }), 0);
    EXPECT_EQ (grid.cellAt ({ 25, 4 }), 1);
    EXPECT_EQ (grid.cellAt ({ 24.9f, 24.9f }), 0);
    EXPECT_EQ (grid.cellAt ({ 88, 88 }), -1);

    // Switched off: no editing.
    gate.panel->titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    // Switched off, a press leaves the cells as they were.
    const auto before = cellsOn (gate.tree);
    grid.mouseDown (at (3));
    EXPECT_EQ (cellsOn (gate.tree), before);
    EXPECT_FALSE (gate.panel->titleBar.dragHandle.isVisible());
}

// The marker covers the published cell (inset 1); nothing while the source is stopped (-1).
TEST (GateGrid, MarkerFollowsThePublishedCell)
{
    Gate gate (18100, storing ({ { "g10", 1 } }));
    ASSERT_TRUE (gate.started());
    auto& grid = gate.panel->grid;
    EXPECT_EQ (grid.marker.getFill().colour.getARGB(), markerColour);
    struct Step
    {
        float published;
        int cell; // -1: none
    };
    // The published value is truncated to a cell and clamped. For example, 15.9 gives 15, 40 gives
    // 15 and -1 gives no marker.
    const Step steps[] = { { -1.0f, -1 }, { 5.0f, 5 }, { 0.0f, 0 }, { 15.9f, 15 }, { 40.0f, 15 }, { -1.0f, -1 } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.published);
        publish (gate.hub(), 18100, 50, s.published);
        grid.updateMarker();
        if (s.cell < 0)
        {
            EXPECT_TRUE (grid.marker.getPath().isEmpty());
            continue;
        }
        const auto cell = grid.cells[(size_t) s.cell].getBounds().toFloat();
        // The marker is the cell's bounds inset by one pixel on each side.
        EXPECT_EQ (grid.marker.getPath().getBounds(), cell.reduced (1.0f));
    }

    // Cell 0 (on) and cell 1 (off) as drawn, then the marker over cell 6.
    publish (gate.hub(), 18100, 50, 6.0f);
    // Offscreen nothing steps the marker, so it is updated by hand after publishing.
    grid.updateMarker();
    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto image = gate.render (s);
        // A 2 by 2 square at the cell's centre, moved by the grid's origin (40, 4) into panel
        // coordinates.
        const auto centre = [] (int i) { return juce::Rectangle<float> (2, 2).withCentre (cellCentre (i) + juce::Point<float> (40, 4)); };
        EXPECT_TRUE (designRegionIs (image, s, centre (0), cellOn));
        EXPECT_TRUE (designRegionIs (image, s, centre (1), cellOff));
        EXPECT_TRUE (designRegionIs (image, s, centre (6), markerColour));
        // Nothing is drawn in the 3-pixel strip above the first row of cells.
        EXPECT_TRUE (designRegionIs (image, s, { 40, 4, 92, 3 }, backingColour)) << "the grid's top margin";
    }
    gate.panel->titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (grid.marker.isVisible());
}

// Dice switches on exactly the cells whose draw exceeds 0.55, as one step that Undo takes back.
TEST (GateGrid, DiceSetsTheCellsItsDrawsPickAsOneStep)
{
    // Cells 2 and 3 start on.
    Gate gate (18100, storing ({ { "g12", 1 }, { "g13", 1 } }));
    ASSERT_TRUE (gate.started());
    auto& grid = gate.panel->grid;
    const auto before = cellsOn (gate.tree);
    for (const juce::int64 seed : { 1, 77, 123456789 })
    {
        SCOPED_TRACE (seed);
        // Replays the dice's draws with the same seed: one nextFloat per cell in index order.
        // Cells above 0.55 end up on and every other cell off, whatever was on before.
        juce::Random draws (seed);
        std::vector<int> expected;
        for (int i = 0; i < 16; ++i)
            if (draws.nextFloat() > 0.55f)
                expected.push_back (i);
        gate.editor.undo.beginNewTransaction();
        grid.diceWith (seed);
        EXPECT_EQ (cellsOn (gate.tree), expected);
        // One undo restores the cells as they were before, which holds only if the dice was
        // recorded as one step.
        gate.undoStep();
        EXPECT_EQ (cellsOn (gate.tree), before);
        pumpPending(); // the cells follow the tree (before the next click can come)
    }
    // The button draws at random.
    gate.panel->diceButton.triggerClick();
    // An unseeded roll is expected to change at least one cell, so the check waits for any change.
    EXPECT_TRUE (pumpUntil ([&] { return cellsOn (gate.tree) != before; }));
}

//==============================================================================
// The four panels as drawn, powered and off, at 1x and 1.5x: the title strips in their
// accents and the boxes behind their displays in the backing colour.
TEST (TraceGridPadDrawing, StripsAndBackingsAtBothScales)
{
    Rnd rnd (13100);
    Envf envf (14100);
    Xy xy (15100);
    Gate gate (18100);
    ASSERT_TRUE (rnd.started() && envf.started() && xy.started() && gate.started());
    struct Case
    {
        const char* what;
        std::function<juce::Image (float)> render;
        juce::uint32 strip;
        juce::Rectangle<float> backing;
    };
    // Each panel's title-strip colour and a backing region clear of its controls.
    const Case cases[] = {
        { "random", [&] (float s) { return rnd.render (s); }, 0xff765b00, { 30, 6, 110, 4 } },
        { "envelope follower", [&] (float s) { return envf.render (s); }, 0xff5f1428, { 30, 6, 160, 4 } },
        { "XY", [&] (float s) { return xy.render (s); }, 0xff764d4a, { 42, 6, 30, 30 } },
        { "gate sequencer", [&] (float s) { return gate.render (s); }, 0xff145552, { 40, 4, 92, 3 } },
    };
    for (const auto& c : cases)
        for (const float s : { 1.0f, secondScale })
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (s));
            const auto image = c.render (s);
            // A 4 by 40 patch of the title strip, with a tolerance of 1.
            EXPECT_TRUE (designRegionIs (image, s, { 3, 60, 4, 40 }, c.strip, 1));
            EXPECT_TRUE (designRegionIs (image, s, c.backing, backingColour));
        }
    // The XY pad's crosshair.
    // (its bars are 1 and 0.5 px wide, on half pixels: blended with the backing)
    EXPECT_GT (countPixelsLike (xy.render(), { 60, 49, 14, 2 }, Mod_XyPanel::crosshairColour, 25), 10);
    // Every panel is switched off, then each is rendered at the second scale once more with no
    // pixel checks.
    for (auto* p : std::initializer_list<Mod_UnitPanelBase*> { rnd.panel.get(), envf.panel.get(), xy.panel.get(), gate.panel.get() })
        p->titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    for (const auto& c : cases)
        c.render (secondScale);
}
