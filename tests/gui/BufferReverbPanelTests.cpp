// The tape stop, reverse, repeat, reverb, modulated and tremolo reverb panels offscreen: new
// units through the lane rack, the trigger against the power (with and without an undo step),
// the macro marks of the trigger's slots, "Initialize", the position selector, the texts that
// follow sync, the layout and the drawing at 1x and 1.5x. The value texts themselves:
// EffectPanelTextTests.cpp; through the bundle: tests/host/GuiBufferReverbPanelHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"

#include "gui/panels/time/FX_ModverbPnl.h"
#include "gui/panels/time/FX_RepeatPnl.h"
#include "gui/panels/time/FX_ReversePnl.h"
#include "gui/panels/time/FX_RvrbPnl.h"
#include "gui/panels/time/FX_TapeStpPnl.h"
#include "gui/panels/time/FX_TremverbPnl.h"

#include <type_traits>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Loop = FX_BufferLoopPnl;
using Reverb = FX_ReverbPanelBase;
using ModReverb = FX_ModRvrbPanelBase;

// Opaque ARGB colours that the drawing tests compare rendered pixels against. The lit and dim bar
// shades let a test tell the filled part of a box's bar display from its empty part.
constexpr juce::uint32 bodyColour = 0xff4b4a4a, backingColour = 0xff171819, toggleOnColour = 0xffd0d0d0,
                       litBar = 0xffeeeeee, dimBar = 0xff404040;

// What a new unit of each type holds; its modulatable letters, the trigger's last.
struct NewUnit
{
    // The type passed to addUnit, and the width the rack must give that unit's panel. The unit id
    // comes out as type * 1000 + 100, so type 44 gets id 44100.
    int type, width;
    // Each character is a property letter whose modulation slots slotsClearOf checks on the new
    // tree. For the three trigger types, the last character is the trigger's own letter, the same
    // one triggerCases uses.
    juce::String modLetters;
    // Name/value pairs that holds() must find on the unit's tree right after the rack creates it.
    std::vector<Expected> properties;
};

// Defaults shared by the three reverb types (41, 42, 43). Each reverb entry in newUnits appends
// its own extra properties to this block through plus.
const std::vector<Expected> reverbBlock { { "a", 1 },  { "b0", 0.0 }, { "c0", 0.5 }, { "d0", 0.35 },
                                          { "e0", 0 }, { "f0", 1.0 }, { "g0", 0.3 } };

// Takes the first list by value, so the shared reverbBlock is never changed. The result is a copy
// with b appended in order: reverbBlock's seven entries plus three give ten.
std::vector<Expected> plus (std::vector<Expected> a, const std::vector<Expected>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// One entry per type, in the order they are added to the rack, so they take rack positions 0 to 5.
// The reverse (45) and repeat (46) entries hold identical defaults. The tremolo reverb (43)
// differs from the modulated one (42) only by the extra "n".
const NewUnit newUnits[] = {
    { 44, 89, "cd", { { "a", 1 }, { "b", 1 }, { "c0", 0.5 }, { "d0", 0 } } },
    { 45, 262, "cdefgj",
      { { "a", 1 }, { "b", 1 }, { "c0", 0.4 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 1.0 }, { "g0", 0.5 },
        { "h", 0.0 }, { "i", 1.0 }, { "j0", 0 } } },
    { 46, 262, "cdefgj",
      { { "a", 1 }, { "b", 1 }, { "c0", 0.4 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 1.0 }, { "g0", 0.5 },
        { "h", 0.0 }, { "i", 1.0 }, { "j0", 0 } } },
    { 41, 200, "bcdefg", plus (reverbBlock, { { "h", 0.0 }, { "i", 0.5 }, { "j", 0.5 } }) },
    { 42, 271, "bcdefghi",
      plus (reverbBlock, { { "h0", 0.3 }, { "i0", 0.3 }, { "j", 0.0 }, { "k", 0.5 }, { "l", 0.5 }, { "m", 0 } }) },
    { 43, 271, "bcdefghi",
      plus (reverbBlock,
            { { "h0", 0.3 }, { "i0", 0.3 }, { "j", 0.0 }, { "k", 0.5 }, { "l", 0.5 }, { "m", 0 }, { "n", 0 } }) },
};

// The trigger panels with their trigger's letter.
struct TriggerCase
{
    int type;
    // The trigger's property letter. The tests append "0" to get its on/off value, and other
    // digits to reach its modulation slots, such as "d3" or "j5".
    const char* letter;
};
// Reverse and repeat share "j" and the loop panel's layout; the tape stop's trigger uses "d".
const TriggerCase triggerCases[] = { { 44, "d" }, { 45, "j" }, { 46, "j" } };

// A panel of a type on its own offscreen stage.
std::unique_ptr<FX_BufferPanelBase> makeTriggerPanel (int type, EditorStub& editor, juce::ValueTree tree)
{
    // Uses the same id scheme as the rack, so the tree child "F" + id has the name a rack-created
    // unit of this type would get.
    const int id = type * 1000 + 100;
    // Every type other than 44 and 45 falls to the default branch, so any other value yields a
    // repeat panel.
    switch (type)
    {
        case 44: return std::make_unique<FX_TapeStpPnl> (id, "UNIT", tree, editor.undo, *editor.masterData);
        case 45: return std::make_unique<FX_ReversePnl> (id, "UNIT", tree, editor.undo, *editor.masterData);
        default: return std::make_unique<FX_RepeatPnl> (id, "UNIT", tree, editor.undo, *editor.masterData);
    }
}

// A trigger panel inside the editor stand-in, bound to a tree filled by `prepare`.
struct TriggerScene
{
    TriggerScene (int type, const std::function<void (juce::ValueTree)>& prepare = {})
    {
        // Hides the stub's own unit panel, leaving this panel as the one under test on the main
        // panel.
        editor.unitPanel.setVisible (false);
        // Creates the unit's subtree with a null undo manager, so setting up a scene leaves the
        // history empty. Tests rely on that when they assert canUndo() is false.
        tree = editor.masterTree.getOrCreateChildWithName ("F" + juce::String (type * 1000 + 100), nullptr);
        // prepare runs before the panel exists. Its writes form the stored state the panel opens
        // on, rather than changes it has to react to. The callers also write with nullptr, so none
        // of this enters the history.
        if (prepare)
            prepare (tree);
        // The panel gets the editor's undo manager and master data by reference, so the editor
        // must outlive it.
        panel = makeTriggerPanel (type, editor, tree);
        editor.mainPanel.addAndMakeVisible (*panel);
        // The attachments are bound only after the panel sits on the main panel. started() then
        // waits for the panel's own start, which some tests need before the stored state has been
        // corrected.
        panel->setAttaches (tree);
        // The width comes from the panel's own getPnlW. The height 182 is the same one the fold
        // check in the layout test restores.
        panel->setBounds (10, 10, panel->getPnlW(), 182);
    }
    // Destroys the panel in the destructor body, before any member, while the editor stub it
    // refers to is still alive.
    ~TriggerScene() { panel.reset(); }

    // Pumps the message loop until hasStarted() is true, and returns false if the 5000 limit runs
    // out first. Callers wrap it in ASSERT_TRUE so a panel that never starts ends that case.
    bool started() { return pumpUntil ([this] { return panel->hasStarted(); }, 5000); }

    // Declared first, so among the members it is destroyed last.
    EditorStub editor;
    juce::ValueTree tree;
    std::unique_ptr<FX_BufferPanelBase> panel;
};

// Exactly the button of position `p` is lit.
bool lit (const ReverbPosButton& s, int p)
{
    // Checks both buttons, so a state with both lit or both dark fails. For p = 1, button 0 must
    // be off and button 1 on. Any p other than 0 or 1 is satisfied only when both are dark.
    return s.buttons[0]->getToggleState() == (p == 0) && s.buttons[1]->getToggleState() == (p == 1);
}
} // namespace

//==============================================================================
TEST (BufferReverbPanelTree, ANewUnitOfEachTypeGetsItsPanelItsDefaultsEmptySlotsAndItsDisplayKeys)
{
    // A rack rig backed by a tree; rack(0) is the first lane's rack, where every unit in this test
    // is added.
    LanesRig rig;
    auto& rack = rig.rack (0);
    // Each unit takes the next position, so after the loop the rack holds all six, in newUnits
    // order.
    int position = 0;
    for (const auto& u : newUnits)
    {
        SCOPED_TRACE (u.type);
        const int id = rack.addUnit (u.type, position++);
        // The id must follow the type scheme: type 41 gives 41100, type 46 gives 46100.
        ASSERT_EQ (id, u.type * 1000 + 100);
        // findPanel returns a base pointer. A null result from the cast means the rack built
        // something that is not an effect panel.
        auto* panel = dynamic_cast<FX_EffectPanelBase*> (rack.findPanel (id));
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getWidth(), u.width);
        // The unit's properties live in a child named "F" plus the id, for example "F45100".
        const auto tree = rig.tree().getChildWithName ("F" + juce::String (id));
        EXPECT_TRUE (holds (tree, u.properties));
        EXPECT_TRUE (slotsClearOf (tree, u.modLetters));

        // The trigger takes key + 0 and the knobs follow; the reverbs' knobs start at + 0.
        auto* buffer = dynamic_cast<FX_BufferPanelBase*> (panel);
        // Only types 44 to 46 are buffer panels; the reverb types 41 to 43 must fail this cast.
        EXPECT_EQ (buffer != nullptr, u.type >= 44);
        if (buffer != nullptr)
        {
            // The trigger's display key is id * 100, so the tape stop's trigger gets 4410000.
            EXPECT_EQ (buffer->trigger.dispKey, id * 100);
        }
        // Knob keys start one after the trigger on buffer panels and at id * 100 on reverbs. The
        // tape stop's knob 0 gets 4410001, and the plain reverb's knob 0 gets 4110000.
        const int first = buffer != nullptr ? 1 : 0;
        for (int k = 0; k < panel->getNumKnobs(); ++k)
            EXPECT_EQ (panel->getKnob (k).dispKey, id * 100 + first + k) << k;
    }
    // Waits until the rack reports all six ids, std::size(newUnits), as units added with addUnit.
    EXPECT_TRUE (pumpUntil ([&] { return rack.getUnitIds().size() == std::size (newUnits); }, 3000));
}

TEST (BufferReverbPanelTree, ControlsShowTheirDefaultsTooltipsAndLooks)
{
    LanesRig rig;
    auto& rack = rig.rack (0);
    // Each unit gets its own rack position. Its panel is found by the id addUnit returns and cast
    // to its concrete class, so the class-specific constants and members below can be reached.
    auto& stop = *dynamic_cast<FX_TapeStpPnl*> (rack.findPanel (rack.addUnit (44, 0)));
    auto& reverse = *dynamic_cast<FX_ReversePnl*> (rack.findPanel (rack.addUnit (45, 1)));
    auto& repeat = *dynamic_cast<FX_RepeatPnl*> (rack.findPanel (rack.addUnit (46, 2)));
    auto& reverb = *dynamic_cast<FX_RvrbPnl*> (rack.findPanel (rack.addUnit (41, 3)));
    auto& trem = *dynamic_cast<FX_TremverbPnl*> (rack.findPanel (rack.addUnit (43, 4)));
    auto& modverb = *dynamic_cast<FX_ModverbPnl*> (rack.findPanel (rack.addUnit (42, 5)));

    struct Case
    {
        const char* what;
        juce::String shown, expected;
    };
    // Casts by reference, so a control that is not a SettableTooltipClient throws std::bad_cast
    // instead of returning an empty tip.
    const auto tip = [] (juce::Component& c) { return dynamic_cast<juce::SettableTooltipClient&> (c).getTooltip(); };
    // Each case pairs a shown string or component property with its expected text. A property read
    // through juce::var becomes a String here, so a missing property compares as "" and a flag set
    // to 1 compares as "1".
    const Case cases[] = {
        { "stop Time", stop.knobText (FX_TapeStpPnl::timeKnob), "1/6" },
        { "stop Time tip", tip (stop.getKnob (0).knob), "Sets the amout of time until tape reel stops." },
        { "stop sync tip", tip (stop.getToggle (0)), "BPM synced speed" },
        { "stop sync corners", stop.getToggle (0).getProperties()["cnrflg"], "0011" },
        { "stop trigger", stop.trigger.button.getButtonText(), "---" },
        { "stop trigger icon", stop.trigger.button.getProperties()["svgname"], "" },
        { "reverse Duration", reverse.knobText (Loop::durationKnob), "1/12" },
        { "reverse Play Spd", reverse.knobText (Loop::speedKnob), "x1.0" },
        { "reverse Volume", reverse.knobText (Loop::volumeKnob), "100" },
        { "reverse Mix", reverse.knobText (Loop::mixKnob), "100 %" },
        { "reverse Pan", reverse.knobText (Loop::panKnob), "C" },
        { "reverse HP", reverse.boxText (Loop::highPassBox), "20 Hz" },
        { "reverse LP", reverse.boxText (Loop::lowPassBox), "20 kHz" },
        { "reverse Volume tip", tip (reverse.getKnob (Loop::volumeKnob).knob), "ontrols the output volume." },
        { "repeat Volume tip", tip (repeat.getKnob (Loop::volumeKnob).knob), "Controls the output volume." },
        { "reverse HP tip", tip (reverse.getBox (Loop::highPassBox)), "Sets the cutoff frequency of the highpass filter." },
        { "repeat LP tip", tip (repeat.getBox (Loop::lowPassBox)), "Sets the cutoff frequency of the lowpass filter." },
        { "reverse sync corners", reverse.getToggle (0).getProperties()["cnrflg"], "0010" },
        { "reverse icon", reverse.trigger.button.getProperties()["svgname"], "reverse" },
        { "repeat icon", repeat.trigger.button.getProperties()["svgname"], "repeat" },
        { "Play Spd bipolar", reverse.getKnob (Loop::speedKnob).knob.getProperties()["cent"], "1" },
        { "Pan bipolar", reverse.getKnob (Loop::panKnob).knob.getProperties()["cent"], "1" },
        { "Volume not bipolar", reverse.getKnob (Loop::volumeKnob).knob.getProperties()["cent"], "" },
        { "reverse box lines", reverse.getBox (0).getProperties()["numlines"], "" },
        { "reverb PreDelay", reverb.knobText (Reverb::preDelayKnob), "0 ms" },
        { "reverb HiDamp", reverb.knobText (Reverb::hiDampKnob), "50" },
        { "reverb Decay", reverb.knobText (Reverb::decayKnob), "35" },
        { "reverb HP", reverb.knobText (Reverb::highPassKnob), "20 Hz" },
        { "reverb LP", reverb.knobText (Reverb::lowPassKnob), "20 kHz" },
        { "reverb Mix", reverb.knobText (Reverb::mixKnob), "30 %" },
        { "reverb Sens", reverb.boxText (Reverb::sensBox), "0" },
        { "reverb Release", reverb.boxText (Reverb::releaseBox), "141.9 ms" },
        { "reverb Gain", reverb.boxText (Reverb::gainBox), "0 dB" },
        { "reverb Sens tip", tip (reverb.getBox (Reverb::sensBox)),
          "The higher this value, the ducking will occur at a lower threshold level." },
        { "reverb Gain tip", tip (reverb.getBox (Reverb::gainBox)), "Sets the output gain." },
        { "reverb Sens lines", reverb.getBox (Reverb::sensBox).getProperties()["numlines"], "24" },
        { "reverb Gain lines", reverb.getBox (Reverb::gainBox).getProperties()["numlines"], "25" },
        { "reverb Gain bipolar", reverb.getBox (Reverb::gainBox).getProperties()["bi"], "1" },
        { "reverb Sens not bipolar", reverb.getBox (Reverb::sensBox).getProperties()["bi"], "" },
        { "modverb rate", modverb.knobText (ModReverb::rateKnob), "0.12 Hz" },
        { "modverb depth", modverb.knobText (ModReverb::depthKnob), "30 %" },
        { "modverb rate tip", tip (modverb.getKnob (ModReverb::rateKnob).knob), "Sets the modulation speed." },
        { "trem rate", trem.knobText (ModReverb::rateKnob), "0.35 Hz" },
        { "trem depth tip", tip (trem.getKnob (ModReverb::depthKnob).knob), "Sets the tremolo depth." },
        { "trem sync corners", trem.getToggle (FX_TremverbPnl::syncToggle).getProperties()["cnrflg"], "0011" },
        { "position tip", trem.position.buttons[1]->getTooltip(), "Selects the filter type" },
        { "position label", modverb.position.buttons[1]->getButtonText(), "Post" },
        { "position slider", modverb.position.hiddenSlider.getName(), "Waveform" },
    };
    // Runs every case even after a failure, naming the failing case by its label.
    for (const auto& c : cases)
        EXPECT_EQ (c.shown, c.expected) << c.what;

    // The reverse and repeat boxes keep the arrow; the reverbs' show the up-down cursor.
    EXPECT_EQ (reverse.getBox (0).getMouseCursor(), juce::MouseCursor());
    EXPECT_EQ (reverb.getBox (0).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    // The position selector's hidden slider has no parent component, so it is never on screen.
    EXPECT_EQ (modverb.position.hiddenSlider.getParentComponent(), nullptr);
    // A fresh modulated reverb stores its position at its default, so "Pre" must be the lit
    // button.
    EXPECT_TRUE (lit (modverb.position, ReverbPosButton::pre));
    EXPECT_FALSE (stop.trigger.button.isTrigger); // a switch, not held
}

TEST (BufferReverbPanelTree, SyncChangesTheTimeTextsWithoutMovingTheKnobs)
{
    LanesRig rig;
    auto& rack = rig.rack (0);
    auto& stop = *dynamic_cast<FX_TapeStpPnl*> (rack.findPanel (rack.addUnit (44, 0)));
    auto& repeat = *dynamic_cast<FX_RepeatPnl*> (rack.findPanel (rack.addUnit (46, 1)));
    auto& trem = *dynamic_cast<FX_TremverbPnl*> (rack.findPanel (rack.addUnit (43, 2)));
    // Moves the tremolo rate off its default, with a synchronous notification so listeners have
    // updated before the texts are read. The unsynced text checked below, "4.79 Hz", belongs to
    // this value.
    trem.getKnob (ModReverb::rateKnob).knob.setValue (0.75, juce::sendNotificationSync);
    struct Case
    {
        FX_EffectPanelBase* panel;
        AniButton& sync;
        int knob;
        const char *on, *off;
    };
    // Each case gives the panel, its sync toggle, the knob whose text follows sync, and the text
    // with sync on and with it off.
    for (const auto& c : { Case { &stop, stop.getToggle (0), 0, "1/6", "447 ms" },
                           Case { &repeat, repeat.getToggle (0), Loop::durationKnob, "1/12", "121 ms" },
                           Case { &trem, trem.getToggle (0), ModReverb::rateKnob, "1/8", "4.79 Hz" } })
    {
        // Records the knob's value first, so the check after the toggling can prove sync changed
        // only the text.
        const double value = c.panel->getKnob (c.knob).knob.getValue();
        // On, off, on again covers both directions. The tape stop shows "1/6", then "447 ms", then
        // "1/6" once more.
        for (const bool on : { true, false, true })
        {
            c.sync.setToggleState (on, juce::sendNotificationSync);
            EXPECT_EQ (c.panel->knobText (c.knob), on ? c.on : c.off);
        }
        // Compared exactly: switching the display mode must not rescale or move the knob's value.
        EXPECT_EQ (c.panel->getKnob (c.knob).knob.getValue(), value);
    }
}

//==============================================================================
TEST (BufferPanelTrigger, PowerOffReleasesTheTriggerInTheClicksUndoStepAndPowerOnLeavesItOff)
{
    for (const auto& c : triggerCases)
    {
        SCOPED_TRACE (c.type);
        // For the tape stop, "d" becomes "d0", the trigger's on/off property.
        const juce::String on = juce::String (c.letter) + "0";
        // The trigger starts on with power at its default, so the panel must keep it on at start.
        TriggerScene scene (c.type, [&] (juce::ValueTree t) { t.setProperty (on, 1, nullptr); });
        ASSERT_TRUE (scene.started());
        auto& panel = *scene.panel;
        auto& undo = scene.editor.undo;
        EXPECT_TRUE (panel.isTriggerOn()); // powered: it stays on
        EXPECT_FALSE (undo.canUndo());

        // Opens a fresh transaction, so every write the power click causes lands in one undoable
        // step.
        undo.beginNewTransaction();
        panel.titleBar.powerButton.triggerClick();
        // Waits for the power property "a" to reach 0, since the click's effects may arrive
        // through the message loop.
        ASSERT_TRUE (pumpUntil ([&] { return (int) scene.tree["a"] == 0; }, 2000));
        EXPECT_EQ ((int) scene.tree[on], 0);
        EXPECT_FALSE (panel.isTriggerOn());
        // With power off, the trigger, the knobs and the sync toggle are all disabled.
        EXPECT_FALSE (panel.trigger.isEnabled());
        EXPECT_FALSE (panel.getKnob (0).isEnabled());
        EXPECT_FALSE (panel.getToggle (FX_BufferPanelBase::syncToggle).isEnabled());

        // One step: undo brings both back, and nothing is left to undo.
        ASSERT_TRUE (undo.undo());
        // Tells the panel an undo happened, so it can refresh its enabled states and its trigger
        // from the tree.
        panel.undoRedoTrigged();
        EXPECT_EQ ((int) scene.tree["a"], 1);
        EXPECT_EQ ((int) scene.tree[on], 1);
        // The setup wrote with no undo manager, so the click's step was the only one.
        EXPECT_FALSE (undo.canUndo());
        EXPECT_TRUE (panel.trigger.isEnabled());

        // Switched off and on again, the trigger stays off.
        for (const int power : { 0, 1 })
        {
            undo.beginNewTransaction();
            panel.titleBar.powerButton.triggerClick();
            ASSERT_TRUE (pumpUntil ([&] { return (int) scene.tree["a"] == power; }, 2000));
        }
        // Restoring power does not restore the trigger; it stays at 0.
        EXPECT_EQ ((int) scene.tree[on], 0);
        EXPECT_TRUE (panel.trigger.isEnabled());
    }
}

TEST (BufferPanelTrigger, AStateWithPowerOffAndTheTriggerOnOpensReleasedWithAnEmptyHistory)
{
    for (const auto& c : triggerCases)
    {
        SCOPED_TRACE (c.type);
        const juce::String on = juce::String (c.letter) + "0";
        TriggerScene scene (c.type, [&] (juce::ValueTree t)
                            {
                                // Stored state: power off and trigger on, both written without
                                // history, so the panel opens on an inconsistent pair.
                                t.setProperty ("a", 0, nullptr);
                                t.setProperty (on, 1, nullptr);
                            });
        // Before the start, the panel has not yet touched the stored value.
        EXPECT_EQ ((int) scene.tree[on], 1); // until the start
        // Created after the panel but before started(), so it counts only the writes made during
        // the start.
        PropertyWriteCounter writes (scene.tree, on);
        ASSERT_TRUE (scene.started());
        EXPECT_EQ ((int) scene.tree[on], 0);
        // Exactly one write releases the trigger; a second would mean the start wrote the property
        // again.
        EXPECT_EQ (writes.count, 1);
        EXPECT_FALSE (scene.editor.undo.canUndo());
        // With power off, the released trigger is also disabled.
        EXPECT_FALSE (scene.panel->trigger.isEnabled());
    }
}

TEST (BufferPanelTrigger, TheRefreshAfterAnUndoReleasesTheTriggerOutsideTheHistoryKeepingTheRedo)
{
    // A history another writer left: the power switched off while the trigger was on, then
    // the Time knob moved. Undoing the knob leaves power off and the trigger on.
    TriggerScene scene (44, [] (juce::ValueTree t) { t.setProperty ("d0", 1, nullptr); });
    ASSERT_TRUE (scene.started());
    auto& undo = scene.editor.undo;
    // Two separate steps through the undo manager: first power off, then the Time value. The
    // trigger is still on in the tree throughout.
    undo.beginNewTransaction();
    scene.tree.setProperty ("a", 0, &undo);
    undo.beginNewTransaction();
    scene.tree.setProperty ("c0", 0.9, &undo);

    // Undoes only the Time step, leaving power at 0 and "d0" at 1 in the tree.
    ASSERT_TRUE (undo.undo());
    // The refresh sees power off with the trigger on and releases it, writing "d0" to 0.
    scene.panel->undoRedoTrigged();
    EXPECT_EQ ((int) scene.tree["d0"], 0);
    // A JUCE UndoManager drops its redo steps when a new action is performed. A redo still being
    // possible shows the release did not go through the history.
    EXPECT_TRUE (undo.canRedo());
    ASSERT_TRUE (undo.redo());
    // The redo brings back the Time step unchanged.
    EXPECT_EQ ((double) scene.tree["c0"], 0.9);
}

TEST (BufferPanelTrigger, TheTriggersSlotsMarkTheirMacrosLikeTheKnobs)
{
    for (const auto& c : triggerCases)
    {
        SCOPED_TRACE (c.type);
        TriggerScene scene (c.type, [&] (juce::ValueTree t)
                            {
                                // Fills two of the trigger's slots and the knob slot "c1". The
                                // value in slot 5 is the one the test calls an LFO, which must
                                // leave no mark.
                                t.setProperty (juce::String (c.letter) + "3", 20103, nullptr);
                                t.setProperty (juce::String (c.letter) + "5", 10100, nullptr); // an LFO
                                t.setProperty ("c1", 20106, nullptr);
                            });
        // Zero-initialised. checkMacroAssignState marks an entry for each macro found in the
        // panel's slots.
        std::array<int, 8> marks {};
        scene.panel->checkMacroAssignState (marks);
        // Positions 3 and 6 are marked: one from the trigger's slot and one from "c1". The
        // trigger's slots count just as a knob's do, and the LFO value adds nothing.
        EXPECT_EQ (marks, (std::array<int, 8> { 0, 0, 0, 1, 0, 0, 1, 0 }));
    }
}

TEST (BufferPanelTrigger, InitializeSwitchesTheTriggerOffClearsItsSlotsAndIsOneUndoStep)
{
    struct Case
    {
        int type;
        // edited is written before the start with no undo; initialised must hold right after
        // Initialize.
        std::vector<Expected> edited, initialised;
    };
    const Case cases[] = {
        // the tape stop keeps sync as it is
        { 44, { { "b", 0 }, { "c0", 0.9 }, { "c1", 20101 }, { "d0", 1 }, { "d3", 20102 }, { "d4", 50.0 } },
          { { "b", 0 }, { "c0", 0.5 }, { "c1", 0 }, { "d0", 0 }, { "d3", 0 }, { "d4", 0 } } },
        // the reverse unit switches sync on and returns the boxes
        { 45,
          { { "b", 0 }, { "c0", 0.9 }, { "h", 0.6 }, { "i", 0.2 }, { "j0", 1 }, { "j1", 10100 }, { "j2", -40.0 },
            { "g5", 20107 } },
          { { "b", 1 }, { "c0", 0.4 }, { "h", 0.0 }, { "i", 1.0 }, { "j0", 0 }, { "j1", 0 }, { "j2", 0 }, { "g5", 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        TriggerScene scene (c.type, [&] (juce::ValueTree t)
                            {
                                for (const auto& e : c.edited)
                                    t.setProperty (e.property, e.value, nullptr);
                            });
        ASSERT_TRUE (scene.started());
        auto& undo = scene.editor.undo;
        // One transaction, so every property Initialize changes shares a single undo step.
        undo.beginNewTransaction();
        scene.panel->panelMenuItemChosen (RackPanelBase::menuInitialize);
        EXPECT_TRUE (holds (scene.tree, c.initialised));
        // After Initialize the trigger's slots are no longer shown.
        EXPECT_FALSE (scene.panel->trigger.slotsShown());

        // One undo restores every edited value, and nothing older remains in the history.
        ASSERT_TRUE (undo.undo());
        EXPECT_TRUE (holds (scene.tree, c.edited));
        EXPECT_FALSE (undo.canUndo());
    }
}

//==============================================================================
namespace
{
// Initialises a reverb panel of type `Panel` over a tree holding `edited`: `initialised` holds
// after, in one undo step that brings `edited` back; the position selector follows both ways.
template <typename Panel>
void initializeAndUndo (int id, const std::vector<Expected>& edited, const std::vector<Expected>& initialised)
{
    // Builds the panel of type Panel with id `id`, on a tree filled with `edited` before the panel
    // exists and outside the history.
    EffectPanelScene<Panel> scene (id, [&] (juce::ValueTree t)
                                   {
                                       for (const auto& e : edited)
                                           t.setProperty (e.property, e.value, nullptr);
                                   });
    // For the modulated reverbs, waits until the given position button is the lit one. The plain
    // reverb has no selector, so it returns true at once. `if constexpr` discards the branch, so
    // Panel need not have a `position` member.
    const auto positionAt = [&] (int p)
    {
        if constexpr (std::is_base_of_v<ModReverb, Panel>)
            return pumpUntil ([&] { return lit (scene.panel->position, p); }, 2000);
        return true;
    };
    // Both modulated callers store "m" as 1 in `edited`, so the stored state opens with "Post"
    // lit.
    EXPECT_TRUE (positionAt (ReverbPosButton::post));

    scene.undo().beginNewTransaction();
    scene.panel->panelMenuItemChosen (RackPanelBase::menuInitialize);
    EXPECT_TRUE (holds (scene.tree, initialised));
    // Initialize returns "m" to 0, and the selector must follow the tree back to "Pre".
    EXPECT_TRUE (positionAt (ReverbPosButton::pre));
    ASSERT_TRUE (scene.undo().undo());
    EXPECT_TRUE (holds (scene.tree, edited));
    // The setup left no history, so the Initialize step was the only one.
    EXPECT_FALSE (scene.undo().canUndo());
    // The undo writes "m" back to 1, and the selector must relight "Post" from that write alone.
    EXPECT_TRUE (positionAt (ReverbPosButton::post));
}
} // namespace

TEST (ReverbPanelTree, InitializeReturnsTheBoxesThePositionAndSyncAsOneUndoStep)
{
    // Unlike the delays, a reverb loses its ducker and gain settings.
    initializeAndUndo<FX_RvrbPnl> (41100, { { "b0", 0.7 }, { "h", 0.8 }, { "i", 0.9 }, { "j", 0.1 }, { "e3", 20104 } },
                                   { { "b0", 0.0 }, { "h", 0.0 }, { "i", 0.5 }, { "j", 0.5 }, { "e3", 0 } });
    // On the modulated reverbs, position "m" returns to 0 and the depth-related letters to their
    // defaults. The tremolo also resets "n", the property only it has.
    initializeAndUndo<FX_ModverbPnl> (42100, { { "h0", 0.9 }, { "j", 0.8 }, { "k", 0.9 }, { "l", 0.1 }, { "m", 1 } },
                                      { { "h0", 0.3 }, { "j", 0.0 }, { "k", 0.5 }, { "l", 0.5 }, { "m", 0 } });
    initializeAndUndo<FX_TremverbPnl> (43100, { { "i0", 0.9 }, { "j", 0.8 }, { "l", 0.1 }, { "m", 1 }, { "n", 1 } },
                                       { { "i0", 0.3 }, { "j", 0.0 }, { "l", 0.5 }, { "m", 0 }, { "n", 0 } });
}

TEST (ReverbPosition, AClickOnPostWritesOnceTheLitButtonNothingAndUndoRelightsPreWithoutAWrite)
{
    // A default tree, so position "m" starts at 0 with "Pre" lit.
    EffectPanelScene<FX_TremverbPnl> scene (43100);
    ASSERT_TRUE (scene.started());
    auto& position = scene.panel->position;
    // Counts writes to "m" only, and only from here on.
    PropertyWriteCounter writes (scene.tree, "m");

    scene.undo().beginNewTransaction();
    position.buttons[ReverbPosButton::post]->triggerClick();
    // Waits for the first write, then flushes pending messages, so a second, late write would
    // still be counted before the check.
    ASSERT_TRUE (pumpUntil ([&] { return writes.count > 0; }, 2000));
    pumpPending();
    EXPECT_EQ (writes.count, 1);
    EXPECT_EQ ((int) scene.tree["m"], 1);
    EXPECT_TRUE (lit (position, ReverbPosButton::post));
    // getCurrent must agree with the lit button after the click.
    EXPECT_EQ (position.getCurrent(), ReverbPosButton::post);

    scene.undo().beginNewTransaction();
    // Clicking the already-lit button must neither write nor open a step; the canUndo check after
    // the undo confirms it.
    position.buttons[ReverbPosButton::post]->triggerClick();
    pumpPending();
    EXPECT_EQ (writes.count, 1);

    // Undoes the first click, returning "m" to 0.
    ASSERT_TRUE (scene.undo().undo());
    EXPECT_EQ ((int) scene.tree["m"], 0);
    EXPECT_FALSE (scene.undo().canUndo()); // the click on the lit button made no step
    ASSERT_TRUE (pumpUntil ([&] { return lit (position, ReverbPosButton::pre); }, 2000));
    pumpPending();
    // The undo's write to "m" is the second counted. The panel's relighting of "Pre" adds no write
    // of its own.
    EXPECT_EQ (writes.count, 2); // the undo's own
    EXPECT_EQ (position.getCurrent(), ReverbPosButton::pre);
}

TEST (ReverbPosition, AStoredValueOutsideTheTwoIsStoredCorrectedWithoutAnUndoStep)
{
    // Each stored value and the position it must be corrected to: 3 becomes 1, -2 becomes 0, 0.7
    // becomes 1, and the string "x" becomes 0.
    for (const auto& [stored, bound] : { std::pair (juce::var (3), 1), std::pair (juce::var (-2), 0),
                                         std::pair (juce::var (0.7), 1), std::pair (juce::var ("x"), 0) })
    {
        EffectPanelScene<FX_ModverbPnl> scene (42100, [&] (juce::ValueTree t) { t.setProperty ("m", stored, nullptr); });
        // The corrected value is written back into the tree. Read as a double, 1 compares equal to
        // the bound 1.
        EXPECT_EQ ((double) scene.tree["m"], bound) << stored.toString();
        EXPECT_TRUE (lit (scene.panel->position, bound));
        // The correction is stored without opening an undo step.
        EXPECT_FALSE (scene.undo().canUndo());
    }
}

//==============================================================================
TEST (BufferReverbPanelPower, OffDisablesEveryControlAndDropsTheCaptionsAfterTheStart)
{
    // Stores power "a" as 0 before each panel exists, so all three open with power off.
    const auto off = [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); };
    EffectPanelScene<FX_RvrbPnl> reverb (41100, off);
    EffectPanelScene<FX_TremverbPnl> trem (43100, off);
    TriggerScene reverse (45, off);
    // Before the start, the selector is still enabled; disabling it is part of the start.
    EXPECT_TRUE (trem.panel->position.isEnabled()); // until the start
    ASSERT_TRUE (reverb.started());
    ASSERT_TRUE (trem.started());
    ASSERT_TRUE (reverse.started());
    // Cast to the common base, so one loop checks a reverb, a modulated reverb and a loop panel.
    for (FX_EffectPanelBase* p : { (FX_EffectPanelBase*) reverb.panel.get(), (FX_EffectPanelBase*) trem.panel.get(),
                                   (FX_EffectPanelBase*) reverse.panel.get() })
    {
        for (int k = 0; k < p->getNumKnobs(); ++k)
        {
            EXPECT_FALSE (p->getKnob (k).isEnabled()) << k;
            // Disabled knobs stay visible; power off only greys them.
            EXPECT_TRUE (p->getKnob (k).isVisible()) << k;
        }
        // Every juce::Slider child, the value boxes included, must be disabled too.
        for (auto* child : p->getChildren())
        {
            if (auto* box = dynamic_cast<juce::Slider*> (child))
            {
                EXPECT_FALSE (box->isEnabled()) << box->getName();
            }
        }
        // Power off hides the caption path but keeps the panel path drawn.
        EXPECT_FALSE (p->captionPath.isVisible());
        EXPECT_TRUE (p->panelPath.isVisible());
    }
    EXPECT_FALSE (trem.panel->position.isEnabled());
    EXPECT_FALSE (trem.panel->getToggle (FX_TremverbPnl::syncToggle).isEnabled());
    // The loop panel's trigger stays visible though disabled.
    EXPECT_TRUE (reverse.panel->trigger.isVisible());

    trem.undo().beginNewTransaction();
    // Switching power back on, in its own transaction, re-enables the controls and brings the
    // captions back.
    trem.panel->titleBar.powerButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return (int) trem.tree["a"] == 1; }, 2000));
    EXPECT_TRUE (trem.panel->position.isEnabled());
    EXPECT_TRUE (trem.panel->captionPath.isVisible());
    EXPECT_TRUE (trem.panel->getKnob (ModReverb::depthKnob).isEnabled());
}

//==============================================================================
TEST (BufferReverbPanelLayout, ControlsAtTheStandardWidths)
{
    TriggerScene stop (44), reverse (45);
    EffectPanelScene<FX_RvrbPnl> reverb (41100);
    EffectPanelScene<FX_ModverbPnl> mod (42100);
    EffectPanelScene<FX_TremverbPnl> trem (43100);
    // Every work area starts at X 28, Y 4 and is 174 high.
    constexpr int X = 28;
    struct Case
    {
        const char* what;
        juce::Component* control;
        R bounds;
    };
    auto& s = *stop.panel;
    auto& r = *reverse.panel;
    // Expected bounds of each control in the panel's own coordinates, checked right after the
    // scenes are built.
    const Case cases[] = {
        // the tape stop: W 57 less its top pixel; the trigger 12 below its area's top
        { "stop Time", &s.getKnob (0), { X, 126, 56, 52 } },
        { "stop sync", &s.getToggle (0), { X, 98, 57, 22 } },
        { "stop trigger", &s.trigger, { X + 2, 18, 53, 66 } },
        // the reverse unit: W 230
        { "Duration", &r.getKnob (Loop::durationKnob), { X, 126, 56, 52 } },
        { "Play Spd", &r.getKnob (Loop::speedKnob), { X + 58, 126, 56, 52 } },
        { "Mix", &r.getKnob (Loop::mixKnob), { X + 174, 126, 56, 52 } },
        { "Pan", &r.getKnob (Loop::panKnob), { X + 169, 22, 57, 55 } },
        { "reverse sync", &r.getToggle (0), { X, 98, 56, 22 } },
        { "HP box", &r.getBox (Loop::highPassBox), { X + 86, 101, 54, 16 } },
        { "LP box", &r.getBox (Loop::lowPassBox), { X + 173, 101, 54, 16 } },
        { "reverse trigger", &r.trigger, { X + 54, 16, 55, 67 } },
        // the reverb: W 168
        { "PreDelay", &reverb.panel->getKnob (Reverb::preDelayKnob), { X, 72, 56, 52 } },
        { "HiDamp", &reverb.panel->getKnob (Reverb::hiDampKnob), { X + 58, 72, 56, 52 } },
        { "Decay", &reverb.panel->getKnob (Reverb::decayKnob), { X + 116, 72, 52, 52 } },
        { "reverb HP", &reverb.panel->getKnob (Reverb::highPassKnob), { X, 126, 56, 52 } },
        { "reverb Mix", &reverb.panel->getKnob (Reverb::mixKnob), { X + 116, 126, 52, 52 } },
        { "Sens", &reverb.panel->getBox (Reverb::sensBox), { X + 12, 21, 65, 17 } },
        { "Release", &reverb.panel->getBox (Reverb::releaseBox), { X + 91, 21, 65, 17 } },
        { "Gain", &reverb.panel->getBox (Reverb::gainBox), { X + 67, 49, 66, 14 } },
        // the modulated reverbs: the same block in 168, the column from X + 168
        { "mod Sens", &mod.panel->getBox (Reverb::sensBox), { X + 12, 21, 65, 17 } },
        { "mod Gain", &mod.panel->getBox (Reverb::gainBox), { X + 67, 49, 66, 14 } },
        { "mod Decay", &mod.panel->getKnob (Reverb::decayKnob), { X + 116, 72, 52, 52 } },
        { "ModRate", &mod.panel->getKnob (ModReverb::rateKnob), { X + 180, 72, 56, 52 } },
        { "ModDep", &mod.panel->getKnob (ModReverb::depthKnob), { X + 180, 126, 56, 52 } },
        { "mod position", &mod.panel->position, { X + 178, 48, 60, 17 } },
        { "trem ModRate", &trem.panel->getKnob (ModReverb::rateKnob), { X + 180, 72, 56, 52 } },
        { "trem position", &trem.panel->position, { X + 178, 29, 60, 17 } },
        { "trem sync", &trem.panel->getToggle (FX_TremverbPnl::syncToggle), { X + 177, 49, 62, 18 } },
        { "Pre", mod.panel->position.buttons[0], { 2, 1, 27, 15 } },
        { "Post", mod.panel->position.buttons[1], { 31, 1, 27, 15 } },
    };
    // The label names any control whose bounds differ.
    for (const auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.bounds) << c.what;

    // Folded, nothing of the panel's own moves; squeezed, nothing becomes negative.
    for (FX_EffectPanelBase* p : { (FX_EffectPanelBase*) stop.panel.get(), (FX_EffectPanelBase*) reverse.panel.get(),
                                   (FX_EffectPanelBase*) reverb.panel.get(), (FX_EffectPanelBase*) trem.panel.get() })
    {
        const auto before = p->getKnob (0).getBounds();
        // Sets the fold state without a notification, then shrinks the panel to 24 wide. Knob 0
        // must keep the bounds it had at full width.
        p->foldButton.setToggleState (true, juce::dontSendNotification);
        p->setSize (24, 182);
        EXPECT_EQ (p->getKnob (0).getBounds(), before);
        p->foldButton.setToggleState (false, juce::dontSendNotification);
        // Sizes down to 0x0 must still give every child a width and height of at least 0.
        for (const auto& size : { juce::Point<int> (30, 20), juce::Point<int> (100, 60), juce::Point<int> (0, 0) })
        {
            p->setSize (size.x, size.y);
            for (auto* child : p->getChildren())
            {
                EXPECT_GE (child->getWidth(), 0);
                EXPECT_GE (child->getHeight(), 0);
            }
        }
    }
}

TEST (BufferReverbPanelDrawing, BackingsOutlinesTogglesBoxesAndCaptionsAtBothScales)
{
    // Keeps the editor's look-and-feel installed for the duration of the renders.
    ScopedEditorLookAndFeel laf;
    TriggerScene stop (44), reverse (45);
    // The reverb's gain "j" is set to 0.8, so its bars light right of centre in the later check.
    EffectPanelScene<FX_RvrbPnl> reverb (41100, [] (juce::ValueTree t) { t.setProperty ("j", 0.8, nullptr); });
    EffectPanelScene<FX_ModverbPnl> mod (42100);
    EffectPanelScene<FX_TremverbPnl> trem (43100);
    // Every panel must have started, so that power, sync and position are drawn from the corrected
    // state.
    ASSERT_TRUE (stop.started() && reverse.started() && reverb.started() && mod.started() && trem.started());
    for (float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        {
            // designRegionIs and coveredPixels take design coordinates and map them onto the image
            // rendered at scale s.
            const auto image = renderComponent (*stop.panel, s);
            EXPECT_TRUE (designRegionIs (image, s, { 29, 100, 6, 18 }, toggleOnColour)); // sync on
            EXPECT_TRUE (designRegionIs (image, s, { 30, 86, 52, 8 }, bodyColour));     // inside the outline
            // the outline's sides, a pixel wide in the panel-path colour over the body
            EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 26, 30, 4, 40 }, s), bodyColour, 8), 30 * s);
            EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 83, 30, 4, 40 }, s), bodyColour, 8), 30 * s);
        }
        {
            const auto image = renderComponent (*reverse.panel, s);
            EXPECT_TRUE (designRegionIs (image, s, { 29, 100, 6, 18 }, toggleOnColour));
            EXPECT_TRUE (designRegionIs (image, s, { 169, 99, 30, 2 }, backingColour)); // the box area
            EXPECT_TRUE (designRegionIs (image, s, { 30, 85, 158, 8 }, bodyColour));  // inside the outlines
            EXPECT_TRUE (designRegionIs (image, s, { 196, 85, 60, 8 }, bodyColour));
            // The strip between the two outlines needs more than 60 * s differing pixels, twice
            // the tape stop's threshold, as it covers both outlines' edges.
            EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 189, 30, 5, 40 }, s), bodyColour, 8), 60 * s); // between
            // The HP box at 0 lights no bar pixel. The LP box at 1 lights more than 80 * s * s,
            // that is 80 at 1x and 180 at 1.5x; area thresholds scale with s squared.
            EXPECT_EQ (countPixelsLike (image, coveredPixels ({ 114, 102, 54, 14 }, s), litBar), 0); // HP at 0
            EXPECT_GT (countPixelsLike (image, coveredPixels ({ 201, 102, 54, 14 }, s), litBar), 80 * s * s); // LP at 1
            // The box captions must stand out from the backing by more than the tolerance of 40 in
            // over 10 * s * s pixels.
            EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 86, 99, 24, 20 }, s), backingColour, 40), 10 * s * s);
            EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 172, 99, 24, 20 }, s), backingColour, 40), 10 * s * s);
        }
        // Cast to the reverb base, so the duck block, gain strip and caption checks run
        // identically on all three reverbs.
        for (auto* panel : { (Reverb*) reverb.panel.get(), (Reverb*) mod.panel.get(), (Reverb*) trem.panel.get() })
        {
            const auto image = renderComponent (*panel, s);
            // The duck area and the gain strip dark, split by a line of the body; the body
            // between the strip and the knobs.
            EXPECT_TRUE (designRegionIs (image, s, { 106, 20, 12, 18 }, backingColour));
            EXPECT_TRUE (designRegionIs (image, s, { 30, 46, 28, 20 }, backingColour));
            EXPECT_TRUE (designRegionIs (image, s, { 30, 44, 164, 1 }, bodyColour));
            EXPECT_TRUE (designRegionIs (image, s, { 28, 68, 168, 3 }, bodyColour));
            // Captions: "Duck Sens", "Release", "Gain".
            for (const auto& caption : { juce::Rectangle<float> (33, 5, 70, 11), juce::Rectangle<float> (112, 5, 70, 11),
                                         juce::Rectangle<float> (60, 46, 31, 20) })
                EXPECT_GT (countPixelsUnlike (image, coveredPixels (caption, s), backingColour, 40), 20 * s * s)
                    << caption.toString();
            // Sens at 0 all dim; Release at 0.5 half lit.
            EXPECT_EQ (countPixelsLike (image, coveredPixels ({ 41, 22, 63, 15 }, s), litBar), 0);
            // The Sens display has no lit pixels but many dim ones, so an empty display is still
            // drawn and not left blank.
            EXPECT_GT (countPixelsLike (image, coveredPixels ({ 41, 22, 63, 15 }, s), dimBar), 100 * s * s);
            // Release at 0.5 lights part of its bar.
            EXPECT_GT (countPixelsLike (image, coveredPixels ({ 120, 22, 63, 15 }, s), litBar), 50 * s * s);
        }
        {
            // The plain reverb's gain at 0.8 lights bars right of the centre only.
            const auto image = renderComponent (*reverb.panel, s);
            // The gain strip is bipolar: at 0.8, no bar left of centre is lit, while the right
            // half lights more than 15 * s * s pixels.
            EXPECT_EQ (countPixelsLike (image, coveredPixels ({ 96, 50, 31, 12 }, s), litBar), 0);
            EXPECT_GT (countPixelsLike (image, coveredPixels ({ 129, 50, 31, 12 }, s), litBar), 15 * s * s);
        }
        // The same selector column checks, for the modulated and the tremolo reverb.
        for (auto* panel : { (ModReverb*) mod.panel.get(), (ModReverb*) trem.panel.get() })
        {
            const auto image = renderComponent (*panel, s);
            // The separator line, the body beside it, the caption box with its caption, "Pre" lit
            // and "Post" dark.
            const bool isMod = panel == mod.panel.get();
            // A one-pixel backing line at X 200 separates the reverb block from the column, with
            // body colour on both sides of it.
            EXPECT_TRUE (designRegionIs (image, s, { 200, 4, 1, 174 }, backingColour));
            EXPECT_TRUE (designRegionIs (image, s, { 197, 4, 3, 174 }, bodyColour));
            EXPECT_TRUE (designRegionIs (image, s, { 201, 4, 4, 174 }, bodyColour));
            // The caption box above the selector is 38 high on the modulated reverb and 19 on the
            // tremolo, matching selector tops of 48 and 29 in the layout.
            EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 206, 5, 60, isMod ? 38.0f : 19.0f }, s), backingColour, 40),
                       40 * s * s);
            // The selector's top plus the buttons' Y of 1 gives 49 on the modulated reverb and 30
            // on the tremolo. The lit "Pre" mark sits 2 below that.
            const float buttonTop = isMod ? 49.0f : 30.0f;
            EXPECT_TRUE (designRegionIs (image, s, { 209, buttonTop + 2, 2, 10 }, toggleOnColour));
            // A tolerance of 2 for the "Post" button's dark underside.
            EXPECT_TRUE (designRegionIs (image, s, { 239, buttonTop + 13, 22, 1 }, backingColour, 2));
        }
        {
            // The tremolo's sync toggle, off, below the selector's backing.
            const auto image = renderComponent (*trem.panel, s);
            // The tremolo's sync toggle is off by default, so its mark shows the backing colour.
            EXPECT_TRUE (designRegionIs (image, s, { 206, 51, 5, 14 }, backingColour));
        }
    }
}

TEST (BufferReverbPanelDrawing, PowerOffKeepsBackingsAndKnobsAndDropsCaptions)
{
    ScopedEditorLookAndFeel laf;
    const auto off = [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); };
    EffectPanelScene<FX_ModverbPnl> mod (42100, off);
    TriggerScene reverse (45, off);
    ASSERT_TRUE (mod.started() && reverse.started());
    for (float s : { 1.0f, secondScale })
    {
        const auto image = renderComponent (*mod.panel, s);
        // With power off, the caption row above the duck block shows only the backing colour.
        EXPECT_TRUE (designRegionIs (image, s, { 30, 5, 164, 14 }, backingColour)); // no captions
        // A tolerance of 0: the column's caption box must be exactly the backing, with no caption
        // pixels at all.
        EXPECT_EQ (countPixelsUnlike (image, coveredPixels ({ 206, 5, 60, 15 }, s), backingColour, 0), 0);
        // A 20-high band inside knob 0, inset 12 on each side: for a 56x52 knob that is 32x20. The
        // knob must still be drawn there with power off.
        const auto knob = mod.panel->getKnob (0).getBounds().toFloat().reduced (12, 12).withHeight (20);
        EXPECT_GT (countPixelsUnlike (image, coveredPixels (knob, s), bodyColour, 8), 100 * s * s);

        const auto loop = renderComponent (*reverse.panel, s);
        EXPECT_EQ (countPixelsUnlike (loop, coveredPixels ({ 86, 99, 24, 20 }, s), backingColour, 0), 0); // no "HP"
    }
}
