#pragma once

// The lanes panel offscreen over a real processor (its master tree, undo manager and hub),
// outside any editor. The racks recall their units 500 ms after the panel is built; the
// rig waits for that.

#include "core/PluginProcessor.h"
#include "gui/rack/FX_MainPanel.h"

#include "EditorTestRig.h"
#include "MessagePump.h"

#include <functional>
#include <memory>

namespace vo::test
{
struct LanesRig
{
    static constexpr int width = 1150, height = 320;

    // `prepare` fills the master tree before the panel is built (as a loaded state would).
    explicit LanesRig (const std::function<void (juce::ValueTree)>& prepare = {}, int w = width, int h = height)
    {
        if (prepare)
            prepare (tree());
        build (w, h);
    }

    ~LanesRig() { lanes.reset(); }

    // A new lanes panel over the same model (the editor closed and opened again).
    void build (int w = width, int h = height)
    {
        lanes.reset();
        lanes = std::make_unique<FX_MainPanel> (processor.apvts, processor.masterTree, processor.undoManager,
                                                processor.getMasterData());
        lanes->setBounds (0, 0, w, h);
        EXPECT_TRUE (pumpUntil ([this] { return recalled(); }, 5000)) << "the racks did not recall their units";
        processor.undoManager.clearUndoHistory();
    }

    bool recalled()
    {
        for (int l = 0; l < FX_MainPanel::numLanes; ++l)
            if (lanes->getRack (l).getAddSlots().empty())
                return false;
        return true;
    }

    juce::ValueTree tree() { return processor.masterTree; }
    juce::UndoManager& undo() { return processor.undoManager; }
    FX_CenterContent& rack (int lane) { return lanes->getRack (lane); }
    FX_BandMainPanel& view (int lane) { return lanes->getLaneView (lane); }
    juce::String order (int lane) { return tree()[FX_MainPanel::orderProperty (lane)].toString(); }

    // Waits until the lane's order text says `text` (it is written 10 ms after a change).
    bool orderBecomes (int lane, const juce::String& text, int timeoutMs = 3000)
    {
        return pumpUntil ([&] { return order (lane) == text; }, timeoutMs);
    }

    // Undo or redo as the editor does it: the history step, then the racks re-sync.
    void undoStep()
    {
        processor.undoManager.undo();
        lanes->undoRedoRefresh();
    }
    void redoStep()
    {
        processor.undoManager.redo();
        lanes->undoRedoRefresh();
    }

    ScopedTempHome home;
    AudioPluginAudioProcessor processor;
    std::unique_ptr<FX_MainPanel> lanes;
};
} // namespace vo::test
