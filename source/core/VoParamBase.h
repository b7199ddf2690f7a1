#pragma once

#include "ParamProfiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The parameter side of the processor: the 33 host parameters in the framework's
// parameter state, the undo manager shared by the whole plug-in and the master tree.
class VoParamBase : public juce::MultiTimer,
                    public juce::AudioProcessorValueTreeState::Listener,
                    public juce::ValueTree::Listener
{
public:
    explicit VoParamBase (juce::AudioProcessor& processor);
    ~VoParamBase() override;

    static ZiZEDEV3_PrmProf makeProfile();
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() const;

    void updateUndoRedoValues();
    void getValueFromValueTree (float& out, int index) const;

    void timerCallback (int) override {}

    ZiZEDEV3_PrmProf profile;
    juce::UndoManager undoManager { 4096, 64 };
    juce::AudioProcessorValueTreeState apvts;
    juce::ValueTree masterTree;
    juce::Value canUndo { juce::var (false) }, canRedo { juce::var (false) };
    juce::StringArray idList;
    juce::Random random;
    const juce::String rootTag { "ZIZEDEV3" };
};
