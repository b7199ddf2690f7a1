#include "CompEngine.h"

#include "effects/FxCommon.h"
#include "effects/FxEngineFrame.h"

#include <algorithm>
#include <cmath>

CompEngine::CompEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : VoFxEngineBase (id, masterTree, md),
      history (md, id)
{
    mixer.setMixingRule (VoDryWetMixer<float>::squareRoot3dB);
    loadUnitStateFromVt (unitVt);
}

void CompEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': power = isOn (value); break;
        case 'b': thresholdKnob.handleParamVals (name, value); break;
        case 'c': ratioKnob.handleParamVals (name, value); break;
        case 'd': outGainKnob.handleParamVals (name, value); break;
        case 'e': mixKnob.handleParamVals (name, value); break;
        case 'f': attack = vo::clampFinite (value, 0.0f, 1.0f, 0.15f); break;
        case 'g': release = vo::clampFinite (value, 0.0f, 1.0f, 0.43f); break;
        case 'h': makeup = isOn (value); break;
        default: break;
    }
}

float CompEngine::makeupFactor (float threshold, float ratio) noexcept
{
    if (! (threshold > 0.0f))
        return 1.0f;
    return vo::clampFinite (0.5f * (1.0f - 1.0f / ratio) / threshold, 1.0f, 100.0f, 1.0f);
}

void CompEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    const auto stereo = vo::fx::stereoSpec (newSpec);
    history.prepare (stereo.sampleRate);
    comp.prepare (stereo);
    outGain.prepare (stereo);
    outGain.setRampDurationSeconds (gainRampSec);
    mixer.prepare (stereo);
    mixer.setDryBlock (workBlk5);
    reset();
}

void CompEngine::reset()
{
    comp.reset();
    outGain.reset();
    mixer.reset();
    settle = true;
    needsUpdate = true;
}

void CompEngine::updateControls()
{
    const auto t = evalKnob (thresholdKnob, 0, 0.00001f, 0.999999f);
    const auto r = evalKnob (ratioKnob, 1, 0.00001f, 0.999999f);
    comp.setTargets (t.v, r.v, attack.load(), release.load());
    if (settle)
        comp.reset();
    comp.advance();

    const auto mix = evalKnob (mixKnob, 3, 0.0f, 1.0f);
    mixer.setWetMixProportion (std::min (1.0f, std::pow (mix.v, 1.5f)));

    const float gainUp = makeup.load() ? makeupFactor (comp.getThreshold(), comp.getRatio()) : 1.0f;
    const auto g = evalKnob (outGainKnob, 2, 0.00000001f, 1.0f);
    outGain.setGainLinear (vo::fx::knobGain (g.v) * gainUp);
}

void CompEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    const auto n = (int) block.getNumSamples();
    const auto channels = std::min<size_t> (2, block.getNumChannels());
    for (size_t ch = 0; ch < channels; ++ch)
        vo::fx::limitInput (block.getChannelPointer (ch), n);
    if (n == 0 || channels == 0)
        return;

    if (checkPower (power.load()))
    {
        updateControls();
        takeNeedsUpdate();
    }
    else
    {
        mixer.setWetMixProportion (0.0f);
        if (settle)
            comp.reset();
    }
    if (settle)
    {
        mixer.reset();
        outGain.reset();
        settle = false;
    }

    blockLevel = 0.0f;
    blockGain = 0.0f;
    vo::fx::forEachPiece (block, 2, vo::fx::chunkLimit (spec, workBlk5), [this] (auto piece) { processPiece (piece); });
    sanitise (block.getSubsetChannelBlock (0, channels));

    if (history.add (0.65 * (double) blockLevel, n))
        publishDisp (50, 1.0f - blockGain);
}

void CompEngine::processPiece (juce::dsp::AudioBlock<float> piece) noexcept
{
    mixer.pushDrySamples (piece);
    juce::dsp::ProcessContextReplacing<float> ctx (piece);
    comp.process (ctx);
    outGain.process (ctx);
    mixer.mixWetSamples (piece);
    blockLevel = std::max (blockLevel, comp.getBlockLevel());
    blockGain = std::max (blockGain, comp.getBlockGain());
}
