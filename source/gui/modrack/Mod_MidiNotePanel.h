#pragma once

#include "Mod_MidiPanelBase.h"

#include "engine/SharedTable.h"

// The MIDI note source's panel: the value display, the root note ("c", 0..120, default 60,
// shown by its note name), the range ("d", 0..9 octaves above the first, default 2, shown as
// "3 oct") and Bi ("b").
class Mod_MidiNotePanel : public Mod_MidiPanelBase
{
public:
    Mod_MidiNotePanel (int unitId, const juce::String& name, const juce::ValueTree& unitTree, juce::UndoManager&,
                       MasterData&);

    // The texts of the two boxes for a stored value (clamped to what they show).
    static juce::String rootText (const SharedTable&, double value);
    static juce::String rangeText (double value);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_MidiNotePanel)
};
