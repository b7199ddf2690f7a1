#pragma once

#include "ShapeEditPanel.h"
#include "ShaperEditCtrlPanel.h"
#include "ShaperPosPanel.h"

#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/routing/FullSizeEditor.h"

// The full-size shaper editor that the routing strip shows over its selector, spectrum and
// macros: the curve editor with the running position under it, the control column (dice, edit
// mode and its hint) on the right and Close in the bottom-right corner. It paints nothing of its
// own. It watches the rack panel that opened it and closes when that panel is deleted.
//
// Closing (Close, or the panel's deletion) asks the strip to delete the editor, then tells the
// rack panels of the unit (command 1000), which switch their "Open" off. An edit whose
// write-back has not run yet is written when the editor goes, unless the unit's tree has left
// the master tree (a state was loaded meanwhile).
class Shaper_AdvancedPanel : public FullSizeEditor, private juce::ComponentListener
{
public:
    Shaper_AdvancedPanel (const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&, int unitId,
                          juce::Component& unitPanel);
    ~Shaper_AdvancedPanel() override;

    void resized() override;
    // After an undo or redo (and after the unit panel's Initialize): the points from the tree.
    void loadStateFromVt() override;

    // Close's action: the strip deletes this editor, the unit's rack panels hear of it.
    void closeEditor();

    ShapeEditPanel& getCurveEditor() noexcept { return curveEditor; }
    ShaperEditCtrlPanel& getControls() noexcept { return controls; }
    ShaperPosPanel& getPosition() noexcept { return position; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

private:
    void componentBeingDeleted (juce::Component&) override;

    juce::SharedResourcePointer<VoCLAF_IconButton> iconLaf;
    juce::UndoManager& undoManager;
    ShapeEditPanel curveEditor;
    juce::TextButton closeButton;
    ShaperEditCtrlPanel controls;
    ShaperPosPanel position;
    juce::ValueTree unitTree;
    juce::Component::SafePointer<juce::Component> unitPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Shaper_AdvancedPanel)
};
