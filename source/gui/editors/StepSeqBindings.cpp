/*
 * Binds a step sequencer view's controls to its unit. The grid and the loop-range slider are bound
 * to the unit tree, the dice randomizes or resets steps in the master tree, and gate and level
 * factors are fed to the grid. The master tree is found through the view's editor link at each
 * use; without a link, dice and refresh do nothing. Changes are debounced: each change restarts a
 * one-shot timer for gate, level or steps, so a burst leads to one grid update. An undo or redo
 * applies everything at once.
 */
#include "StepSeqBindings.h"

#include "core/StepSeqOps.h"
#include "gui/base/VoEditorLink.h"

#include <cmath>
#include <utility>

using namespace juce;

StepSeqBindings::StepSeqBindings (Component& v, int id, Mslider& g, RangeSlider& l, RndButton& d, UndoManager& undo,
                                  std::function<double()> gateValue, std::function<double()> levelValue,
                                  std::function<bool()> bipolarState)
    : view (v),
      unitId (id),
      grid (g),
      loop (l),
      dice (d),
      undoManager (undo),
      gate (std::move (gateValue)),
      level (std::move (levelValue)),
      bipolar (std::move (bipolarState))
{
    loop.setSliderStyle (Slider::TwoValueHorizontal);
    loop.setTextBoxStyle (Slider::NoTextBox, false, 0, 0);
    loop.setLookAndFeel (&rangeLaf.get());
    loop.setColour (Slider::backgroundColourId, colours->panelBgColour);
    loop.setColour (Slider::thumbColourId, colours->stepSeqColour.brighter (0.1f));
    // A step of 1 keeps both ends on whole steps.
    loop.setRange (firstLoopStep, lastLoopStep, 1.0);
    // The full range is set without notification, so nothing is written before a tree is attached.
    loop.setMinAndMaxValues (firstLoopStep, lastLoopStep, dontSendNotification);
}

StepSeqBindings::~StepSeqBindings()
{
    // All three timers stop, so no callback reaches the grid after destruction.
    for (const int t : { gateTimer, levelTimer, stepsTimer })
        stopTimer (t);
    loop.setLookAndFeel (nullptr);
}

void StepSeqBindings::attach (ValueTree tree)
{
    // The grid is given the tree even when it is invalid; the loop slider is then left unbound.
    grid.setAttaches (tree, &undoManager);
    if (! tree.isValid())
        return;
    // Normalising first leaves the slider nothing to correct, and so nothing to record, when it is
    // bound.
    storeLegalLoop (tree);
    // Bound through the undo manager, so loop-range drags can be undone.
    loop.getMinValueObject().referTo (tree.getPropertyAsValue ("k", &undoManager));
    loop.getMaxValueObject().referTo (tree.getPropertyAsValue ("l", &undoManager));
}

void StepSeqBindings::storeLegalLoop (ValueTree tree)
{
    // The slider would write back whatever it cannot hold the moment it is bound, through the
    // undo manager.
    auto read = [&tree] (const char* name, int missing)
    {
        const auto* v = tree.getPropertyPointer (name);
        const double x = v != nullptr ? (double) *v : (double) missing;
        // A missing or non-finite value takes the default; any other value is rounded and clamped
        // to the loop range (3.6 becomes 4).
        return std::isfinite (x) ? jlimit (firstLoopStep, lastLoopStep, roundToInt (x)) : missing;
    };
    int lo = read ("k", firstLoopStep), hi = read ("l", lastLoopStep);
    // A reversed pair is swapped. An empty loop is widened by one step: 5..5 becomes 5..6, and
    // last..last becomes last-1..last.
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

//==============================================================================
void StepSeqBindings::diceClicked()
{
    // Without a link, no transaction is opened.
    if (VoEditorLink::findOf (view) == nullptr)
        return;
    // The whole throw is one undo step.
    if (! undoManager.isPerformingUndoRedo())
        undoManager.beginNewTransaction();
    // Right click throws mode 0, the same as resetSteps; left click throws mode 1.
    throwDice (dice.lastClickWasRight ? 0 : 1);
}

void StepSeqBindings::resetSteps()
{
    // No transaction is begun here, so the reset joins whatever transaction is current.
    throwDice (0);
}

void StepSeqBindings::throwDice (int mode)
{
    auto* link = VoEditorLink::findOf (view);
    if (link == nullptr)
        return;
    auto master = link->getMasterTree();
    vo::stepseq::stpSqRndRst (master, unitId, mode, random, &undoManager);
    // The grid is refreshed through the steps timer, not at once.
    refreshStepsSoon();
}

//==============================================================================
void StepSeqBindings::refreshSteps()
{
    auto* link = VoEditorLink::findOf (view);
    if (link == nullptr)
        return;
    const auto master = link->getMasterTree();
    // Zero-initialised, so any entry the getters leave unset stays false or 0.
    std::array<bool, vo::stepseq::numConnections> joins {};
    vo::stepseq::getStpSeqStpCnctList (master, unitId, joins);
    grid.setStepConnectStates (joins);
    std::array<int, vo::stepseq::numSteps> shapes {};
    vo::stepseq::getStpSeqStpShpList (master, unitId, shapes);
    grid.setStepShapeList (shapes);
}

void StepSeqBindings::refreshStepsSoon()
{
    startTimer (stepsTimer, stepsDelayMs);
}

void StepSeqBindings::gateChanged()
{
    startTimer (gateTimer, factorDelayMs);
}

void StepSeqBindings::levelChanged()
{
    startTimer (levelTimer, factorDelayMs);
}

void StepSeqBindings::followFactorsNow()
{
    grid.setGateFactor ((float) gate());
    grid.setOutputFactor ((float) level());
    // The bipolar flag is only read here, not through a timer.
    grid.setBiFlag (bipolar());
}

void StepSeqBindings::undoRedone()
{
    // The timers are bypassed, so the grid matches the restored state at once.
    followFactorsNow();
    refreshSteps();
}

void StepSeqBindings::timerCallback (int timerID)
{
    // Stopping first makes each timer fire once per restart.
    stopTimer (timerID);
    switch (timerID)
    {
        case gateTimer: grid.setGateFactor ((float) gate()); break;
        case levelTimer: grid.setOutputFactor ((float) level()); break;
        case stepsTimer: refreshSteps(); break;
        default: break;
    }
}
