#include "HaasEngine.h"

#include "effects/FxCommon.h"

HaasEngine::HaasEngine (int unitId, juce::ValueTree& masterTree, MasterData& md)
    : VoFxEngineBase (unitId, masterTree, md)
{
    mixer.setMixingRule (VoDryWetMixer<float>::linear);
    mixer.setWetMixProportion (1.0f);
    loadUnitStateFromVt (unitVt);
}

std::pair<float, float> HaasEngine::targetsFor (float v, float fs) noexcept
{
    if (! (v >= 0.00001f)) // below the range, NaN included
        return { 0.0399992f * fs, 0.0f };
    if (v > 0.999999f)
        return { 0.0f, 0.039999917f * fs };
    if (v == 0.5f)
        return { 0.0f, 0.0f };
    if (v < 0.5f)
        return { (0.04f - 2.0f * v * 0.04f) * fs, 0.0f };
    return { 0.0f, (v - 0.5f) * 2.0f * 0.04f * fs };
}

void HaasEngine::setTargets (float v) noexcept
{
    const auto [left, right] = targetsFor (v, haas.getSampleRate());
    haas.setTarget (0, left);
    haas.setTarget (1, right);
}

void HaasEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    const auto stereo = vo::fx::stereoSpec (newSpec);
    haas.prepare (stereo);
    mixer.prepare (stereo);
    mixer.setDryBlock (workBlk5);
    chunkLen = vo::fx::chunkLimit (stereo, workBlk5);
    reset();
}

void HaasEngine::reset()
{
    mixer.reset();
    haas.clearLines();
    settleNext = true;
}

void HaasEngine::setDryBlk (juce::dsp::AudioBlock<float>& blk)
{
    mixer.setDryBlock (blk);
    if (chunkLen > 0)
        chunkLen = vo::fx::chunkLimit (spec, blk);
}

void HaasEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': power = isOn (value); break;
        case 'b': side.handleParamVals (name, value); break;
        default: break;
    }
}

void HaasEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (chunkLen == 0) // not prepared
    {
        sanitise (block);
        return;
    }
    vo::fx::forEachPiece (block, 2, chunkLen, [this] (const juce::dsp::AudioBlock<float>& b) { processChunk (b); });
}

void HaasEngine::processChunk (const juce::dsp::AudioBlock<float>& block)
{
    vo::fx::limitInput (block);

    if (power.load())
    {
        setTargets (evalKnob (side, 0, -1.0f, 2.0f).raw);
        if (settleNext)
            haas.settle();
        settleNext = false;
        mixer.setWetMixProportion (1.0f);
        takeNeedsUpdate();
    }
    else
    {
        mixer.setWetMixProportion (0.0f);
    }

    mixer.pushDrySamples (block);
    auto wet = block;
    haas.process (juce::dsp::ProcessContextReplacing<float> (wet));
    mixer.mixWetSamples (block);
    sanitise (block);
}
