#pragma once

// An editor stand-in for the shared controls: the component tree editor > main panel >
// unit panel that the controls walk up, the editor's four shared values, the hub, the
// master tree and counters of what the controls asked of the editor.

#include "core/MasterData.h"
#include "gui/base/VoEditorLink.h"
#include "gui/rack/RackPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vo::test
{
struct EditorStub : juce::Component, juce::DragAndDropContainer, VoEditorLink
{
    EditorStub()
    {
        setSize (1276, 836);
        setVisible (true); // as an open editor is: controls that poll only while seen do
        addAndMakeVisible (mainPanel);
        mainPanel.setBounds (getLocalBounds());
        mainPanel.addAndMakeVisible (unitPanel);
        unitPanel.setBounds (10, 10, 400, 200);
        unitPanel.isFxUnit = true;
        masterData->bindMasterTree (masterTree);
    }

    juce::Component& getEditorComponent() override { return *this; }
    juce::Component& getPopupParent() override { return mainPanel; }
    MasterData& getMasterData() override { return *masterData; }
    juce::ValueTree getMasterTree() override { return masterTree; }
    juce::Value& getModChainValue() override { return modChain; }
    juce::Value& getSrcDragValue() override { return srcDrag; }
    juce::Value& getModOrderValue() override { return modOrder; }
    juce::Value& getHoverSrcValue() override { return hoverSrc; }
    void announceSrcDrag (bool dragging) override
    {
        masterData->srcDragging = dragging;
        announcements.push_back (dragging);
        srcDrag = 1.0 - (double) srcDrag.getValue() > 0.1 ? 1.0 - (double) srcDrag.getValue() : 0.1;
    }
    juce::Component* getMainPanel() override { return &mainPanel; }
    juce::PopupMenu getModSlotMenu() override
    {
        juce::PopupMenu m;
        m.addItem (1, "Clear");
        return m;
    }
    void showModSourceInRack (int sourceId) override { shownSources.push_back (sourceId); }

    // Flips a value as the processor does to announce a change.
    static void flip (juce::Value& v) { v = 1 - (int) v.getValue(); }

    juce::UndoManager undo;
    juce::ValueTree masterTree { "mastertree" };
    std::unique_ptr<MasterData> masterData = std::make_unique<MasterData> (&undo);
    juce::Value modChain { juce::var (0) }, srcDrag { juce::var (0.0) }, modOrder { juce::var (0) },
        hoverSrc { juce::var ("-1") };
    juce::Component mainPanel;
    juce::ValueTree unitTree { "F15100" };
    RackPanelBase unitPanel { 15100, "UNIT", unitTree, undo, *masterData };
    std::vector<bool> announcements;
    std::vector<int> shownSources;
};
} // namespace vo::test
