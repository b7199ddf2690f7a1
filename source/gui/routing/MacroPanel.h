#pragma once

#include "gui/base/VoGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MasterData;

// The row of eight macros under the spectrum view. An empty section for now.
class MacroPanel : public VoGuiBase
{
public:
    MacroPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree /*masterTree*/, MasterData&, juce::UndoManager&) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroPanel)
};
