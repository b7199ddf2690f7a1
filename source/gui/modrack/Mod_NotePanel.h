#pragma once

#include "Mod_UnitPanelBase.h"

#include "gui/base/AniControls.h"
#include "gui/base/VoWindows.h"
#include "gui/laf/VoCLAF_Buttons.h"

// The floating note pad's content: a larger editor of the same text, inset by 12 pixels.
class NotePadFloatPanel : public VoGuiBase
{
public:
    static constexpr int inset = 12;

    NotePadFloatPanel();
    void resized() override;

    juce::TextEditor editor;
    juce::ValueTree unitTree;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotePadFloatPanel)
};

// The note pad (type 25): free text kept in the unit's only property "A_J_b". No modulation
// source: its strip shows neither power toggle nor drag handle. A small editor in the rack,
// "Trash2" to clear it and "Open" to edit the same text in a larger window over the editor
// (a MyDocumentWindow the panel owns for its whole life; the editor only shows it).
//
// Both editors show the property and follow it (undo, redo, a load), but neither is bound to
// it: typing writes the whole text 200 ms after the last change, in an undo transaction of its
// own (updateTree), so each pause in typing is one undo step; "Trash2" writes at once.
class Mod_NotePanel : public Mod_UnitPanelBase,
                      public juce::ValueTree::Listener,
                      public juce::ComponentListener,
                      public juce::MultiTimer
{
public:
    static constexpr int width = 180;
    // Typing is written this long after the last change.
    static constexpr int writeTimer = 0, quietMs = 200;
    static constexpr int buttonRowHeight = 24;
    static constexpr int titleBarHeight = 22;
    static const juce::Identifier textProperty; // "A_J_b"

    Mod_NotePanel (int unitId, const juce::String& name, const juce::ValueTree& unitTree, juce::UndoManager&,
                   MasterData&);
    ~Mod_NotePanel() override;

    // A new note pad starts empty (in the undo step that adds it).
    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    // Creates a missing "A_J_b" empty (outside the history) and shows the text.
    void setAttaches (juce::ValueTree tree) override;
    void undoRedoTrigged() override;
    void handleCommandMessage (int commandId) override;
    void resized() override;
    void timerCallback (int timerId) override;

    // Writes the text of the editor last typed into to "A_J_b" when it differs, in a new undo
    // transaction (none is opened while an undo or redo runs).
    void updateTree();
    // Both editors show "A_J_b".
    void loadTxtFromVt();
    // The click on "Open": shows the window over the editor, or takes it off when it shows.
    void openOrClose();

    juce::TextEditor& getInlineEditor() noexcept { return inlineEditor; }
    juce::TextEditor& getFloatingEditor() noexcept { return floatPanel.editor; }
    AniButton& getOpenButton() noexcept { return openButton; }
    AniButton& getTrashButton() noexcept { return trashButton; }
    MyDocumentWindow& getWindow() noexcept { return window; }

    juce::SharedResourcePointer<VoCLAF_IconButton> iconButtonLaf;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void setUpButton (AniButton&, const juce::String& text, bool toggles, const juce::String& tooltip,
                      const juce::String& cornerFlags);
    void typed (juce::TextEditor& source);
    juce::String storedText() const;

    juce::TextEditor inlineEditor;
    AniButton openButton, trashButton;
    NotePadFloatPanel floatPanel;
    MyDocumentWindow window;
    juce::ValueTree boundTree;
    juce::TextEditor* lastTyped = &inlineEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_NotePanel)
};
