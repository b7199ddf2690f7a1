/*
 * Only passes the repeat unit's name and output tooltip to the shared buffer-loop panel, with no
 * layout of its own.
 */
#include "FX_RepeatPnl.h"

FX_RepeatPnl::FX_RepeatPnl (int id, const juce::String& title, const juce::ValueTree& tree, juce::UndoManager& undo,
                            MasterData& hub)
    : FX_BufferLoopPnl (id, title, tree, undo, hub, { "repeat", "Controls the output volume." })
{
}
