#pragma once

// One effect panel offscreen inside the editor stand-in, bound to its unit tree "F" + id of
// the stand-in's master tree (filled first by `prepare`, as a loaded state would), at
// (10, 10) and its design size. The panel's start runs 300 ms after it is built: started()
// waits for it.

#include "gui/panels/FX_EffectPanelBase.h"

#include "GuiEditorStub.h"
#include "MessagePump.h"
#include "TreeWatch.h"

#include <functional>
#include <memory>

namespace vo::test
{
template <typename Panel>
struct EffectPanelScene
{
    static constexpr int height = 182;

    explicit EffectPanelScene (int id, const std::function<void (juce::ValueTree)>& prepare = {}) : unitId (id)
    {
        editor.unitPanel.setVisible (false);
        tree = editor.masterTree.getOrCreateChildWithName ("F" + juce::String (id), nullptr);
        if (prepare)
            prepare (tree);
        panel = std::make_unique<Panel> (id, "UNIT", tree, editor.undo, *editor.masterData);
        editor.mainPanel.addAndMakeVisible (*panel);
        panel->setAttaches (tree);
        panel->setBounds (10, 10, Panel::width, height);
    }

    ~EffectPanelScene() { panel.reset(); }

    bool started() { return pumpUntil ([this] { return panel->hasStarted(); }, 5000); }

    juce::UndoManager& undo() { return editor.undo; }

    // A new unit as the rack makes it: defaults written through the undo manager.
    void initializeAsNew()
    {
        editor.undo.beginNewTransaction();
        panel->initialize();
    }

    const int unitId;
    EditorStub editor;
    juce::ValueTree tree;
    std::unique_ptr<Panel> panel;
};
} // namespace vo::test
