#pragma once

#include "gui/base/VoGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The spectrum view with the crossover dividers, in the routing strip beside the band
// selector. An empty section for now.
class AnalyzMainPanel : public VoGuiBase
{
public:
    explicit AnalyzMainPanel (juce::AudioProcessorValueTreeState&) {}

    // The band mode or a routing changed: shows the dividers of the current mode.
    void bandChanged() {}
    // After an undo or redo: the dividers re-read their values and the view lays itself out.
    void undoRedoRefresh() {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzMainPanel)
};
