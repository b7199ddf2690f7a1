/*
 * Simple delay: each block runs the shared delay steps in a fixed order, with nothing added
 * between them.
 */
#include "SmpDlEngine.h"

SmpDlEngine::SmpDlEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : DlEngineBase (id, masterTree, md)
{
    loadUnitStateFromVt (unitVt);
}

void SmpDlEngine::processDelayBlock (const juce::dsp::AudioBlock<float>& block)
{
    preProcess (block);
    // One feedback gain is taken per block, so the whole loop uses that single value.
    const float g = nextFeedbackGain();
    smoothDelayTime ((int) block.getNumSamples());
    runDelayLoop (block, g);
    postProcess (block);
}
