#pragma once

#include "Mslider.h"

#include "gui/base/AniControls.h"
#include "gui/laf/VoCLAF_Knobs.h"

#include <functional>

// The bindings of a step-sequencer source that its two views share, the compact rack panel and
// the full-size editor; each view owns one set over the controls it shows.
//
// - The loop range: the lower thumb bound to "k", the upper to "l" (whole steps 0..15), through
//   the undo manager, so that a loop drag in either view is an undoable edit. Ends that are
//   missing or that the slider cannot hold are stored first as it would hold them, outside the
//   history, so that binding adds no undo step.
// - Dice: every step's value, shape and join random (left click) or 0 (right click), as one
//   undo step; the grid shows the new joins and shapes 20 ms later.
// - The grid's joins and shapes re-read from the unit tree, and its gate and output factors
//   following the unit's Gate and Level 10 ms after each change.
// - After every undo and redo the view's grid re-reads all it draws (bipolar, Gate, Level,
//   joins and shapes): the shape and join bindings do not redraw it on their own.
//
// Dice and the re-read need the view inside an editor; without one they do nothing.
class StepSeqBindings : private juce::MultiTimer
{
public:
    static constexpr int gateTimer = 1, levelTimer = 2, stepsTimer = 4;
    static constexpr int factorDelayMs = 10, stepsDelayMs = 20;
    static constexpr int firstLoopStep = 0, lastLoopStep = 15;

    // `gate`, `level` and `bipolar` read the unit's Gate and Level (0..1) and its bipolar switch
    // as the view holds them. The loop slider is given its look here: two-value horizontal, no
    // text box, range 0..15 in whole steps, 0..15 until bound.
    StepSeqBindings (juce::Component& view, int unitId, Mslider& grid, RangeSlider& loop, RndButton& dice,
                     juce::UndoManager&, std::function<double()> gate, std::function<double()> level,
                     std::function<bool()> bipolar);
    ~StepSeqBindings() override;

    // Binds the grid's steps and the loop range to the unit tree (nothing of the loop range
    // on an invalid tree).
    void attach (juce::ValueTree unitTree);

    // Dice's click: random steps after a left click, all steps 0 after a right click.
    void diceClicked();
    // Every step of the unit to 0, joining the current undo transaction (Initialize).
    void resetSteps();

    // The grid re-reads joins and shapes now, or after 20 ms.
    void refreshSteps();
    void refreshStepsSoon();
    // The grid follows Gate or Level after 10 ms, or Gate, Level and bipolar at once.
    void gateChanged();
    void levelChanged();
    void followFactorsNow();
    // The view's refresh after an undo or redo: the grid follows Gate, Level and bipolar and
    // re-reads joins and shapes, at once.
    void undoRedone();

    bool isFollowTimerRunning (int timerId) const { return isTimerRunning (timerId); }

    // Missing or unusable loop ends stored as the loop-range slider holds them, outside the
    // history: whole steps 0..15, the lower below the upper.
    static void storeLegalLoop (juce::ValueTree unitTree);

private:
    void timerCallback (int timerID) override;
    void throwDice (int mode);

    juce::Component& view;
    const int unitId;
    Mslider& grid;
    RangeSlider& loop;
    RndButton& dice;
    juce::UndoManager& undoManager;
    std::function<double()> gate, level;
    std::function<bool()> bipolar;
    juce::SharedResourcePointer<VoCLAF_RangeSlider> rangeLaf;
    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSeqBindings)
};
