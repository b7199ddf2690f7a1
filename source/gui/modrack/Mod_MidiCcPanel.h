#pragma once

#include "Mod_MidiPanelBase.h"

// The MIDI controller source's panel: the value display, the controller number ("c",
// 0..120, default 0, shown as "CC 7") and Bi ("b").
class Mod_MidiCcPanel : public Mod_MidiPanelBase
{
public:
    Mod_MidiCcPanel (int unitId, const juce::String& name, const juce::ValueTree& unitTree, juce::UndoManager&,
                     MasterData&);

    static juce::String ccText (double value);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_MidiCcPanel)
};
