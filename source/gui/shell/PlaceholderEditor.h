#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Stands in for the editor until the real editor shell exists: a plain component of the
// design size.
class PlaceholderEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1276, designHeight = 836;

    explicit PlaceholderEditor (juce::AudioProcessor& p) : AudioProcessorEditor (p)
    {
        setSize (designWidth, designHeight);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1e2126)); }
};
