/*
 * Builds the controller source's panel on the shared MIDI base: Bi plus one box bound to "c",
 * 0..120.
 */
#include "Mod_MidiCcPanel.h"

using namespace juce;

String Mod_MidiCcPanel::ccText (double value)
{
    // Clamps first: 7.0 shows "CC 7" and 130 shows "CC 120".
    return "CC " + String (jlimit (0, 120, (int) value));
}

Mod_MidiCcPanel::Mod_MidiCcPanel (int id, const String& name, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : Mod_MidiPanelBase (id, name, tree, undo, hub, ".mmidin", true,
                         { { "c", "cc", 120, 0, [] (double v) { return ccText (v); }, "Sets the Midi CC." } })
{
}
