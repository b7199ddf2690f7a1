#pragma once

#include "gui/base/VoGuiBase.h"
#include "gui/laf/VoCLAF_Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The bar at the top of the window: the Menu button, the preset-name button, the previous
// and next arrows, Save and Save As, Undo and Redo. Its buttons find the editor (the menu
// handler among their parents) and ask it for the work; outside an editor they do nothing.
class MenuPanel : public VoGuiBase, private juce::Value::Listener
{
public:
    // The buttons in the order in which they are made.
    enum ButtonIndex
    {
        menuIndex,
        presetIndex,
        previousIndex,
        nextIndex,
        saveIndex,
        saveAsIndex,
        undoIndex,
        redoIndex,
        numButtons
    };

    // Ids of the overwrite question's two answers.
    static constexpr int overwriteAnswerId = 1000, saveAsNewAnswerId = 1001;

    MenuPanel();
    ~MenuPanel() override;

    void resized() override;

    // 0: save over the current preset; 1: save as a new one; other indexes do nothing.
    void calloutBoxButtonIsClicked (int index) override;

    // The preset button shows the text of `presetName` ("Preset" while it is empty) from now
    // on, following every change.
    void setPresetNameValue (juce::Value& presetName);

    // The Save button's question: "Overwrite" or "Save as new", drawn inside the editor.
    void openOverWritePresetWndw();
    // The same question below Save As, headed by the name of a preset that a save-as would
    // replace: `answered` gets 0 (overwrite) or 1 (save as new); nothing when dismissed.
    void openReplacePresetWndw (const juce::String& presetName, std::function<void (int)> answered);

    // After the editor's content build: the final captions of the two save buttons, enabled.
    void setSaveButtonsReady();

    // Undo and Redo enablement; a button is changed and repainted only when it differs.
    void setUndoRedoEnabled (bool canUndo, bool canRedo);

    juce::TextButton& getButton (ButtonIndex index) { return *buttons[(size_t) index]; }
    // The seven sections of the left block, then the right block.
    const juce::Array<juce::Rectangle<int>>& getSections() const noexcept { return sections; }

private:
    void valueChanged (juce::Value&) override;
    void showPresetName();
    void setUpButton (juce::TextButton& b, const char* id, const char* caption, const char* tooltip, int connectedEdges);
    static void returnToNormal (juce::Button& b);
    void askBelow (juce::Button& anchor, const juce::String& heading, std::function<void (int)> answered);

    juce::SharedResourcePointer<VoCLAF_PresetButton> presetLaf;
    juce::Label presetNameLabel;
    juce::TextButton menuButton, presetButton, previousButton, nextButton, saveButton, saveAsButton, undoButton,
        redoButton;
    std::array<juce::TextButton*, numButtons> buttons { &menuButton, &presetButton, &previousButton, &nextButton,
                                                        &saveButton, &saveAsButton, &undoButton, &redoButton };
    juce::Array<juce::Rectangle<int>> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuPanel)
};
