/*
 * Only passes the reverse unit's name and output tooltip to the shared buffer-loop panel, with no
 * layout of its own.
 */
#include "FX_ReversePnl.h"

FX_ReversePnl::FX_ReversePnl (int id, const juce::String& title, const juce::ValueTree& tree, juce::UndoManager& undo,
                              MasterData& hub)
    : FX_BufferLoopPnl (id, title, tree, undo, hub, { "reverse", "ontrols the output volume." })
{
}
