/*
 * Builds the rack panel of a shaper source from a four-row knob table read in Knob enum order, so
 * each index gives a knob's caption, letter, default and tooltip. The constructor creates the
 * unit's editor tree and loads the shape into the display before anything is bound. setAttaches
 * binds the power, sync, bipolar and knob values to the tree. updateEnablement is the one place
 * that decides what is enabled or shown, from the power, the "Open" toggle and displaysMayRun;
 * power changes, undo, editor open or close, and each resize call it. Dice, undo, initialize and
 * closing the editor reload the shape from the editor tree.
 */
#include "Mod_ShaperPanel.h"

#include "ModSourceParts.h"
#include "Mod_CenterContent.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoParamAttacher2.h"
#include "gui/panels/FxValueTexts.h"
#include "gui/shell/MainPanel.h"

using namespace juce;

// Compilation stops unless the shaper point map holds at least twice the rack's maximum number of
// sources.
static_assert (vo::ShaperPointMap::capacity() >= 2 * Mod_CenterContent::maxSources,
               "every shaper a rack can hold hands its list over, with room to spare");

namespace
{
// One knob's tree letter, caption, default value and tooltip.
struct KnobDef
{
    const char* letter;
    const char* caption;
    double defaultValue;
    const char* tooltip;
};

// In display-key order (Mod_ShaperPanel::Knob).
const KnobDef knobDefs[] = {
    { "d", "Rate", 0.3, "Sets the running speed." },
    { "e", "Jitter", 0.0, "Sets the jitter level." },
    { "f", "Smooth", 0.0, "Adjusts the smoothness." },
    { "g", "Level", 1.0, "Sets the output level." },
};

// The free rate runs from 0.01 to 10 Hz.
constexpr double slowestHz = 0.01, fastestHz = 10.0;
} // namespace

// The shaper kind tells the full-size base which editor this panel opens.
Mod_ShaperPanel::Mod_ShaperPanel (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                  MasterData& hub)
    : Mod_FullSizeSourcePanel (id, title, tree, undo, hub, ModSourceParts::FullSizeKind::shaper),
      display (id, unitTree, hub, undo),
      position (id, hub)
{
    // Knob k gets display key unit id x 100 + k, so unit 5's Rate is 500 and Level 503.
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k] = std::make_unique<MKnobPanel> (hub, &undo, knobDefs[k].caption, id * 100 + (int) k);

    // The shared start sets the panel width and the shaper colour.
    ModSourceParts::startPanel (*this, width, colours->shaperColour);
    addAndMakeVisible (display);
    addDisplay (display);

    // The editor tree exists from now on; the source plays what it holds from the next block.
    ModShaperHandler::checkEditorTree (ModShaperHandler::editorTreeType.toString(), unitTree);
    // The shape is shown from the moment the panel exists.
    display.loadStateFromTree (true);

    addAndMakeVisible (position);

    addButtonRow ({});

    // The source publishes its new polarity meanwhile.
    biButton.onClick = [this]
    { VoGuiTiming::callAfterDelayIfAlive (this, bgRedrawDelayMs, [this] { display.updateBgPath(); }); };

    // The knobs are added after the display, the position strip and the button row.
    for (auto& k : knobs)
        addAndMakeVisible (*k);
    updateSideWidgetBgColor();
}

Mod_ShaperPanel::~Mod_ShaperPanel() = default;

//==============================================================================
void Mod_ShaperPanel::setAttaches (ValueTree tree)
{
    // The title strip's item id is "MA" followed by the unit id.
    titleBar.setItemId ("MA" + String (unitId));
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "b", false, syncButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "c", false, biButton);

    // Each knob binds to its table letter and default.
    ModSourceParts::attachKnobs (tree, undoManager, unitId,
                                 { { getKnob (rate), knobDefs[rate].letter, knobDefs[rate].defaultValue },
                                   { getKnob (jitter), knobDefs[jitter].letter, knobDefs[jitter].defaultValue },
                                   { getKnob (smooth), knobDefs[smooth].letter, knobDefs[smooth].defaultValue },
                                   { getKnob (level), knobDefs[level].letter, knobDefs[level].defaultValue } });
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        // Every knob gets its tooltip and a value text scaled by 100.
        knobs[k]->knob.setTooltip (knobDefs[k].tooltip);
        knobs[k]->knob.textFromValueFunction = [] (double x) { return ModSourceParts::wholeText (x, 100.0); };
    }
    // Rate's text is replaced after the loop, so the loop must come first; the sync state is read
    // at draw time, and the free rate spans 0.01 to 10 Hz.
    getKnob (rate).knob.textFromValueFunction = [this] (double x)
    {
        return vo::fxtext::syncedRateText (x, syncButton.getToggleState(), slowestHz, fastestHz, timeData->names);
    };
}

void Mod_ShaperPanel::initialize()
{
    initPowerMinButton();
    // Each knob returns to its default.
    for (const auto k : { rate, smooth, jitter, level })
        getKnob (k).init();
    // The notification also runs Bi's click handler, which schedules the background redraw.
    syncButton.setToggleState (false, sendNotification);
    biButton.setToggleState (false, sendNotification);
    // The editor tree is reset through the undo manager, so the default shape is part of the undo
    // step.
    if (auto tree = display.editorTree(); tree.isValid())
        ModShaperHandler::initEditorVt (tree, &undoManager);
    // The display shows the default shape at once.
    display.loadStateFromTree();

    // An open editor shows the default shape too; left alone, its next write-back would bring
    // its old points back.
    if (auto* main = findParentComponentOfClass<Plugin_MainPanel>())
        if (auto* editor = main->getRoutingPanel().getShaperEditor(); editor != nullptr && editor->getUnitId() == unitId)
            editor->loadStateFromVt();
}

void Mod_ShaperPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    // Each knob that uses one of the 8 macros marks it in macrosInUse.
    ModSourceParts::markMacros ({ &getKnob (rate), &getKnob (smooth), &getKnob (jitter), &getKnob (level) }, macrosInUse);
}

//==============================================================================
void Mod_ShaperPanel::updateEnablement()
{
    const bool on = titleBar.powerButton.getToggleState();
    const bool open = openButton.getToggleState();
    // Whether the displays may run is left to the base.
    const bool runs = displaysMayRun();

    titleBar.dragHandle.setEnabled (on);
    for (auto* b : { &syncButton, &biButton, &openButton })
        b->setEnabled (on);
    // Dice needs power and a closed editor.
    diceButton.setEnabled (on && ! open);
    for (auto& k : knobs)
        k->setEnabled (on);

    // While the editor is open, the compact shape is hidden but keeps its enabled state.
    display.setVisible (! open);
    display.setEnabled (runs);
    // The position strip needs the display running and the editor closed.
    position.setEnabled (runs && ! open);
}

void Mod_ShaperPanel::pwrStateChanged()
{
    // Power changes go through the single enablement rule.
    updateEnablement();
}

void Mod_ShaperPanel::undoRedoTrigged()
{
    // Undo or redo may change the shape, so it is reloaded and its background redrawn.
    display.loadStateFromTree();
    display.updateBgPath();
    // An undone power click must reach the controls too.
    updateEnablement();
}

//==============================================================================
void Mod_ShaperPanel::diceClicked()
{
    // The display writes the random shape and hands it over.
    display.randomize();
}

void Mod_ShaperPanel::editorOpenChanged (bool open)
{
    // Opening or closing the editor changes what is enabled and shown.
    updateEnablement();
    if (! open)
        display.loadStateFromTree(); // what the editor wrote, shown and handed over
}

//==============================================================================
void Mod_ShaperPanel::resized()
{
    // The frame follows the power state.
    const auto content = ModSourceParts::layOutFrame (*this, display, titleBar.powerButton.getToggleState());
    updateEnablement(); // the position strip follows the fold too
    if (! content)
        return;

    // The knobs take their rows, and the box left over holds the shape and the position strip.
    const auto box = layOutRows (*content, { knobs[0].get(), knobs[1].get(), knobs[2].get(), knobs[3].get() });
    const int X = box.getX(), Y = box.getY(), W = box.getWidth(), D = box.getHeight();
    // The position strip is at most 7 px at the box bottom. With D 80 and W 140 it is 132 x 5 at Y
    // + 73, and the shape is 138 x 71 at Y + 1.
    const int strip = jmin (7, D);
    position.setBounds (X + 4, Y + D - strip, jmax (W - 8, 0), jmax (strip - 2, 0));
    display.setBounds (X + 1, Y + 1, jmax (W - 2, 0), jmax (D - strip - 2, 0));
}
