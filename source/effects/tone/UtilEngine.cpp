#include "UtilEngine.h"

#include "effects/FxCommon.h"

UtilEngine::UtilEngine (int unitId, juce::ValueTree& masterTree, MasterData& md)
    : VoFxEngineBase (unitId, masterTree, md)
{
    panner.setRule (juce::dsp::PannerRule::balanced);
    gain.setRampDurationSeconds (gainRampSeconds);
    mixer.setMixingRule (VoDryWetMixer<float>::linear);
    mixer.setWetMixProportion (1.0f);
    loadUnitStateFromVt (unitVt);
}

void UtilEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    const auto stereo = vo::fx::stereoSpec (newSpec);
    width.prepare (stereo);
    panner.prepare (stereo);
    mixer.prepare (stereo);
    mixer.setDryBlock (workBlk5);
    chunkLen = vo::fx::chunkLimit (stereo, workBlk5);
    reset();
    gain.prepare (stereo); // the gain ramp starts from 0: a new unit fades in
    fadingIn = true;
}

void UtilEngine::reset()
{
    width.reset();
    panner.reset();
    gain.reset();
    mixer.reset();
    settleNext = true;
}

void UtilEngine::setDryBlk (juce::dsp::AudioBlock<float>& blk)
{
    mixer.setDryBlock (blk);
    if (chunkLen > 0)
        chunkLen = vo::fx::chunkLimit (spec, blk);
}

void UtilEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': power = isOn (value); break;
        case 'b': gainParam.handleParamVals (name, value); break;
        case 'c': panParam.handleParamVals (name, value); break;
        case 'd': widthParam.handleParamVals (name, value); break;
        default: break;
    }
}

void UtilEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (chunkLen == 0) // not prepared
    {
        sanitise (block);
        return;
    }
    vo::fx::forEachPiece (block, 2, chunkLen, [this] (const juce::dsp::AudioBlock<float>& b) { processChunk (b); });
}

void UtilEngine::processChunk (const juce::dsp::AudioBlock<float>& block)
{
    vo::fx::limitInput (block);

    if (power.load())
    {
        gain.setGainDecibels (24.0f * evalKnob (gainParam, 0, 0.0f, 1.0f).v - 12.0f);
        panner.setPan (juce::jlimit (-1.0f, 1.0f, 2.0f * evalKnob (panParam, 1, 0.00001f, 0.999999f).v - 1.0f));
        width.setWidth (2.0f * evalKnob (widthParam, 2, 0.00001f, 0.999999f).v);
        mixer.setWetMixProportion (1.0f);
        takeNeedsUpdate();

        // After a reset the first settings apply at once (after prepare the gain still
        // fades in from 0).
        if (settleNext)
        {
            width.reset();
            panner.reset();
            if (! fadingIn)
                gain.reset();
        }
        settleNext = fadingIn = false;
    }
    else
    {
        mixer.setWetMixProportion (0.0f);
    }

    mixer.pushDrySamples (block);
    auto wet = block;
    juce::dsp::ProcessContextReplacing<float> ctx (wet);
    width.process (ctx);
    if (block.getNumChannels() == 2)
        panner.process (ctx);
    gain.process (ctx);
    mixer.mixWetSamples (block);
    sanitise (block);
}
