#pragma once

#include "Mslider.h"
#include "StepShapeControls.h"

#include "gui/base/AniControls.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Knobs.h"
#include "gui/routing/FullSizeEditor.h"

// The full-size step-sequencer editor that the routing strip shows over its selector, spectrum
// and macros: the loop range over the 52 px step grid, the join toggles and the shape choosers
// under it, Dice on the right and Close in the bottom-right corner. Gate, Level and Bi stay on
// the rack panel; hidden followers of "f0", "g0" and "c" draw the grid as the panel does. It
// watches the rack panel that opened it and closes when that panel is deleted.
//
// Loop edits made here are not undoable (bound without the undo manager), unlike the rack
// panel's; every other edit is. Closing (Close, or the panel's deletion) asks the strip to
// delete the editor, then tells the rack panels of the unit (command 1000).
class StepSeq_AdvancedPanel : public FullSizeEditor,
                              public StepGridHost,
                              private juce::ComponentListener,
                              private juce::Value::Listener,
                              private juce::MultiTimer
{
public:
    static constexpr int gateTimer = 1, levelTimer = 2, stepsTimer = 4;
    static constexpr int factorDelayMs = 10, stepsDelayMs = 20;
    static constexpr int rowWidth = 16 * 52;

    StepSeq_AdvancedPanel (const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&, int unitId,
                           juce::Component& unitPanel);
    ~StepSeq_AdvancedPanel() override;

    void resized() override;

    // Close's action: the strip deletes this editor, the unit's rack panels hear of it.
    void closeEditor();
    // Dice: random steps after a left click, all steps 0 after a right click (one undo step).
    void diceClicked();

    Mslider& getStepGrid() override { return grid; }
    StepShapeMenuPanel& getShapeRow() override { return shapeRow; }
    StepConnectButtonPanel& getJoinRow() noexcept { return joinRow; }
    RangeSlider& getLoopSlider() noexcept { return loopSlider; }
    RndButton& getDiceButton() noexcept { return diceButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    bool isFollowTimerRunning (int id) const { return isTimerRunning (id); }

private:
    void componentBeingDeleted (juce::Component&) override;
    void valueChanged (juce::Value&) override;
    void timerCallback (int timerID) override;

    juce::SharedResourcePointer<VoCLAF_RangeSlider> rangeLaf;
    juce::SharedResourcePointer<VoCLAF_IconButton> iconLaf;
    juce::UndoManager& undoManager;
    RangeSlider loopSlider;
    Mslider grid;
    StepConnectButtonPanel joinRow;
    StepShapeMenuPanel shapeRow;
    juce::ToggleButton biFollower;
    juce::Slider gateFollower, levelFollower;
    RndButton diceButton;
    juce::TextButton closeButton;
    juce::ValueTree unitTree;
    juce::Component::SafePointer<juce::Component> unitPanel;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSeq_AdvancedPanel)
};
