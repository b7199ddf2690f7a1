// The LFO and 2-D LFO panels offscreen, in the editor stand-in: the texts their controls show,
// a new unit's properties and Initialize's undo step, the layout at the design size and when
// squeezed, the wave display (its geometry, the wave the settings make, the dot fed by hub
// values the test sets, the centre line while bipolar) and the figure display, the power, and
// the drawing at 1x and 1.5x. Through the bundle: tests/host/GuiLfoPanelHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "ModRackTestRig.h"
#include "SourcePanelTestRig.h"

#include "engine/WaveTables.h"
#include "gui/modrack/Mod_LfoPanel.h"
#include "gui/modrack/Mod_TdLfoPanel.h"

#include <cmath>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Lfo = SourcePanelScene<Mod_LfoPanel>;
using TdLfo = SourcePanelScene<Mod_TdLfoPanel>;

constexpr juce::uint32 backingColour = 0xff171819, waveColour = 0xff17b06e, centreLineColour = 0xff4c4d4e,
                       figureColour = 0xffa7c75d;

const std::vector<Expected> newLfo { { "a", 1 },    { "b", 0 },    { "c", 0 }, { "d", 1 }, { "e", 17 },
                                     { "f0", 0.3 }, { "g0", 0.0 }, { "h0", 1.0 }, { "i", 0.0 }, { "j", 0.0 } };
const std::vector<Expected> newTdLfo { { "a", 1 }, { "b", 0 }, { "c", 1 }, { "d0", 0.3 }, { "e0", 0.0 }, { "f0", 1.0 } };

// A new LFO and a new 2-D LFO, side by side.
struct BothPanels
{
    Lfo lfo { 10100 };
    TdLfo td { 11100 };
    Mod_LfoPanel& l = *lfo.panel;
    Mod_TdLfoPanel& t = *td.panel;
};

// Every property differs from a new unit's.
void notNew (juce::ValueTree t)
{
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>> {
             { "a", 0 }, { "b", 1 }, { "c", 1 }, { "d", 5 }, { "e", 3 }, { "f0", 0.9 }, { "g0", 0.6 }, { "h0", 0.2 },
             { "i", 0.4 }, { "j", 0.7 }, { "f1", 20101 } })
        t.setProperty (name, value, nullptr);
}

// The display's published phase and output.
void publish (MasterData& hub, int unitId, float phase, float output)
{
    hub.modDispSigMap.set (unitId * 100 + 50, phase);
    hub.modDispSigMap.set (unitId * 100 + 51, output);
}

// Some pixel of a design rectangle, in a render at `scale`, is within `tolerance` of the colour.
bool anyPixelNear (const juce::Image& image, float scale, juce::Rectangle<float> design, juce::uint32 colour,
                   int tolerance = 40)
{
    const auto area = design.transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer();
    return countPixelsUnlike (image, area, colour, tolerance) < area.getWidth() * area.getHeight();
}

// The rectangle a drawable's path covers, in its parent's coordinates.
juce::Rectangle<float> pathBounds (const juce::DrawablePath& d)
{
    return d.getPath().getBounds();
}
} // namespace

//==============================================================================
TEST (LfoPanelTexts, EachControlShowsItsFigures)
{
    BothPanels both;
    auto& l = both.l;
    auto& t = both.t;
    struct Case
    {
        const char* what;
        juce::Slider& control;
        juce::Button* sync; // the panel's sync switch, when the text depends on it
        bool synced;
        double x;
        const char* text;
    };
    const Case cases[] = {
        { "Rate", l.rate.knob, &l.syncButton, false, 0.0, "0.01 Hz" },
        { "Rate", l.rate.knob, &l.syncButton, false, 0.3, "0.31 Hz" },
        { "Rate", l.rate.knob, &l.syncButton, false, 1.0, "20.00 Hz" },
        { "Rate synced", l.rate.knob, &l.syncButton, true, 0.0, "64" },
        { "Rate synced", l.rate.knob, &l.syncButton, true, 0.5, "1/2" },
        { "Rate synced", l.rate.knob, &l.syncButton, true, 1.0, "1/64" },
        { "Morph", l.morph.knob, nullptr, false, 0.0, "100  |  0" },
        { "Morph", l.morph.knob, nullptr, false, 0.25, "75  |  25" },
        { "Level", l.level.knob, nullptr, false, 1.0, "100" },
        { "Ph1", l.phase1, nullptr, false, 1.0, "360" },
        { "Ph2", l.phase2, nullptr, false, 0.5, "180" },
        { "2-D Rate", t.rate.knob, &t.syncButton, false, 1.0, "20.00 Hz" },
        { "2-D Rate synced", t.rate.knob, &t.syncButton, true, 1.0, "1/64" },
        { "2-D Shape", t.shape.knob, nullptr, false, 0.456, "45" },
        { "2-D Size", t.size.knob, nullptr, false, 1.0, "100" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (c.x));
        if (c.sync != nullptr)
            c.sync->setToggleState (c.synced, juce::sendNotificationSync);
        EXPECT_EQ (c.control.getTextFromValue (c.x), c.text);
    }
    EXPECT_EQ (l.phase1.getName(), "Ph1");
    EXPECT_EQ (l.wave1.getTooltip(), "Selects waveform1");
    EXPECT_EQ (l.wave2.getTooltip(), "Selects waveform2");
    EXPECT_EQ (t.figureChooser.getTooltip(), "Selects the figure"); // not the chooser's "Tooltip"
}

//==============================================================================
TEST (LfoPanelTree, ANewSourceHoldsItsDefaultsAndBindingAStoredOneChangesNothing)
{
    ModRackRig rig;
    EXPECT_EQ (rig.rack().addSource (10, 0), 10100);
    EXPECT_EQ (rig.rack().addSource (11, 1), 11100);
    EXPECT_TRUE (pumpUntil ([&] { return holds (rig.tree().getChildWithName ("M10100"), newLfo)
                                          && holds (rig.tree().getChildWithName ("M11100"), newTdLfo); }))
        << holds (rig.tree().getChildWithName ("M10100"), newLfo) << holds (rig.tree().getChildWithName ("M11100"), newTdLfo);
    EXPECT_TRUE (slotsClearOf (rig.tree().getChildWithName ("M10100"), "fgh"));
    EXPECT_TRUE (slotsClearOf (rig.tree().getChildWithName ("M11100"), "def"));
    ASSERT_TRUE (rig.orderBecomes ("MOD:10100 11100"));

    // Binding a stored unit (a load, a reopened editor) keeps its values and adds no step.
    Lfo stored (10100, notNew);
    EXPECT_FALSE (stored.editor.undo.canUndo());
    EXPECT_EQ ((int) stored.tree["d"], 5);
    EXPECT_TRUE (pumpUntil ([&] { return stored.panel->wave1.getSelectedId() == 5 && stored.panel->wave2.getSelectedId() == 3; }));
    EXPECT_FALSE (stored.editor.undo.canUndo());
}

TEST (LfoPanelTree, InitializeWritesTheDefaultsAsOneStepThatUndoTakesBack)
{
    Lfo lfo (10100, notNew);
    TdLfo td (11100, [] (juce::ValueTree t)
              {
                  for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>> {
                           { "a", 0 }, { "b", 1 }, { "c", 4 }, { "d0", 0.9 }, { "e0", 0.5 }, { "f0", 0.1 }, { "e3", 20102 } })
                      t.setProperty (name, value, nullptr);
              });
    struct Member
    {
        const char* what;
        std::function<void()> initialize, undo;
        juce::ValueTree tree;
        const std::vector<Expected>& expected;
        const char* knobLetters;
    };
    const Member members[] = {
        { "LFO", [&] { lfo.initializeAsNew(); }, [&] { lfo.undoStep(); }, lfo.tree, newLfo, "fgh" },
        { "2-D LFO", [&] { td.initializeAsNew(); }, [&] { td.undoStep(); }, td.tree, newTdLfo, "def" },
    };
    for (const auto& m : members)
    {
        SCOPED_TRACE (m.what);
        const auto before = m.tree.createCopy();
        m.initialize();
        EXPECT_TRUE (holds (m.tree, m.expected));
        EXPECT_TRUE (slotsClearOf (m.tree, m.knobLetters));
        m.undo();
        for (int i = 0; i < before.getNumProperties(); ++i)
        {
            const auto name = before.getPropertyName (i);
            EXPECT_EQ (m.tree[name].toString(), before[name].toString()) << name.toString();
        }
    }
}

//==============================================================================
TEST (LfoPanelLayout, ControlsAtTheDesignSize)
{
    BothPanels both;
    auto& l = both.l;
    auto& t = both.t;
    struct Case
    {
        const char* what;
        juce::Component& c;
        R bounds;
    };
    const Case cases[] = {
        { "display", l.display, { 28, 4, 116, 40 } },     { "sync", l.syncButton, { 28, 45, 23, 20 } },
        { "Bi", l.biButton, { 52, 45, 22, 20 } },          { "wave 1", l.wave1, { 76, 46, 31, 18 } },
        { "wave 2", l.wave2, { 110, 46, 33, 18 } },        { "Rate", l.rate, { 28, 70, 56, 52 } },
        { "Ph1", l.phase1, { 89, 74, 52, 20 } },           { "Ph2", l.phase2, { 89, 98, 52, 20 } },
        { "Level", l.level, { 28, 124, 56, 52 } },         { "Morph", l.morph, { 88, 124, 56, 52 } },
        { "2-D display", t.display, { 28, 29, 83, 83 } },  { "2-D sync", t.syncButton, { 82, 4, 29, 24 } },
        { "figure", t.figureChooser, { 29, 5, 51, 22 } },  { "X handle", t.xHandle, { 33, 146, 31, 22 } },
        { "Y handle", t.yHandle, { 75, 146, 31, 22 } },    { "2-D Rate", t.rate, { 114, 7, 60, 52 } },
        { "2-D Shape", t.shape, { 114, 65, 60, 52 } },     { "2-D Size", t.size, { 114, 123, 60, 52 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c.getBounds(), c.bounds) << c.what;

    EXPECT_EQ (pathBounds (l.centreLine), juce::Rectangle<float> (28, 24, 116, 1));
    EXPECT_NEAR (t.display.getMargin(), 4.15f, 1.0e-5f);
    const auto area = t.display.getArea();
    EXPECT_NEAR (area.getWidth(), 83.0f - 8.3f, 1.0e-4f);
    EXPECT_NEAR (area.getHeight(), 83.0f - 8.3f, 1.0e-4f);
    // The crosshair's bars cross at the display's centre.
    const auto cross = pathBounds (t.crosshair);
    EXPECT_NEAR (cross.getCentreX(), 28.0f + 83.0f / 2.0f, 0.3f);
    EXPECT_NEAR (cross.getCentreY(), 29.0f + 83.0f / 2.0f, 0.3f);
    EXPECT_EQ (t.getPnlW(), 180);
    EXPECT_EQ (l.getPnlW(), 148);
}

// Squeezed, the rows give up their height from the top down and the 2-D knob column takes
// the whole width first; nothing gets a negative size.
TEST (LfoPanelLayout, ASqueezedPanelLeavesRowsEmptyNeverNegative)
{
    Lfo lfo (10100);
    TdLfo td (11100);
    lfo.panel->setSize (148, 44); // content 36 high: the display alone
    for (auto* c : std::initializer_list<juce::Component*> { &lfo.panel->syncButton, &lfo.panel->wave1, &lfo.panel->wave2,
                                                             &lfo.panel->rate, &lfo.panel->phase1, &lfo.panel->phase2,
                                                             &lfo.panel->level, &lfo.panel->morph })
        EXPECT_EQ (c->getHeight(), 0) << c->getName();
    EXPECT_EQ (lfo.panel->display.getBounds(), R (28, 4, 116, 35));

    td.panel->setSize (24 + 8 + 60, 180); // content 60 wide
    EXPECT_EQ (td.panel->display.getWidth(), 0);
    EXPECT_EQ (td.panel->figureChooser.getWidth(), 0);
    EXPECT_EQ (td.panel->xHandle.getWidth(), 0);
    EXPECT_EQ (td.panel->rate.getWidth(), 55);
    td.panel->setSize (180, 32); // content 24 high: no display
    EXPECT_EQ (td.panel->display.getHeight(), 0);
}

//==============================================================================
TEST (LfoWaveDisplay, GeometryAndTheWaveTheSettingsMake)
{
    Lfo lfo (10100, [] (juce::ValueTree t)
             {
                 t.setProperty ("d", 3, nullptr);
                 t.setProperty ("e", 9, nullptr);
             });
    ASSERT_TRUE (lfo.started());
    auto& p = *lfo.panel;
    auto& d = p.display;
    ASSERT_TRUE (pumpUntil ([&] { return p.wave1.getSelectedId() == 3 && p.wave2.getSelectedId() == 9; }));
    const auto area = d.getArea();
    EXPECT_NEAR (area.getX(), 2.28f, 1.0e-5f);
    EXPECT_NEAR (area.getY(), 4.8f, 1.0e-5f);
    EXPECT_NEAR (area.getWidth(), 109.44f, 1.0e-4f);
    EXPECT_NEAR (area.getHeight(), 30.4f, 1.0e-4f);
    EXPECT_NEAR (d.getDotRadius(), 3.04f, 1.0e-5f);
    EXPECT_EQ (d.wave.getFill().colour.getARGB(), waveColour);

    juce::SharedResourcePointer<WaveTables> tables;
    struct Case
    {
        const char* what;
        double level, morph, ph1, ph2;
        bool bipolar;
        std::function<float (float t)> expected;
    };
    const Case cases[] = {
        { "wave 1 alone, shifted by Ph1; Ph2 has no effect", 1.0, 0.0, 0.25, 0.6, false,
          [&] (float t) { return tables->processSample (3, std::fmod (0.25f + t, 1.0f)); } },
        { "wave 2 alone, shifted by Ph2", 1.0, 1.0, 0.25, 0.6, false,
          [&] (float t) { return tables->processSample (9, std::fmod (0.6f + t, 1.0f)); } },
        { "half of each at half level on the bottom", 0.5, 0.5, 0.0, 0.0, false,
          [&] (float t) { return (0.5f * tables->processSample (3, t) + 0.5f * tables->processSample (9, t)) * 0.5f; } },
        { "half level bipolar: centred", 0.5, 0.0, 0.0, 0.0, true,
          [&] (float t) { return tables->processSample (3, t) * 0.5f + 0.25f; } },
        { "level 0: flat on the bottom", 0.0, 0.3, 0.1, 0.2, false, [] (float) { return 0.0f; } },
        { "level 0 bipolar: flat in the middle", 0.0, 0.3, 0.1, 0.2, true, [] (float) { return 0.5f; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        p.level.knob.setValue (c.level, juce::sendNotificationSync);
        p.morph.knob.setValue (c.morph, juce::sendNotificationSync);
        p.phase1.setValue (c.ph1, juce::sendNotificationSync);
        p.phase2.setValue (c.ph2, juce::sendNotificationSync);
        p.biButton.setToggleState (c.bipolar, juce::sendNotificationSync);
        float t = 0.0f;
        for (int i = 0; i < LfoWaveDispPanel::numPoints; ++i)
        {
            ASSERT_NEAR (d.waveValue (i), c.expected (t), 1.0e-6f) << i;
            t = juce::jmin (t + LfoWaveDispPanel::step, 1.0f);
        }
        // The path spans the drawing rectangle's width, at the heights of its values.
        const auto b = d.wave.getPath().getBounds();
        EXPECT_NEAR (b.getX(), area.getX(), 0.8f);
        EXPECT_NEAR (b.getRight(), area.getRight(), 0.8f);
    }

    // Flat lines as drawn: along the bottom of the rectangle, or across its middle.
    for (const bool bipolar : { false, true })
    {
        SCOPED_TRACE (bipolar);
        p.biButton.setToggleState (bipolar, juce::sendNotificationSync);
        const float y = 10.0f + 4.0f + area.getY() + area.getHeight() * (bipolar ? 0.5f : 1.0f); // panel at (10, 10)
        const auto image = renderComponent (lfo.editor.mainPanel, secondScale);
        EXPECT_TRUE (designRegionIs (image, secondScale, { 10.0f + 28.0f + 10.0f, y - 0.7f, 90.0f, 1.4f }, waveColour))
            << "the flat wave";
        EXPECT_TRUE (designRegionIs (image, secondScale, { 10.0f + 28.0f + 10.0f, y + 1.5f, 90.0f, 2.0f }, backingColour))
            << "below it";
    }
}

// The dot stands at the published phase (x) and output (height) with the radius of the
// rectangle; it shows only from the first change of the phase on, and not for a negative one.
TEST (LfoWaveDisplay, TheDotFollowsThePublishedPhaseAndOutput)
{
    Lfo lfo (10100);
    ASSERT_TRUE (lfo.started());
    auto& d = lfo.panel->display;
    d.updateDot(); // (offscreen, nothing steps the dot: the test does)
    EXPECT_TRUE (d.dot.getPath().isEmpty()) << "a dot before the engine ran";
    EXPECT_EQ (d.dot.getFill().colour.getARGB(), 0xffffffffu);

    const auto area = d.getArea();
    struct Step
    {
        float phase, output;
        bool shown;
    };
    const Step steps[] = { { 0.25f, 0.8f, true }, { 0.75f, 0.1f, true }, { -1.0f, 0.5f, false }, { 0.5f, 0.5f, true } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.phase);
        publish (lfo.hub(), 10100, s.phase, s.output);
        d.updateDot();
        EXPECT_EQ (d.dot.getPath().isEmpty(), ! s.shown);
        if (s.shown)
        {
            const auto b = d.dot.getPath().getBounds();
            EXPECT_NEAR (b.getCentreX(), area.getX() + s.phase * area.getWidth(), 0.01f);
            EXPECT_NEAR (b.getCentreY(), area.getY() + (1.0f - s.output) * area.getHeight(), 0.01f);
            EXPECT_NEAR (b.getWidth(), 2.0f * 3.04f, 0.01f);
        }
    }
    // A phase that holds still moves nothing, even when the output changes.
    const auto held = d.dot.getPath().getBounds();
    publish (lfo.hub(), 10100, 0.5f, 0.9f);
    d.updateDot();
    EXPECT_EQ (d.dot.getPath().getBounds(), held);
}

// The centre line shows through the display exactly while "Bi" is on, after undo and redo too;
// powered off, the wave goes at once (the dot: tests/gui/display/SourceDisplaysOnScreenTests.cpp)
// while the line still follows "Bi".
TEST (LfoWaveDisplay, CentreLineFollowsBiAndPowerOffEmptiesTheDisplay)
{
    Lfo lfo (10100);
    ASSERT_TRUE (lfo.started());
    auto& p = *lfo.panel;
    // Row 24 of the panel, across the display, away from the wave (its bottom rows: sine at
    // full level, wave 1).
    auto lineIs = [&] (juce::uint32 colour)
    {
        for (const float s : { 1.0f, secondScale })
        {
            const auto image = lfo.render (s);
            if (! designRegionIs (image, s, { 28.0f, 24.0f, 116.0f, 1.0f }, colour))
                return designRegionIs (image, s, { 28.0f, 24.0f, 116.0f, 1.0f }, colour);
        }
        return ::testing::AssertionSuccess();
    };
    p.titleBar.powerButton.setToggleState (false, juce::sendNotificationSync); // no wave over the line
    EXPECT_FALSE (p.display.wave.isVisible()) << "the wave stayed";
    EXPECT_TRUE (lineIs (backingColour));

    lfo.editor.undo.beginNewTransaction();
    p.biButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (lineIs (centreLineColour));
    lfo.undoStep();
    EXPECT_EQ ((int) lfo.tree["c"], 0);
    EXPECT_TRUE (lineIs (backingColour));
    lfo.undoStep (true);
    EXPECT_TRUE (lineIs (centreLineColour));

    // Powered on again: the wave and the line, the dot following.
    p.titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (p.display.wave.isVisible());
    EXPECT_FALSE (p.display.wave.getPath().isEmpty());
    for (auto* c : std::initializer_list<juce::Component*> { &p.syncButton, &p.biButton, &p.wave1, &p.wave2, &p.rate,
                                                             &p.morph, &p.level, &p.phase1, &p.phase2, &p.titleBar.dragHandle })
        EXPECT_TRUE (c->isEnabled());

    p.titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (p.display.wave.isVisible());
    for (auto* c : std::initializer_list<juce::Component*> { &p.syncButton, &p.biButton, &p.wave1, &p.wave2, &p.rate,
                                                             &p.morph, &p.level, &p.phase1, &p.phase2, &p.titleBar.dragHandle })
        EXPECT_FALSE (c->isEnabled());
    EXPECT_TRUE (lineIs (centreLineColour));
}

//==============================================================================
TEST (TdLfoDisplay, FiguresAsTheSettingsMakeThem)
{
    TdLfo td (11100);
    ASSERT_TRUE (td.started());
    auto& p = *td.panel;
    auto& d = p.display;
    const float c = d.getMargin(), w = d.getArea().getWidth();
    EXPECT_EQ (d.figure.getFill().colour.getARGB(), figureColour);

    // A new unit: the figure eight, filling the drawing rectangle and crossing at its centre.
    auto image = renderComponent (d, secondScale);
    const auto centre = c + w / 2.0f;
    EXPECT_TRUE (anyPixelNear (image, secondScale, { centre - 0.5f, centre - 0.5f, 1.0f, 1.0f }, figureColour));
    auto b = d.figure.getPath().getBounds();
    EXPECT_NEAR (b.getX(), c, 1.0f);
    EXPECT_NEAR (b.getBottom(), c + w, 1.0f);
    // The tip of its right loop at (right, centre); nothing at the top centre.
    EXPECT_TRUE (anyPixelNear (image, secondScale, { c + w - 1.0f, centre - 0.5f, 1.0f, 1.0f }, figureColour));
    EXPECT_EQ (countPixelsUnlike (image, coveredPixels ({ centre - 5.0f, c, 10.0f, 10.0f }, secondScale), 0u), 0);

    // The circle at Shape 0.25: the diagonal from the top left to the bottom right.
    td.userSets ("c", 5);
    ASSERT_TRUE (pumpUntil ([&] { return p.figureChooser.getSelectedId() == 5; }));
    p.shape.knob.setValue (0.25, juce::sendNotificationSync);
    const auto& path = d.figure.getPath();
    for (juce::Path::Iterator it (path); it.next();)
        EXPECT_NEAR (it.x1, it.y1, 1.2f);
    image = renderComponent (d, secondScale);
    EXPECT_TRUE (anyPixelNear (image, secondScale, { c + 10.0f, c + 10.0f, 1.0f, 1.0f }, figureColour));
    EXPECT_EQ (countPixelsUnlike (image, coveredPixels ({ c + w - 15.0f, c, 15.0f, 15.0f }, secondScale), 0u), 0);

    // Size 0: collapsed to the centre.
    p.size.knob.setValue (0.0, juce::sendNotificationSync);
    b = d.figure.getPath().getBounds();
    EXPECT_NEAR (b.getCentreX(), centre, 0.01f);
    EXPECT_LT (b.getWidth(), 2.0f);
    EXPECT_LT (b.getHeight(), 2.0f);
}

TEST (TdLfoDisplay, TheDotAtThePublishedPointAndPowerOff)
{
    TdLfo td (11100);
    ASSERT_TRUE (td.started());
    auto& p = *td.panel;
    auto& d = p.display;
    const float c = d.getMargin(), w = d.getArea().getWidth();
    publish (td.hub(), 11100, 0.5f, -1.0f); // X, Y
    d.updateCirclePath(); // (offscreen, nothing steps the dot: the test does)
    ASSERT_FALSE (d.dot.getPath().isEmpty());
    const auto b = d.dot.getPath().getBounds();
    EXPECT_NEAR (b.getCentreX(), 0.75f * w + c, 0.01f);
    EXPECT_NEAR (b.getCentreY(), w + c, 0.01f); // Y -1: the bottom
    EXPECT_NEAR (b.getWidth(), 2.0f * c, 0.01f);
    EXPECT_EQ (d.dot.getFill().colour.getARGB(), 0xffc0c0c0u);
    EXPECT_FALSE (p.titleBar.dragHandle.isVisible());
    EXPECT_EQ (p.xHandle.description, "MA11100");
    EXPECT_EQ (p.yHandle.description, "MA12100");

    auto image = td.render();
    EXPECT_GT (countPixelsUnlike (image, { 28, 113, 83, 29 }, backingColour, 8), 20) << "the letters X and Y";
    p.titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (d.figure.getPath().isEmpty());
    EXPECT_TRUE (d.dot.getPath().isEmpty());
    EXPECT_FALSE (p.letters.isVisible());
    EXPECT_FALSE (p.xHandle.isEnabled());
    EXPECT_FALSE (p.yHandle.isEnabled());
    EXPECT_FALSE (p.figureChooser.isEnabled());
    EXPECT_FALSE (p.titleBar.dragHandle.isVisible());
    image = td.render();
    EXPECT_EQ (countPixelsUnlike (image, { 28, 113, 41, 24 }, backingColour, 8), 0) << "the letter X";
    d.updateCirclePath();
    EXPECT_TRUE (d.dot.getPath().isEmpty());
}

//==============================================================================
// Both panels as drawn, powered and off, at 1x and 1.5x: the boxes behind the displays and
// choosers in the backing colour, the title strips in their accents.
TEST (LfoPanelDrawing, BackingsAndStripsAtBothScales)
{
    Lfo lfo (10100);
    TdLfo td (11100);
    ASSERT_TRUE (lfo.started() && td.started());
    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto l = lfo.render (s);
        EXPECT_TRUE (designRegionIs (l, s, { 3, 60, 4, 40 }, 0xff00502d, 1)) << "LFO strip";
        EXPECT_TRUE (designRegionIs (l, s, { 108, 46, 1, 18 }, 0xff4b4a4a)) << "between the choosers";
        EXPECT_TRUE (designRegionIs (l, s, { 75, 45, 33, 1 }, backingColour)) << "chooser 1's box";
        const auto t = td.render (s);
        EXPECT_TRUE (designRegionIs (t, s, { 3, 60, 4, 40 }, 0xff4b5c24, 1)) << "2-D strip";
        EXPECT_TRUE (designRegionIs (t, s, { 60, 31, 6, 10 }, backingColour)) << "the display's top";
        EXPECT_TRUE (designRegionIs (t, s, { 46, 70, 14, 1 }, 0xff3d3e3f)) << "the crosshair's horizontal bar";
    }
    lfo.panel->titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    td.panel->titleBar.powerButton.setToggleState (false, juce::sendNotificationSync);
    lfo.render (secondScale);
    td.render (secondScale);
}
