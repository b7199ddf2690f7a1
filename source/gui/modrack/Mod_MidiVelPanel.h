#pragma once

#include "Mod_MidiPanelBase.h"

// The MIDI velocity source's panel: only the value display (and the power on the strip).
class Mod_MidiVelPanel : public Mod_MidiPanelBase
{
public:
    Mod_MidiVelPanel (int unitId, const juce::String& name, const juce::ValueTree& unitTree, juce::UndoManager&,
                      MasterData&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_MidiVelPanel)
};
