/*
 * Builds the plate reverb panel from the reverb base alone, with no extra knobs, and lays the
 * block over the whole work area.
 */
#include "FX_RvrbPnl.h"

using namespace juce;

FX_RvrbPnl::FX_RvrbPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_ReverbPanelBase (id, title, tree, undo, hub)
{
    buildControls (reverbControls (width, {}));
}

void FX_RvrbPnl::resized()
{
    resizedGlobalItems();
    // While folded, only the global items are laid out; the block's controls and paths keep their
    // previous state.
    if (foldButton.getToggleState())
        return;

    Path captions;
    panelPath.setPath (blockBacking (placeBlock (workArea(), captions)));
    captionPath.setPath (captions);
}
