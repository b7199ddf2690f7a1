#pragma once

#include "Mslider.h"
#include "StepSeqBindings.h"
#include "StepShapeControls.h"

#include "gui/base/AniControls.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/routing/FullSizeEditor.h"

// The full-size step-sequencer editor that the routing strip shows over its selector, spectrum
// and macros: the loop range over the 52 px step grid, the join toggles and the shape choosers
// under it, Dice on the right and Close in the bottom-right corner. Gate, Level and Bi stay on
// the rack panel; hidden followers of "f0", "g0" and "c" draw the grid as the panel does. It
// watches the rack panel that opened it and closes when that panel is deleted.
//
// The loop range, Dice and the grid's joins, shapes and factors are the step sequencer's shared
// bindings, as on the rack panel: every edit made here is undoable, loop drags included, and
// the routing strip's refresh after each undo and redo redraws the grid from the unit tree.
// Closing (Close, or the panel's deletion) asks the strip to delete the editor, then tells the
// rack panels of the unit (command 1000).
class StepSeq_AdvancedPanel : public FullSizeEditor,
                              public StepGridHost,
                              private juce::ComponentListener,
                              private juce::Value::Listener
{
public:
    static constexpr int rowWidth = 16 * 52;

    StepSeq_AdvancedPanel (const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&, int unitId,
                           juce::Component& unitPanel);
    ~StepSeq_AdvancedPanel() override;

    void resized() override;
    // After an undo or redo: the grid re-reads all it draws, as the rack panel's does.
    void loadStateFromVt() override;

    // Close's action: the strip deletes this editor, the unit's rack panels hear of it.
    void closeEditor();

    Mslider& getStepGrid() override { return grid; }
    StepShapeMenuPanel& getShapeRow() override { return shapeRow; }
    StepConnectButtonPanel& getJoinRow() noexcept { return joinRow; }
    RangeSlider& getLoopSlider() noexcept { return loopSlider; }
    RndButton& getDiceButton() noexcept { return diceButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    StepSeqBindings& getBindings() noexcept { return steps; }

private:
    void componentBeingDeleted (juce::Component&) override;
    void valueChanged (juce::Value&) override;

    juce::SharedResourcePointer<VoCLAF_IconButton> iconLaf;
    juce::UndoManager& undoManager;
    RangeSlider loopSlider;
    Mslider grid;
    StepConnectButtonPanel joinRow;
    StepShapeMenuPanel shapeRow;
    juce::ToggleButton biFollower;
    juce::Slider gateFollower, levelFollower;
    RndButton diceButton;
    StepSeqBindings steps;
    juce::TextButton closeButton;
    juce::ValueTree unitTree;
    juce::Component::SafePointer<juce::Component> unitPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSeq_AdvancedPanel)
};
