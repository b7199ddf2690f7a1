/*
 * Builds the rack panel of a step sequencer. A display panel wraps the step grid, and a steps
 * helper owns the step sliders and loop range. The helper is given callbacks that read the gate,
 * level and bipolar state when it calls them. setAttaches binds the power, sync, bipolar and the
 * four knobs, and gives gate and level changes straight to the helper. A short delay after
 * building pushes gate, level and the bipolar flag once more. pwrStateChanged and
 * editorOpenChanged decide together whether the loop range, Dice and the compact display show, so
 * that an open full-size editor hides them whatever the power says.
 */
#include "Mod_StepSeqPanel.h"

#include "ModSourceParts.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoParamAttacher2.h"

#include <cmath>

using namespace juce;

namespace
{
// A knob's caption and tooltip, indexed by the Knob enum.
struct KnobDef
{
    const char* caption;
    const char* tooltip;
};

// In display-key order (Mod_StepSeqPanel::Knob); letters and defaults where they are bound.
const KnobDef knobDefs[] = {
    { "Rate", "Sets the running speed." },
    { "Jitter", "Sets the jitter level." },
    { "Gate", "Adjusts the gate length." },
    { "Level", "Sets the output level." },
};
} // namespace

// The grid is built with the unit's id.
StpSqDispPanel::StpSqDispPanel (int unitId, MasterData& hub) : grid (unitId, hub)
{
    addAndMakeVisible (grid);
}

void StpSqDispPanel::resized()
{
    // The grid fills the whole display.
    grid.setBounds (getLocalBounds());
}

void StpSqDispPanel::visibilityChanged()
{
    // The grid is told each time the display is shown or hidden.
    grid.updateHighlightPoll();
}

//==============================================================================
Mod_StepSeqPanel::Mod_StepSeqPanel (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                    MasterData& hub)
    : Mod_FullSizeSourcePanel (id, title, tree, undo, hub, ModSourceParts::FullSizeKind::stepSeq),
      display (id, hub),
      steps (*this, id, display.grid, loopSlider, diceButton, undo,
             [this] { return getKnob (gate).knob.getValue(); }, [this] { return getKnob (level).knob.getValue(); },
             [this] { return biButton.getToggleState(); })
{
    // The shared start sets the panel width and the step-sequencer colour.
    ModSourceParts::startPanel (*this, width, colours->stepSeqColour);
    // The row's Bi button gets this tooltip.
    addButtonRow ("Toggles unipolar/bipolar mode.");
    biButton.onClick = [this]
    {
        // The grid's bipolar flag changes first, then the step sliders are refreshed to match.
        getGrid().setBiFlag (biButton.getToggleState());
        updateMsliderSteps();
    };

    // Built in the order Rate, Gate, Jitter, Level; laid out and keyed as the enum says.
    for (const auto k : { rate, gate, jitter, level })
        knobs[(size_t) k] = std::make_unique<MKnobPanel> (hub, &undo, knobDefs[k].caption, id * 100 + (int) k);

    // The loop slider is added first, then the knobs, then the display.
    addAndMakeVisible (loopSlider);
    for (auto& k : knobs)
        addAndMakeVisible (*k);
    addAndMakeVisible (display);
    // The display is registered with the base as well as added.
    addDisplay (display);
    updateSideWidgetBgColor();

    // The base applies the power at the same moment.
    VoGuiTiming::callAfterDelayIfAlive (this, powerStepDelayMs,
                                        [this]
                                        {
                                            // After the delay, and only if the panel still exists,
                                            // the helper gets the current gate and level and the
                                            // grid gets the Bi state.
                                            steps.gateChanged();
                                            steps.levelChanged();
                                            getGrid().setBiFlag (biButton.getToggleState());
                                        });
}

// Members clean up in reverse order of declaration.
Mod_StepSeqPanel::~Mod_StepSeqPanel() = default;

//==============================================================================
void Mod_StepSeqPanel::setAttaches (ValueTree tree)
{
    // The title strip's item id is "MA" followed by the unit id.
    titleBar.setItemId ("MA" + String (unitId));
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "b", true, syncButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "c", false, biButton);

    // The helper binds the steps and loop range before the knobs are bound.
    steps.attach (tree);

    ModSourceParts::attachKnobs (tree, undoManager, unitId,
                                 { { getKnob (rate), "d", 0.63 }, { getKnob (jitter), "e", 0.0 },
                                   { getKnob (gate), "f", 1.0 }, { getKnob (level), "g", 1.0 } });
    // Every knob gets its tooltip and a value text scaled by 100; Rate and Gate are overridden
    // below.
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        knobs[k]->knob.setTooltip (knobDefs[k].tooltip);
        knobs[k]->knob.textFromValueFunction = [] (double x) { return ModSourceParts::wholeText (x, 100.0); };
    }
    // The Rate text reads the sync state each time it is drawn.
    getKnob (rate).knob.textFromValueFunction = [this] (double x)
    { return ModSourceParts::rateText (x, syncButton.getToggleState(), *timeData); };
    // Gate shows floor(50x + 50) %: 0 shows 50 %, 0.37 shows 68 %, 1 shows 100 %.
    getKnob (gate).knob.textFromValueFunction = [] (double x)
    { return String ((int) std::floor (50.0 * x + 50.0)) + "%"; };
    // Each change of Gate or Level is passed to the helper as it happens.
    getKnob (gate).knob.onValueChange = [this] { steps.gateChanged(); };
    getKnob (level).knob.onValueChange = [this] { steps.levelChanged(); };
}

void Mod_StepSeqPanel::initialize()
{
    // Knobs return to their defaults.
    initPowerMinButton();
    for (auto& k : knobs)
        k->init();
    // A new sequencer starts synced and unipolar; the notifications run the click handlers, so Bi
    // refreshes the steps.
    syncButton.setToggleState (true, sendNotification);
    biButton.setToggleState (false, sendNotification);
    // The loop range spans from the first to the last loop step the bindings define.
    loopSlider.setMinAndMaxValues (StepSeqBindings::firstLoopStep, StepSeqBindings::lastLoopStep, sendNotification);
    // Step values are reset last.
    steps.resetSteps();
}

void Mod_StepSeqPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    // Each knob that uses one of the 8 macros marks it in macrosInUse.
    ModSourceParts::markMacros ({ knobs[0].get(), knobs[1].get(), knobs[2].get(), knobs[3].get() }, macrosInUse);
}

//==============================================================================
void Mod_StepSeqPanel::pwrStateChanged()
{
    const bool on = titleBar.powerButton.getToggleState();
    // While the full-size editor is open the compact loop range stays hidden and Dice stays
    // off, whatever the power: an undo runs through here too.
    const bool open = openButton.getToggleState();

    // Power off disables the display, the drag handle, all three buttons and all four knobs.
    display.setEnabled (on);
    titleBar.dragHandle.setEnabled (on);
    for (auto* b : { &syncButton, &biButton, &openButton })
        b->setEnabled (on);
    diceButton.setEnabled (on && ! open);
    for (auto& k : knobs)
        k->setEnabled (on);
    // The loop range shows only with power on and the editor closed.
    loopSlider.setVisible (on && ! open);
}

void Mod_StepSeqPanel::undoRedoTrigged()
{
    // Visibility is restored before the helper reloads the undone steps.
    pwrStateChanged();
    steps.undoRedone();
}

void Mod_StepSeqPanel::updateMsliderSteps()
{
    // The helper re-reads the steps from the tree.
    steps.refreshSteps();
}

void Mod_StepSeqPanel::diceClicked()
{
    // The helper produces the random steps.
    steps.diceClicked();
}

void Mod_StepSeqPanel::editorOpenChanged (bool open)
{
    // The compact grid hides while the editor is open; the loop range and Dice also need power.
    display.setVisible (! open);
    loopSlider.setVisible (! open && titleBar.powerButton.getToggleState());
    diceButton.setEnabled (! open && titleBar.powerButton.getToggleState());
    // Steps changed in the editor are re-read on close.
    if (! open)
        updateMsliderSteps(); // what the editor changed
}

//==============================================================================
void Mod_StepSeqPanel::resized()
{
    // The frame follows the power state; when no frame comes back, nothing is placed.
    const auto frame = ModSourceParts::layOutFrame (*this, display, titleBar.powerButton.getToggleState());
    if (! frame)
        return;
    // The knobs take their rows, and the box left over holds the loop range and the grid.
    const auto box = layOutRows (*frame, { knobs[0].get(), knobs[1].get(), knobs[2].get(), knobs[3].get() });
    const int X = box.getX(), Y = box.getY(), W = box.getWidth(), D = box.getHeight();
    // The loop strip is at most 18 px. With D 80 and W 140, the slider is 134 x 14 at Y + 3 and
    // the grid 134 x 59 at Y + 18.
    const int s = jmin (D, 18);
    loopSlider.setBounds (X + 3, Y + 3, jmax (0, W - 6), jmax (0, s - 4));
    display.setBounds (X + 3, Y + s, jmax (0, W - 6), jmax (0, D - s - 3));
}
