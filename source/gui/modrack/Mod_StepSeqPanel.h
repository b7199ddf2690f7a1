#pragma once

#include "Mod_FullSizeSourcePanel.h"

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/editors/Mslider.h"
#include "gui/editors/StepSeqBindings.h"

#include <array>
#include <memory>

// The box of the compact step grid: no drawing of its own, the grid over its whole area;
// hiding it stops the grid's poll at once.
class StpSqDispPanel : public VoGuiBase
{
public:
    StpSqDispPanel (int unitId, MasterData&);

    void resized() override;
    void visibilityChanged() override;

    Mslider grid;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StpSqDispPanel)
};

// The rack panel of a step-sequencer source (type 17): the loop range ("k" lower, "l" upper
// step, 0..15) over the sixteen-step grid, the row of buttons (tempo sync "b", bipolar "c",
// Dice, Open) and the four modulatable knobs Rate "d", Jitter "e", Gate "f" and Level "g"
// (display keys unit id x 100 + 0..3 in that order). Step values are drawn on the grid; shapes
// and joins are only shown here (the full-size editor edits them). The loop range, Dice and the
// grid's joins, shapes and factors are the step sequencer's shared bindings.
//
// While "Open" is on, the grid and the loop range are hidden and Dice is disabled, whatever the
// power says; switched off, the grid re-reads what the editor changed.
class Mod_StepSeqPanel : public Mod_FullSizeSourcePanel
{
public:
    // The knobs in display-key order.
    enum Knob
    {
        rate,
        jitter,
        gate,
        level,
        numKnobs
    };

    Mod_StepSeqPanel (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                      MasterData&);
    ~Mod_StepSeqPanel() override;

    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    // Dice: random steps after a left click, all steps 0 after a right click.
    void diceClicked() override;
    // The grid re-reads joins and shapes from the unit tree (nothing outside an editor).
    void updateMsliderSteps();

    StpSqDispPanel& getDisplay() noexcept { return display; }
    Mslider& getGrid() noexcept { return display.grid; }
    RangeSlider& getLoopSlider() noexcept { return loopSlider; }
    MKnobPanel& getKnob (Knob k) { return *knobs[(size_t) k]; }
    juce::String knobText (Knob k, double value) { return getKnob (k).knob.getTextFromValue (value); }

private:
    void editorOpenChanged (bool open) override;

    StpSqDispPanel display;
    std::array<std::unique_ptr<MKnobPanel>, numKnobs> knobs;
    RangeSlider loopSlider;
    StepSeqBindings steps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_StepSeqPanel)
};
