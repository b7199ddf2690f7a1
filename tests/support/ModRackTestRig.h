#pragma once

// The modulation rack view offscreen over a real processor (its master tree, undo manager and
// hub), outside any editor, at the editor's size of the rack (1226 x 200). The rack recalls its
// sources 500 ms after it is built; the rig waits for that.

#include "core/PluginProcessor.h"
#include "gui/modrack/Mod_MainPanel.h"

#include "EditorTestRig.h"
#include "MessagePump.h"

#include <functional>
#include <memory>

namespace vo::test
{
struct ModRackRig
{
    static constexpr int width = 1226, height = 200;

    // `prepare` fills the master tree before the view is built (as a loaded state would).
    explicit ModRackRig (const std::function<void (juce::ValueTree)>& prepare = {}, int w = width, int h = height)
    {
        if (prepare)
            prepare (tree());
        build (w, h);
    }

    ~ModRackRig() { view.reset(); }

    // A new view over the same model (the editor closed and opened again).
    void build (int w = width, int h = height)
    {
        view.reset();
        view = std::make_unique<Mod_MainPanel> (processor.apvts, processor.masterTree, processor.undoManager,
                                                processor.getMasterData());
        view->setBounds (0, 0, w, h);
        view->setVisible (true); // as the editor shows it: the view position is kept while shown
        EXPECT_TRUE (pumpUntil ([this] { return ! rack().getAddSlots().empty(); }, 5000)) << "the rack did not recall its sources";
        processor.undoManager.clearUndoHistory();
    }

    juce::ValueTree tree() { return processor.masterTree; }
    juce::UndoManager& undo() { return processor.undoManager; }
    Mod_CenterContent& rack() { return view->getContent(); }
    juce::String order() { return tree()[Mod_CenterContent::orderProperty].toString(); }
    Mod_UnitPanelBase& panel (int index) { return *rack().getUnitPanels()[(size_t) index]; }

    // Waits until "Z_b" says `text` (it is written 10 ms after a change).
    bool orderBecomes (const juce::String& text, int timeoutMs = 3000)
    {
        return pumpUntil ([&] { return order() == text; }, timeoutMs);
    }
    // Waits until no write of "Z_b" is due.
    bool saved() { return pumpUntil ([this] { return ! rack().isTimerRunning (Mod_CenterContent::saveTimer); }, 3000); }

    // Undo or redo as the editor does it: the history step, then the rack re-syncs.
    void undoStep()
    {
        processor.undoManager.undo();
        view->undoRedoRefresh();
    }

    ScopedTempHome home;
    AudioPluginAudioProcessor processor;
    std::unique_ptr<Mod_MainPanel> view;
};

// Sets "Z_b" and gives each listed source a tree, before a rig is built.
inline void setRack (juce::ValueTree tree, const juce::String& order, bool withTrees = true)
{
    tree.setProperty (Mod_CenterContent::orderProperty, order, nullptr);
    if (withTrees)
        for (const int id : Mod_CenterContent::readOrderIds (order))
            tree.getOrCreateChildWithName ("M" + juce::String (id), nullptr);
}
} // namespace vo::test
