/*
 * Adds nothing to Mod_MidiPanelBase: the constructor only forwards its arguments, with ".mmidiv",
 * false and an empty list.
 */
#include "Mod_MidiVelPanel.h"

using namespace juce;

Mod_MidiVelPanel::Mod_MidiVelPanel (int id, const String& name, const ValueTree& tree, UndoManager& undo,
                                    MasterData& hub)
    : Mod_MidiPanelBase (id, name, tree, undo, hub, ".mmidiv", false, {})
{
}
