#pragma once

#include "RackPanelBg.h"
#include "TimeData.h"
#include "TitleBar.h"

#include "gui/base/VoGuiBase.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Menus.h"

#include <array>
#include <functional>
#include <memory>

class MasterData;
namespace juce
{
class AudioProcessorValueTreeState;
}

// Base of every unit panel of both racks: the chrome (background, title strip, fold toggle
// bound to "z"), its layout, the panel menu, the drop-target side of the reorder drag and
// the operations through which a rack creates, binds, resets, duplicates, deletes and
// reorders a unit. A panel edits only its unit tree, through the one undo manager.
//
// Contract with a rack: construct with (unit id, title, unit tree, undo manager, hub), call
// setAttaches (unit tree), and for a newly added unit only initialize(); lay out by
// getPnlW() (a folded panel takes the strip width); each panel's resized() calls
// resizedGlobalItems() first and places its controls inside contentBounds.
class RackPanelBase : public VoGuiBase, public juce::DragAndDropTarget
{
public:
    // Commands posted to a panel: both delete the unit (the delete button posts the second).
    static constexpr int deleteCommand = 3000, deleteButtonCommand = 3001;
    // Panel menu ids.
    static constexpr int menuInitialize = 1004, menuDelete = 1005, menuDuplicate = 1006;

    RackPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                   MasterData&);
    ~RackPanelBase() override;

    // Unit presets are not offered: this, and the preset operations from
    // getXmlStateForSaveingPreset to setPresetFolderPath, do nothing and nothing calls them.
    void calloutBoxButtonIsClicked (int index) override;

    // The operations of every unit panel, in their fixed order. createParamMap,
    // ctrlSqTargetIsChanged and minimizedButtonClicked are empty hooks.
    // A new unit's defaults, through the undo manager (the rack, the menu's "Initialize").
    virtual void initialize();
    // The rack inserts a copy of the unit after it (the menu's "Duplicate").
    virtual void duplicate();
    // Copies `source` into `target` without undo (the non-virtual copy of VoGuiBase).
    virtual void syncValueTreeNotifyListeners (const juce::ValueTree& source, juce::ValueTree target);
    virtual void setAttaches (juce::AudioProcessorValueTreeState& parameters);
    // Binds every control to its property of the unit tree (a missing one is created with
    // its default, outside the history), the power toggle to "a" among them.
    virtual void setAttaches (juce::ValueTree tree);
    // After a preset load: binds again.
    virtual void presetChanged();
    // The unfolded width in design pixels.
    virtual int getPnlW() const;
    virtual void createParamMap();
    bool isInterestedInDragSource (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override;
    void itemDropped (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    // Which drags the panel takes (none in this base), and what a drop does.
    virtual bool canAcceptDragSrc (const SourceDetails&);
    virtual void unitPaelIsDropped (const SourceDetails&);
    // The id text at the start of the panel's reorder drag description.
    virtual juce::String getDragSrcIdStr();
    virtual void ctrlSqTargetIsChanged();
    virtual void checkMacroAssignState (std::array<int, 8>& macrosInUse);
    // Shows the panel menu at the mouse, inside the editor (no menu outside one).
    virtual void openPanelMenu (juce::Component* target, const juce::MouseEvent&);
    // "Initialize", "Duplicate", "Delete This Device", separated.
    virtual juce::PopupMenu getMyPanelMenu (bool);
    virtual std::unique_ptr<juce::XmlElement> getXmlStateForSaveingPreset (const juce::String& name);
    virtual void presetLoadHandler (int index);
    virtual void loadUnitStateFromVt (juce::ValueTree tree);
    virtual juce::String getPresetFolderPath();
    virtual void openPresetFolder();
    virtual void setPresetFolderPath();
    // Enables or greys the controls by the unit's power ("a"); the power click calls it.
    virtual void pwrStateChanged();
    virtual void minimizedButtonClicked();
    // The rack deletes the unit, destroying this panel (commands 3000 and 3001, the menu).
    virtual void deleteThisModule();
    // After an undo or redo: a panel re-reads its state and re-applies its enablement (most
    // refresh their controls' enabled state from the unit's power).
    virtual void undoRedoTrigged();
    // Just before the rack deletes the panel: a panel with a full-size editor closes it.
    virtual void closeAdvPanel();

    // Lays out the chrome; every panel's resized() calls it first.
    void resizedGlobalItems();
    // The button colours of the power toggle, the delete button and the fold toggle become
    // sideWidgetBgColor.
    void updateSideWidgetBgColor();
    // Sets up the fold toggle (icon "minimize"); colours: on, off, icon on, icon off.
    void initShowHideButton (juce::TextButton& button, const juce::String& text, juce::Colour on, juce::Colour off,
                             juce::Colour iconOn, juce::Colour iconOff);
    // Sets up the strip's power toggle ("Power"), delete button ("Remove") and the fold toggle
    // ("Minimize") in the record's four title-button colours; a click on the power toggle runs
    // `onPowerClick`, one on the fold toggle `onFoldClick`.
    void initChromeButtons (std::function<void()> onPowerClick, std::function<void()> onFoldClick);
    // Power on (with its click and "a" binding), fold off (silently): a new unit's start.
    void initPowerMinButton();
    // What the panel menu's result handler does with a chosen id (0: dismissed).
    void panelMenuItemChosen (int itemId);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void handleCommandMessage (int commandId) override;

    juce::SharedResourcePointer<VoCLAF_SvgButton> svgButtonLaf;
    juce::SharedResourcePointer<VoCLAF_PopupMenu> popupMenuLaf;
    juce::SharedResourcePointer<TimeData> timeData;
    juce::Rectangle<int> contentBounds;
    juce::Rectangle<float> titleBounds;
    juce::Colour sideWidgetBgColor;
    juce::Colour bodyBgColor;
    std::array<juce::Path, RackPanelBg::numOutlines> outlinePaths;
    juce::DrawablePath panelPath;
    TitleBar titleBar;
    RackPanelBg background;
    juce::TextButton foldButton;
    const int unitId;
    bool isFxUnit = false;
    int panelWidth = 0;
    bool dragOver = false;
    juce::ValueTree unitTree;
    juce::UndoManager& undoManager;
    MasterData& masterData;

private:
    // The white lines of the background and the brightened strip while a drag is over.
    void showDropHighlight (bool on);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackPanelBase)
};
