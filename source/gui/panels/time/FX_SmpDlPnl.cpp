/*
 * Builds the simple delay panel with the straight character. resized lays the delay section over
 * the whole work area and backs it with the duck path plus the character column as a plain
 * rectangle.
 */
#include "FX_SmpDlPnl.h"

using namespace juce;

FX_SmpDlPnl::FX_SmpDlPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_DelayPanelBase (id, title, tree, undo, hub)
{
    buildControls (delayControls (width, DelayCharButton::straight, true));
    characterHiddenWhileOff = true;
}

void FX_SmpDlPnl::resized()
{
    resizedGlobalItems();
    if (foldButton.getToggleState())
        return;

    const auto s = placeSection (workArea());
    auto backing = duckBacking (s);
    backing.addRectangle (s.charColumn);
    panelPath.setPath (backing);
}
