#pragma once

#include "core/EditorPresence.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Stands in for the editor until the real editor shell exists: a plain component of the
// design size. While it exists the processor feeds the spectrum analyser.
class PlaceholderEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1276, designHeight = 836;

    PlaceholderEditor (juce::AudioProcessor& p, EditorPresence& presence)
        : AudioProcessorEditor (p), present (presence)
    {
        setSize (designWidth, designHeight);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1e2126)); }

private:
    ScopedEditorPresence present;
};
