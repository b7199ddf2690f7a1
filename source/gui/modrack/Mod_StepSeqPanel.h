#pragma once

#include "Mod_UnitPanelBase.h"

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/editors/Mslider.h"
#include "gui/editors/StepSeqBindings.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Knobs.h"

#include <array>
#include <memory>

class Plugin_MainPanel;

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

// The rack panel of a step-sequencer source (type 17), 262 wide: the loop range ("k" lower,
// "l" upper step, 0..15) over the sixteen-step grid, a row of four buttons (tempo sync "b",
// bipolar "c", Dice, Open) and the four modulatable knobs Rate "d", Jitter "e", Gate "f" and
// Level "g" (display keys unit id x 100 + 0..3 in that order). Step values are drawn on the
// grid; shapes and joins are only shown here (the full-size editor edits them). The loop range,
// Dice and the grid's joins, shapes and factors are the step sequencer's shared bindings.
//
// "Open"
// (not stored) opens the full-size step editor over the routing strip and closes it again;
// while it is on, the grid and the loop range are hidden and Dice is disabled, whatever the
// power says. Command 1000 (the editor was closed elsewhere) switches "Open" off.
class Mod_StepSeqPanel : public Mod_UnitPanelBase
{
public:
    static constexpr int width = 262;
    static constexpr int editorClosedCommand = 1000;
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
    int getPnlW() const override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void closeAdvPanel() override;
    bool isAdvPnlActive() override;
    void handleCommandMessage (int commandId) override;
    void resized() override;

    // What a change of "Open" does (it has changed already).
    void advButtonClicked();
    // Dice: random steps after a left click, all steps 0 after a right click.
    void diceClicked();
    // The grid re-reads joins and shapes from the unit tree (nothing outside an editor).
    void updateMsliderSteps();

    StpSqDispPanel& getDisplay() noexcept { return display; }
    Mslider& getGrid() noexcept { return display.grid; }
    RangeSlider& getLoopSlider() noexcept { return loopSlider; }
    MKnobPanel& getKnob (Knob k) { return *knobs[(size_t) k]; }
    juce::String knobText (Knob k, double value) { return getKnob (k).knob.getTextFromValue (value); }

    juce::SharedResourcePointer<VoCLAF_IconButton> iconButtonLaf;
    AniButton syncButton, biButton;
    RndButton diceButton;
    AniButton openButton;

private:
    StpSqDispPanel display;
    std::array<std::unique_ptr<MKnobPanel>, numKnobs> knobs;
    RangeSlider loopSlider;
    StepSeqBindings steps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_StepSeqPanel)
};
