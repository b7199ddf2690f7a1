/*
 * Builds the note source's panel on the shared MIDI base: a root box ("c", 0..120, default 60) and
 * a range box ("d", 0..9, default 2), plus Bi.
 */
#include "Mod_MidiNotePanel.h"

using namespace juce;

String Mod_MidiNotePanel::rootText (const SharedTable& table, double value)
{
    // Clamps to 0..127 and names the note through the shared table.
    return table.noteName (jlimit (0, 127, (int) value));
}

String Mod_MidiNotePanel::rangeText (double value)
{
    // Counts the octaves from one: a value of 2 shows "3 oct".
    return String ((int) value + 1) + " oct";
}

Mod_MidiNotePanel::Mod_MidiNotePanel (int id, const String& name, const ValueTree& tree, UndoManager& undo,
                                      MasterData& hub)
    : Mod_MidiPanelBase (id, name, tree, undo, hub, ".mmidin", true,
                         { { "c", "root", 120, 60,
                             [table = SharedResourcePointer<SharedTable>()] (double v) { return rootText (*table, v); },
                             "Sets the base note. Receiving this note, value 0 will be generated." },
                           { "d", "range", 9, 2, [] (double v) { return rangeText (v); }, "Sets the octave range." } })
{
}
