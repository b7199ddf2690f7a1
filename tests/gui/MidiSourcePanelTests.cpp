// The MIDI note, velocity and controller panels offscreen: the layout of the body, the texts
// of the number boxes, what binding and Initialize store, and the value display as drawn at 1x
// and 1.5x from display values the test publishes in the hub. Their power and the display's
// poll on screen: tests/gui/display/MidiSourceDisplayTests.cpp; through the bundle:
// tests/host/GuiMidiNotePadHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "GuiEditorStub.h"
#include "GuiTestSupport.h"
#include "ModRackTestRig.h"

#include "gui/modrack/Mod_MidiCcPanel.h"
#include "gui/modrack/Mod_MidiNotePanel.h"
#include "gui/modrack/Mod_MidiVelPanel.h"

#include <functional>
#include <memory>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using RF = juce::Rectangle<float>;

constexpr juce::uint32 plate = 0xff171819, markerColour = 0xffd7dde3, barFill = 0x40cbd4db;
// The colour a bar pixel should read as: the translucent fill laid over the plate, since the bar
// sits over the display's plate background.
const juce::uint32 barColour = juce::Colour (plate).overlaidWith (juce::Colour (barFill)).getARGB();

// A MIDI panel of the type bound to its tree "M" + id of an editor stand-in, at (10, 10).
struct MidiScene
{
    MidiScene (int id, const std::function<void (juce::ValueTree)>& prepare = {}, int w = Mod_MidiPanelBase::width,
               int h = 180)
    {
        editor.unitPanel.setVisible (false);
        // The tree is created outside any undo manager, so the scene adds nothing to the history
        // before a test starts; ids map to names such as "M21100".
        tree = editor.masterTree.getOrCreateChildWithName ("M" + juce::String (id), nullptr);
        // `prepare` runs before the panel exists, so values it stores are already in the tree when
        // the panel binds it (the CC 127 case relies on this).
        if (prepare)
            prepare (tree);
        // The thousands pick the type: 21xxx is the note panel, 22xxx the velocity panel, and
        // anything else, e.g. 23100 (23), the CC panel.
        switch (id / 1000)
        {
            case 21: panel = std::make_unique<Mod_MidiNotePanel> (id, "MIDI NOTE", tree, editor.undo, hub()); break;
            case 22: panel = std::make_unique<Mod_MidiVelPanel> (id, "MIDI VELO", tree, editor.undo, hub()); break;
            default: panel = std::make_unique<Mod_MidiCcPanel> (id, "MIDI CC", tree, editor.undo, hub()); break;
        }
        editor.mainPanel.addAndMakeVisible (*panel);
        // Binding writes the panel's defaults into any property the tree lacks, which the binding
        // test checks.
        panel->setAttaches (tree);
        panel->setBounds (10, 10, w, h);
    }
    ~MidiScene() { panel.reset(); }

    MasterData& hub() { return *editor.masterData; }
    MidiValPanel& display() { return panel->getDisplay(); }
    // The hub holds `value` (and the polarity) for the source; one poll of the display.
    void publishAndPoll (float value, int polarity)
    {
        // The polarity is keyed by the unit id and the value by unit id x 100 + 50, e.g. 21100
        // gives 2110050, the display's key.
        hub().modPolarityMap.set (panel->unitId, polarity);
        hub().modDispSigMap.set (panel->unitId * 100 + 50, value);
        // The timer callback is called directly, so one poll happens without waiting for the
        // timer.
        display().timerCallback (MidiValPanel::pollTimer);
    }
    R inPanel (const juce::Component& c) { return c.getBounds(); }

    EditorStub editor;
    juce::ValueTree tree;
    std::unique_ptr<Mod_MidiPanelBase> panel;
};

// A run of rows of the bar area (design units, panel coordinates) and its colour.
struct Band
{
    // Rows from `top` up to but not including `bottom`.
    float top, bottom;
    juce::uint32 colour;
};
} // namespace

//==============================================================================
TEST (MidiSourcePanels, BodyOf81By300StacksBiThenTheBoxesFromTheBottomUnderTheDisplay)
{
    // A panel 24 + 81 wide and 300 high: the inner area starts at (28, 5), 73 wide.
    struct Case
    {
        int id;
        std::vector<std::pair<const char*, std::pair<int, int>>> rows; // name, first and last row of the inner area
    };
    // Each control is 22 rows tall with a 1-row gap, stacked upward from row 290; the display
    // takes rows 0 down to just above the top box, e.g. 221 for the note panel's two boxes.
    const Case cases[] = {
        { 21100, { { "Bi", { 269, 290 } }, { "range", { 246, 267 } }, { "root", { 223, 244 } }, { "display", { 0, 221 } } } },
        { 23100, { { "Bi", { 269, 290 } }, { "cc", { 246, 267 } }, { "display", { 0, 244 } } } },
        { 22100, { { "display", { 0, 290 } } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        MidiScene scene (c.id, {}, 24 + 81, 300);
        auto& p = *scene.panel;
        for (const auto& [name, rows] : c.rows)
        {
            const juce::String n (name);
            // The display and Bi are found through their accessors, the boxes by their component
            // names.
            const juce::Component* control = n == "display" ? (juce::Component*) &p.getDisplay()
                                             : n == "Bi"    ? (juce::Component*) &p.getBipolarButton()
                                                            : nullptr;
            for (int i = 0; i < p.getNumBoxes() && control == nullptr; ++i)
                if (p.getBox (i).getName() == n)
                    control = &p.getBox (i);
            ASSERT_NE (control, nullptr) << name;
            // Rows are inclusive, so Bi at 269..290 gives y = 5 + 269 = 274 and height 22.
            EXPECT_EQ (control->getBounds(), R (28, 5 + rows.first, 73, rows.second - rows.first + 1)) << name;
        }
        // The velocity panel holds the display only.
        EXPECT_EQ (p.getBipolarButton().getParentComponent() == &p, c.id / 1000 != 22);
        // Boxes are the rows minus the display and minus Bi where there is one: note 4 - 1 - 1 =
        // 2, CC 3 - 1 - 1 = 1, velocity 1 - 1 - 0 = 0.
        EXPECT_EQ (p.getNumBoxes(), (int) c.rows.size() - 1 - (c.id / 1000 != 22 ? 1 : 0));
    }
}

TEST (MidiSourcePanels, BoxesShowNoteNamesOctavesAndControllersAndStopAt120)
{
    struct Case
    {
        int id, box;
        double value;
        const char* text;
    };
    // The note box counts 60 as C3, so 72 is C4, 61 C#3 and 0 -C2; the range box shows its value
    // plus one, so 2 reads "3 oct".
    const Case cases[] = {
        { 21100, 0, 60, "C3" },     { 21100, 0, 72, "C4" },      { 21100, 0, 0, "-C2" },    { 21100, 0, 61, "C#3" },
        { 21100, 0, 120, "C8" },    { 21100, 1, 0, "1 oct" },    { 21100, 1, 2, "3 oct" },  { 21100, 1, 9, "10 oct" },
        { 23100, 0, 7, "CC 7" },    { 23100, 0, 120, "CC 120" }, { 23100, 0, 0, "CC 0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        MidiScene scene (c.id);
        auto& box = scene.panel->getBox (c.box);
        box.setValue (c.value);
        EXPECT_EQ (scene.panel->boxText (c.box), c.text);
    }
    // The boxes go no further than their ends; texts clamp whatever the property holds.
    for (const int id : { 21100, 23100 })
    {
        MidiScene scene (id);
        // Asking for 127 stores 120 in "c", the box's upper end.
        scene.panel->getBox (0).setValue (127.0);
        EXPECT_EQ ((int) scene.tree["c"], 120) << id;
    }
    MidiScene tooHigh (23100, [] (juce::ValueTree t) { t.setProperty ("c", 127, nullptr); });
    EXPECT_EQ (tooHigh.panel->boxText (0), "CC 120");
    EXPECT_EQ (Mod_MidiCcPanel::ccText (127), "CC 120");
    juce::SharedResourcePointer<SharedTable> table;
    // rootText clamps higher, at G8: seven semitones above C8 (120), i.e. 127.
    EXPECT_EQ (Mod_MidiNotePanel::rootText (*table, 200), "G8");
}

TEST (MidiSourcePanels, BindingANewUnitStoresItsDefaultsOutsideTheHistory)
{
    struct Case
    {
        int id;
        std::vector<Expected> stored;
        std::vector<const char*> absent;
    };
    // The note unit stores a..d, CC a..c and velocity "a" only; none of these writes is undoable.
    const Case cases[] = {
        { 21100, { { "a", 1 }, { "b", 0 }, { "c", 60 }, { "d", 2 } }, {} },
        { 23100, { { "a", 1 }, { "b", 0 }, { "c", 0 } }, { "d" } },
        { 22100, { { "a", 1 } }, { "b", "c", "d" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        MidiScene scene (c.id);
        EXPECT_TRUE (holds (scene.tree, c.stored));
        for (const auto* name : c.absent)
            EXPECT_FALSE (scene.tree.hasProperty (name)) << name;
        EXPECT_FALSE (scene.editor.undo.canUndo());
        EXPECT_EQ (scene.panel->getPnlW(), 89);
        EXPECT_EQ (scene.panel->presetExtension, c.id / 1000 == 22 ? ".mmidiv" : ".mmidin");
    }
}

TEST (MidiSourcePanels, InitializeTurnsOnlyBiOffSoAReAddedNoteUnitKeepsItsRoot)
{
    ModRackRig rig;
    ASSERT_EQ (rig.rack().addSource (21, 0), 21100);
    auto* note = dynamic_cast<Mod_MidiNotePanel*> (&rig.panel (0));
    ASSERT_NE (note, nullptr);
    EXPECT_TRUE (holds (rig.tree().getChildWithName ("M21100"), { { "a", 1 }, { "b", 0 }, { "c", 60 }, { "d", 2 } }));
    EXPECT_EQ (note->boxText (0), "C3");
    EXPECT_EQ (note->boxText (1), "3 oct");

    note->getBox (0).setValue (72.0);
    note->getBox (1).setValue (5.0);
    note->getBipolarButton().setToggleState (true, juce::sendNotification);
    // Deleting the module leaves its "M21100" child in the tree; the wait holds until the rack's
    // order lists no unit.
    note->deleteThisModule();
    ASSERT_TRUE (rig.orderBecomes ("MOD:"));

    // The same id comes back, so the new panel binds the old child: root 72 and range 5 (shown as
    // "6 oct") survive while "b" (Bi) returns to 0.
    ASSERT_EQ (rig.rack().addSource (21, 0), 21100);
    auto* again = dynamic_cast<Mod_MidiNotePanel*> (&rig.panel (0));
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->boxText (0), "C4");
    EXPECT_EQ (again->boxText (1), "6 oct");
    EXPECT_FALSE (again->getBipolarButton().getToggleState());
    EXPECT_TRUE (holds (rig.tree().getChildWithName ("M21100"), { { "a", 1 }, { "b", 0 }, { "c", 72 }, { "d", 5 } }));
}

//==============================================================================
TEST (MidiValueDisplay, BarsFromTheBottomOrTheCentreAsDrawnAtBothScales)
{
    // The note panel 89 x 180: the display at (28, 5, 57, 102), its bar area (29, 6, 55, 100).
    struct Step
    {
        float value;
        int polarity;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<Band> bands;
    };
    // The bar's height is |value| x the area's 100 rows, from the bottom when unipolar and from
    // the centre (row 56) when bipolar, with a one-row marker at its far end: 0.25 unipolar fills
    // 81..106 with the marker at 81; -0.5 bipolar fills 56..106 with the marker at 105.
    const Case cases[] = {
        { "unipolar 0.25 fills the lower quarter", { { 0.25f, 0 } },
          { { 6, 81, plate }, { 81, 82, markerColour }, { 82, 106, barColour } } },
        { "bipolar +0.5 fills the upper half", { { 0.5f, 1 } },
          { { 6, 7, markerColour }, { 7, 56, barColour }, { 56, 106, plate } } },
        { "bipolar -0.5 fills the lower half", { { -0.5f, 1 } },
          { { 6, 56, plate }, { 56, 105, barColour }, { 105, 106, markerColour } } },
        { "bipolar 0 after a value is a line at the centre", { { 0.3f, 1 }, { 0.0f, 1 } },
          { { 6, 55, plate }, { 57, 106, plate } } },
        { "no value but 0 yet: nothing", { { 0.0f, 1 }, { 0.0f, 0 } }, { { 6, 106, plate } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MidiScene scene (21100);
        for (const auto& s : c.steps)
            scene.publishAndPoll (s.value, s.polarity);
        for (const float s : { 1.0f, secondScale })
        {
            SCOPED_TRACE (s);
            const auto image = renderComponent (*scene.panel, s);
            for (const auto& b : c.bands)
                EXPECT_TRUE (designRegionIs (image, s, RF (29, b.top, 55, b.bottom - b.top), b.colour, 1))
                    << b.top << ".." << b.bottom;
            // The boxes show no bar (their thumb is transparent): root at 60 of 120, range at 2 of 9.
            EXPECT_TRUE (designRegionIs (image, s, RF (29.5f, 111, 12, 16), plate, 1));
            EXPECT_TRUE (designRegionIs (image, s, RF (29.5f, 134, 6, 16), plate, 1));
            // the display's box around the bar area stays plate (below its rounded corners)
            EXPECT_TRUE (designRegionIs (image, s, RF (28, 8, 1, 99), plate, 1));
            EXPECT_TRUE (designRegionIs (image, s, RF (84, 8, 1, 99), plate, 1));
        }
        // Only the case that goes from a nonzero value back to 0 draws a centre line; more than 55
        // of the 110 pixels of rows 55..56 differing from the plate means at least a row's worth
        // of line.
        if (c.steps.back().value == 0.0f && c.steps.front().value != 0.0f)
        {
            const auto image = renderComponent (*scene.panel);
            EXPECT_GT (countPixelsUnlike (image, R (29, 55, 55, 2), plate, 8), 55) << "no line at the centre";
        }
    }
}

TEST (MidiValueDisplay, AKeyTheEngineHasNotPublishedLeavesTheBarAsItIs)
{
    MidiScene scene (23100);
    auto& hub = scene.hub();
    const int key = scene.display().getDisplayKey();
    // 23100 x 100 + 50.
    EXPECT_EQ (key, 2310050);
    scene.display().timerCallback (MidiValPanel::pollTimer);
    // Polling before anything is published draws no bar.
    EXPECT_TRUE (scene.display().getBar().getPath().isEmpty());

    scene.publishAndPoll (0.5f, 0);
    const auto drawn = scene.display().getBar().getPath().getBounds();
    ASSERT_FALSE (drawn.isEmpty());
    hub.modDispSigMap.release (key, key); // the engine is gone: the key reads 0
    ASSERT_FALSE (hub.modDispSigMap.contains (key));
    // With the key gone the poll leaves the path and the last value as they were rather than
    // dropping to 0.
    scene.display().timerCallback (MidiValPanel::pollTimer);
    EXPECT_EQ (scene.display().getBar().getPath().getBounds(), drawn);
    EXPECT_EQ (scene.display().getLastValue(), 0.5f);
}

TEST (MidiValueDisplay, ShapesFollowThePartsFiguresAtTheirEdges)
{
    const RF area (1, 1, 40, 100);
    struct Case
    {
        float v;
        bool bipolar;
        RF bar, marker;
    };
    // Area rows 1..101: bipolar 0.25 runs 25 rows up from the centre 51 (26..51) with the marker
    // on top; -0.25 runs down 51..76 with the marker in its last row 75; bipolar 0 has no bar,
    // only a marker centred on 51.
    const Case cases[] = {
        { 0.0f, false, { 1, 101, 40, 0 }, { 1, 101, 40, 1 } },  { 1.0f, false, { 1, 1, 40, 100 }, { 1, 1, 40, 1 } },
        { 0.25f, true, { 1, 26, 40, 25 }, { 1, 26, 40, 1 } },   { -0.25f, true, { 1, 51, 40, 25 }, { 1, 75, 40, 1 } },
        { 0.0f, true, {}, { 1, 50.5f, 40, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.v) + (c.bipolar ? " bi" : ""));
        const auto s = MidiValPanel::shapesFor (area, c.v, c.bipolar);
        EXPECT_EQ (s.bar, c.bar);
        EXPECT_EQ (s.marker, c.marker);
    }
}

TEST (MidiSourcePanels, PowerOffGreysTheControlsAndTheDisplayAndUndoBringsThemBack)
{
    for (const int id : { 21100, 22100, 23100 })
    {
        SCOPED_TRACE (id);
        MidiScene scene (id);
        auto& p = *scene.panel;
        // Waits out the delayed power step so the controls are read in their settled state.
        ASSERT_TRUE (pumpPastDelay (Mod_UnitPanelBase::powerStepDelayMs));
        std::vector<juce::Component*> controls { &p.getDisplay() };
        // The velocity panel has no Bi button, so only the display and any boxes are checked for
        // it.
        if (p.hasBipolar())
            controls.push_back (&p.getBipolarButton());
        for (int i = 0; i < p.getNumBoxes(); ++i)
            controls.push_back (&p.getBox (i));
        const auto allEnabled = [&] (bool on)
        {
            for (auto* c : controls)
                if (c->isEnabled() != on)
                    return false;
            return true;
        };
        EXPECT_TRUE (allEnabled (true));
        // The power click lands in a fresh transaction, so the single undo below reverts exactly
        // it, writing "a" back to 1.
        scene.editor.undo.beginNewTransaction();
        p.titleBar.powerButton.setToggleState (false, juce::sendNotification);
        EXPECT_EQ ((int) scene.tree["a"], 0);
        EXPECT_TRUE (allEnabled (false));
        scene.editor.undo.undo();
        // The button follows the restored property only after messages are pumped.
        ASSERT_TRUE (pumpUntil ([&] { return p.titleBar.powerButton.getToggleState(); }));
        // The controls are enabled again only after this refresh is called.
        p.refreshAfterUndoRedo();
        EXPECT_TRUE (allEnabled (true));
    }
}
