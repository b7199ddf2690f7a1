#include "Mod_StepSeqPanel.h"

#include "Mod_CenterContent.h"
#include "Mod_MainPanel.h"
#include "ModSourceParts.h"

#include "core/StepSeqOps.h"
#include "gui/base/VoEditorLink.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoParamAttacher2.h"
#include "gui/panels/FxPanelLayout.h"
#include "gui/shell/MainPanel.h"

#include <cmath>

using namespace juce;

namespace
{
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

constexpr int firstLoopStep = 0, lastLoopStep = 15;
} // namespace

StpSqDispPanel::StpSqDispPanel (int unitId, MasterData& hub) : grid (unitId, hub)
{
    addAndMakeVisible (grid);
}

void StpSqDispPanel::resized()
{
    grid.setBounds (getLocalBounds());
}

void StpSqDispPanel::visibilityChanged()
{
    grid.updateHighlightPoll();
}

//==============================================================================
Mod_StepSeqPanel::Mod_StepSeqPanel (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                    MasterData& hub)
    : Mod_UnitPanelBase (id, title, tree, undo, hub),
      display (id, hub)
{
    panelWidth = width;
    titleBar.setBarColor (colours->stepSeqColour.darker (Mod_CenterContent::stripDarkening));

    addAndMakeVisible (panelPath);
    panelPath.setFill (colours->panelBgColour);
    panelPath.setInterceptsMouseClicks (false, false);

    ModSourceParts::setUpSwitch (syncButton, "sync", "BPM synced speed", "0010", *this, iconButtonLaf.get());
    ModSourceParts::setUpSwitch (biButton, "Bi", "Toggles unipolar/bipolar mode.", "0000", *this, iconButtonLaf.get());
    ModSourceParts::setUpSwitch (diceButton, "Dice", {}, "0000", *this, iconButtonLaf.get());
    diceButton.setClickingTogglesState (false);
    ModSourceParts::setUpSwitch (openButton, "Open", {}, "0001", *this, iconButtonLaf.get());
    biButton.onClick = [this]
    {
        getGrid().setBiFlag (biButton.getToggleState());
        updateMsliderSteps();
    };
    diceButton.onClick = [this] { diceClicked(); };
    openButton.onClick = [this] { advButtonClicked(); };

    // Built in the order Rate, Gate, Jitter, Level; laid out and keyed as the enum says.
    for (const auto k : { rate, gate, jitter, level })
        knobs[(size_t) k] = std::make_unique<MKnobPanel> (hub, &undo, knobDefs[k].caption, id * 100 + (int) k);

    loopSlider.setSliderStyle (Slider::TwoValueHorizontal);
    loopSlider.setTextBoxStyle (Slider::NoTextBox, false, 0, 0);
    loopSlider.setLookAndFeel (&rangeSliderLaf.get());
    loopSlider.setColour (Slider::backgroundColourId, colours->panelBgColour);
    loopSlider.setColour (Slider::thumbColourId, colours->stepSeqColour.brighter (0.1f));
    loopSlider.setRange (firstLoopStep, lastLoopStep, 1.0);
    loopSlider.setMinAndMaxValues (firstLoopStep, lastLoopStep, dontSendNotification);
    addAndMakeVisible (loopSlider);

    for (auto& k : knobs)
        addAndMakeVisible (*k);
    addAndMakeVisible (display);
    addDisplay (display);
    updateSideWidgetBgColor();

    // The base applies the power at the same moment.
    VoGuiTiming::callAfterDelayIfAlive (this, powerStepDelayMs,
                                        [this]
                                        {
                                            startTimer (gateTimer, factorDelayMs);
                                            startTimer (levelTimer, factorDelayMs);
                                            getGrid().setBiFlag (biButton.getToggleState());
                                        });
}

Mod_StepSeqPanel::~Mod_StepSeqPanel()
{
    for (const int t : { gateTimer, levelTimer, stepsTimer })
        stopTimer (t);
    for (auto* b : { &syncButton, &biButton, &openButton, (AniButton*) &diceButton })
        b->setLookAndFeel (nullptr);
    loopSlider.setLookAndFeel (nullptr);
}

//==============================================================================
void Mod_StepSeqPanel::setAttaches (ValueTree tree)
{
    titleBar.setItemId ("MA" + String (unitId));
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "b", true, syncButton);
    VoParamAttacher2::attachToButton (tree, &undoManager, "c", false, biButton);

    getGrid().setAttaches (tree, &undoManager);

    storeLegalLoop (tree);
    loopSlider.getMinValueObject().referTo (tree.getPropertyAsValue ("k", &undoManager));
    loopSlider.getMaxValueObject().referTo (tree.getPropertyAsValue ("l", &undoManager));

    ModSourceParts::attachKnobs (tree, undoManager, unitId,
                                 { { getKnob (rate), "d", 0.63 }, { getKnob (jitter), "e", 0.0 },
                                   { getKnob (gate), "f", 1.0 }, { getKnob (level), "g", 1.0 } });
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        knobs[k]->knob.setTooltip (knobDefs[k].tooltip);
        knobs[k]->knob.textFromValueFunction = [] (double x) { return ModSourceParts::wholeText (x, 100.0); };
    }
    getKnob (rate).knob.textFromValueFunction = [this] (double x)
    { return ModSourceParts::rateText (x, syncButton.getToggleState(), *timeData); };
    getKnob (gate).knob.textFromValueFunction = [] (double x)
    { return String ((int) std::floor (50.0 * x + 50.0)) + "%"; };
    getKnob (gate).knob.onValueChange = [this] { startTimer (gateTimer, factorDelayMs); };
    getKnob (level).knob.onValueChange = [this] { startTimer (levelTimer, factorDelayMs); };
}

void Mod_StepSeqPanel::storeLegalLoop (ValueTree tree)
{
    // The slider would write back whatever it cannot hold the moment it is bound, through the
    // undo manager: so the ends are stored once as it would hold them, outside the history,
    // whole steps 0..15, the lower below the upper.
    auto read = [&tree] (const char* name, int missing)
    {
        const auto* v = tree.getPropertyPointer (name);
        const double x = v != nullptr ? (double) *v : (double) missing;
        return std::isfinite (x) ? jlimit (firstLoopStep, lastLoopStep, roundToInt (x)) : missing;
    };
    int lo = read ("k", firstLoopStep), hi = read ("l", lastLoopStep);
    if (lo > hi)
        std::swap (lo, hi);
    if (lo == hi)
    {
        if (hi < lastLoopStep)
            ++hi;
        else
            --lo;
    }
    for (const auto& [name, v] : { std::pair<const char*, int> { "k", lo }, { "l", hi } })
        if (! tree[name].isInt() || (int) tree[name] != v) // a loaded state holds text
            tree.setProperty (name, v, nullptr);
}

void Mod_StepSeqPanel::initialize()
{
    initPowerMinButton();
    for (auto& k : knobs)
        k->init();
    syncButton.setToggleState (true, sendNotification);
    biButton.setToggleState (false, sendNotification);
    loopSlider.setMinAndMaxValues (firstLoopStep, lastLoopStep, sendNotification);

    auto* link = VoEditorLink::findOf (*this);
    if (link == nullptr)
        return;
    auto master = link->getMasterTree();
    vo::stepseq::stpSqRndRst (master, unitId, 0, random, &undoManager);
    startTimer (stepsTimer, stepsDelayMs);
}

int Mod_StepSeqPanel::getPnlW() const
{
    return width;
}

void Mod_StepSeqPanel::checkMacroAssignState (std::array<int, 8>& macrosInUse)
{
    ModSourceParts::markMacros ({ knobs[0].get(), knobs[1].get(), knobs[2].get(), knobs[3].get() }, macrosInUse);
}

//==============================================================================
void Mod_StepSeqPanel::pwrStateChanged()
{
    const bool on = titleBar.powerButton.getToggleState();
    // While the full-size editor is open the compact loop range stays hidden and Dice stays
    // off, whatever the power: an undo runs through here too.
    const bool open = openButton.getToggleState();

    display.setEnabled (on);
    titleBar.dragHandle.setEnabled (on);
    for (auto* b : { &syncButton, &biButton, &openButton })
        b->setEnabled (on);
    diceButton.setEnabled (on && ! open);
    for (auto& k : knobs)
        k->setEnabled (on);
    loopSlider.setVisible (on && ! open);
}

void Mod_StepSeqPanel::undoRedoTrigged()
{
    pwrStateChanged();
    auto& grid = getGrid();
    grid.setBiFlag (biButton.getToggleState());
    grid.setGateFactor ((float) getKnob (gate).knob.getValue());
    grid.setOutputFactor ((float) getKnob (level).knob.getValue());
    updateMsliderSteps();
}

void Mod_StepSeqPanel::updateMsliderSteps()
{
    auto* link = VoEditorLink::findOf (*this);
    if (link == nullptr)
        return;
    const auto master = link->getMasterTree();
    std::array<bool, vo::stepseq::numConnections> joins {};
    vo::stepseq::getStpSeqStpCnctList (master, unitId, joins);
    getGrid().setStepConnectStates (joins);
    std::array<int, vo::stepseq::numSteps> shapes {};
    vo::stepseq::getStpSeqStpShpList (master, unitId, shapes);
    getGrid().setStepShapeList (shapes);
}

void Mod_StepSeqPanel::diceClicked()
{
    auto* link = VoEditorLink::findOf (*this);
    if (link == nullptr)
        return;
    // The whole throw is one undo step.
    if (! undoManager.isPerformingUndoRedo())
        undoManager.beginNewTransaction();
    auto master = link->getMasterTree();
    vo::stepseq::stpSqRndRst (master, unitId, diceButton.lastClickWasRight ? 0 : 1, random, &undoManager);
    startTimer (stepsTimer, stepsDelayMs);
}

void Mod_StepSeqPanel::timerCallback (int timerID)
{
    stopTimer (timerID);
    switch (timerID)
    {
        case gateTimer: getGrid().setGateFactor ((float) getKnob (gate).knob.getValue()); break;
        case levelTimer: getGrid().setOutputFactor ((float) getKnob (level).knob.getValue()); break;
        case stepsTimer: updateMsliderSteps(); break;
        default: break;
    }
}

//==============================================================================
void Mod_StepSeqPanel::advButtonClicked()
{
    if (! undoManager.isPerformingUndoRedo())
        undoManager.beginNewTransaction();

    const bool open = openButton.getToggleState();
    display.setVisible (! open);
    loopSlider.setVisible (! open && titleBar.powerButton.getToggleState());
    diceButton.setEnabled (! open && titleBar.powerButton.getToggleState());
    if (! open)
        updateMsliderSteps(); // what the editor changed

    ModSourceParts::switchFullSizeEditor (*this, ModSourceParts::FullSizeKind::stepSeq, open);
}

void Mod_StepSeqPanel::closeAdvPanel()
{
    if (openButton.getToggleState())
        ModSourceParts::switchFullSizeEditor (*this, ModSourceParts::FullSizeKind::stepSeq, false);
}

bool Mod_StepSeqPanel::isAdvPnlActive()
{
    return openButton.getToggleState();
}

void Mod_StepSeqPanel::handleCommandMessage (int commandId)
{
    if (! ModSourceParts::takeEditorClosed (openButton, commandId))
        Mod_UnitPanelBase::handleCommandMessage (commandId);
}

//==============================================================================
void Mod_StepSeqPanel::resized()
{
    const auto frame = ModSourceParts::layOutFrame (*this, display, titleBar.powerButton.getToggleState());
    if (! frame)
        return;
    const auto area = *frame;
    const int X = area.getX(), Y = area.getY(), W = area.getWidth(), H = area.getHeight();
    const int K = jmin (H, colours->knobRowHeight);
    const int G = jmin (H - K, 5);
    const int B = jmin (H - K - G, 23);
    const int D = H - K - G - B;

    Path box;
    const float c = colours->unitCorner;
    box.addRoundedRectangle ((float) X, (float) Y, (float) W, (float) D, c, c, true, true, false, false);
    panelPath.setPath (box);

    const int s = jmin (D, 18);
    loopSlider.setBounds (X + 3, Y + 3, jmax (0, W - 6), jmax (0, s - 4));
    display.setBounds (X + 3, Y + s, jmax (0, W - 6), jmax (0, D - s - 3));

    const auto cells = FxLayout::columns ({ X, Y + H - K, W, K }, numKnobs);
    for (size_t k = 0; k < cells.size(); ++k)
        knobs[k]->setBounds (cells[k]);

    auto buttons = FxLayout::columns ({ X, Y + D + 1, W, jmax (B - 1, 0) }, 4, FxLayout::knobColumnWidth, 1);
    buttons[3] = buttons[3].withRight (X + W); // "Open" takes the rest of the row
    AniButton* row[] = { &syncButton, &biButton, &diceButton, &openButton };
    for (size_t i = 0; i < buttons.size(); ++i)
        row[i]->setBounds (buttons[i]);
}
