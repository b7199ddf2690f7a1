#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// Number texts of the parameter value displays: fixed point with `decimals` places,
// |v| x 10^decimals rounded half up, a minus sign for negative values.
juce::String voFormatFixed (double v, int decimals);

// The identity and behaviour of the 33 host parameters, in host order.
struct ZiZEDEV3_PrmProf
{
    static constexpr int numParams = 33;

    std::vector<juce::String> IDs;
    std::vector<juce::String> names;
    std::vector<juce::String> labels;
    std::vector<juce::NormalisableRange<float>> ranges;
    std::vector<float> defaults;
    std::vector<std::function<juce::String (float, int)>> valueToText;
    std::vector<int> nonAutomatableIndexes;
    std::vector<int> discreteIndexes;

    void makeMyParamProfiles();

    int indexOf (const juce::String& id) const;
};
