#pragma once

// One modulation-source panel offscreen inside the editor stand-in (so that its choosers and
// value pop-ups find an editor), bound to its unit tree "M" + id of the stand-in's master tree
// (filled first by `prepare`, as a loaded state would), at (10, 10), its design width and the
// rack's panel height. The panel applies its power state 300 ms after it is built:
// started() waits for that.

#include "gui/modrack/Mod_UnitPanelBase.h"

#include "GuiEditorStub.h"
#include "GuiTestSupport.h"
#include "MessagePump.h"

#include <functional>
#include <memory>

namespace vo::test
{
template <typename Panel>
struct SourcePanelScene
{
    static constexpr int height = 180;

    explicit SourcePanelScene (int id, const std::function<void (juce::ValueTree)>& prepare = {},
                               const juce::String& name = "SRC")
        : unitId (id)
    {
        editor.unitPanel.setVisible (false);
        tree = editor.masterTree.getOrCreateChildWithName ("M" + juce::String (id), nullptr);
        if (prepare)
            prepare (tree);
        panel = std::make_unique<Panel> (id, name, tree, editor.undo, *editor.masterData);
        editor.mainPanel.addAndMakeVisible (*panel);
        panel->setAttaches (tree);
        panel->setBounds (10, 10, Panel::width, height);
    }

    ~SourcePanelScene() { panel.reset(); }

    // The power step (300 ms after construction) has run.
    bool started() { return pumpPastDelay (Mod_UnitPanelBase::powerStepDelayMs); }

    // A new unit as the rack makes it: defaults written through the undo manager, as one step.
    void initializeAsNew()
    {
        editor.undo.beginNewTransaction();
        panel->initialize();
    }

    // Undo or redo as the editor does it: the history step, then the panel's refresh.
    void undoStep (bool redo = false)
    {
        if (redo)
            editor.undo.redo();
        else
            editor.undo.undo();
        panel->refreshAfterUndoRedo();
    }

    // A property change made by the user, as its own undo step.
    void userSets (const juce::Identifier& property, const juce::var& value)
    {
        editor.undo.beginNewTransaction();
        tree.setProperty (property, value, &editor.undo);
    }

    juce::Image render (float scale = 1.0f) { return renderComponent (*panel, scale); }
    MasterData& hub() { return *editor.masterData; }

    const int unitId;
    EditorStub editor;
    juce::ValueTree tree;
    std::unique_ptr<Panel> panel;
};
} // namespace vo::test
