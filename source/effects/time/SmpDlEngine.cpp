#include "SmpDlEngine.h"

SmpDlEngine::SmpDlEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : DlEngineBase (id, masterTree, md)
{
    loadUnitStateFromVt (unitVt);
}

void SmpDlEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    prepareGlobalStuff (newSpec);
    setDryBlk (workBlk5);
    reset();
}

void SmpDlEngine::reset()
{
    resetGlobalStuff();
    needsUpdate = true;
}

void SmpDlEngine::setParamVal (const juce::String& name, float value)
{
    handleDelayParam (name, value);
}

void SmpDlEngine::processDelayBlock (const juce::dsp::AudioBlock<float>& block)
{
    preProcess (block);
    const float g = nextFeedbackGain();
    smoothDelayTime ((int) block.getNumSamples());
    runDelayLoop (block, g);
    postProcess (block);
}
