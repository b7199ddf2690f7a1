#pragma once

// The step-sequencer rack panel of unit 17100 inside the editor stand-in (so that Dice and the
// step reads find the master tree), bound to "M17100" of the stand-in's master tree (filled
// first by `prepare`, as a loaded state would), at (10, 10) and 262 x 180.

#include "gui/modrack/Mod_StepSeqPanel.h"

#include "GuiEditorStub.h"
#include "MessagePump.h"

#include <functional>
#include <memory>

namespace vo::test
{
inline constexpr int stepSeqUnitId = 17100;

// The panel inside the editor stand-in, bound to "M17100" of its master tree, at (10, 10) and
// 262 x 180.
struct StepSeqPanelScene
{
    static constexpr int height = 180;

    explicit StepSeqPanelScene (const std::function<void (juce::ValueTree)>& prepare = {})
    {
        editor.unitPanel.setVisible (false);
        tree = editor.masterTree.getOrCreateChildWithName ("M" + juce::String (stepSeqUnitId), nullptr);
        if (prepare)
            prepare (tree);
        panel = std::make_unique<Mod_StepSeqPanel> (stepSeqUnitId, "STPSQ", tree, editor.undo, *editor.masterData);
        editor.mainPanel.addAndMakeVisible (*panel);
        panel->setAttaches (tree);
        panel->setBounds (10, 10, Mod_StepSeqPanel::width, height);
    }
    ~StepSeqPanelScene() { panel.reset(); }

    // The panel's start step 300 ms after it was built: the grid then knows the Bi state.
    bool started()
    {
        return pumpUntil ([this] { return grid().getSlider (0).getProperties().contains ("biflag"); }, 5000);
    }
    Mslider& grid() { return panel->getGrid(); }
    juce::UndoManager& undo() { return editor.undo; }
    // An undo as the editor runs it: the history step, then the panel's refresh.
    void undoStep()
    {
        editor.undo.undo();
        panel->refreshAfterUndoRedo();
    }

    EditorStub editor;
    juce::ValueTree tree;
    std::unique_ptr<Mod_StepSeqPanel> panel;
};
} // namespace vo::test
