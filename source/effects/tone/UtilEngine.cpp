/*
 * Runs the utility unit inside FxUnitFrame. setParamVal routes each property by its first letter,
 * either to the power switch or to one of three knob parameters. readControls turns the knob
 * values into gain, balance and width settings once per block. processPiece then applies width,
 * balance on stereo blocks only, and gain to the block in place.
 */
#include "UtilEngine.h"

#include "effects/FxCommon.h"

UtilEngine::UtilEngine (int unitId, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (unitId, masterTree, md, { VoDryWetMixer<float>::linear, 0, false })
{
    panner.setRule (juce::dsp::PannerRule::balanced);
    gain.setRampDurationSeconds (gainRampSeconds);
    watch (gain);
    loadUnitStateFromVt (unitVt);
}

void UtilEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    width.prepare (stereo);
    panner.prepare (stereo);
    gain.prepare (stereo); // the gain ramp starts from 0: a new unit fades in
}

void UtilEngine::resetUnit()
{
    width.reset();
    panner.reset();
    gain.reset();
}

void UtilEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': gainParam.handleParamVals (name, value); break;
        case 'c': panParam.handleParamVals (name, value); break;
        case 'd': widthParam.handleParamVals (name, value); break;
        default: break;
    }
}

float UtilEngine::readControls()
{
    // Worked: a knob value of 0.5 gives 24 × 0.5 − 12 = 0 dB, 0 gives −12 dB and 1 gives +12 dB.
    gain.setGainDecibels (24.0f * evalKnob (gainParam, 0, 0.0f, 1.0f).v - 12.0f);
    // With v held in 0.00001..0.999999, 2v − 1 stays just inside ±1 (0.00001 gives −0.99998), and
    // 0.5 is centre.
    panner.setPan (juce::jlimit (-1.0f, 1.0f, 2.0f * evalKnob (panParam, 1, 0.00001f, 0.999999f).v - 1.0f));
    width.setWidth (2.0f * evalKnob (widthParam, 2, 0.00001f, 0.999999f).v);

    // After a start the settings apply at once (a new unit's gain still fades in from 0).
    if (const auto start = startingAs())
    {
        width.reset();
        panner.reset();
        // A created unit keeps the gain ramp that prepareUnit started from 0, so it still fades
        // in; every other start jumps the gain as well.
        if (*start != Start::created)
            gain.reset();
    }
    return 1.0f;
}

void UtilEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    auto wet = block;
    juce::dsp::ProcessContextReplacing<float> ctx (wet);
    width.process (ctx);
    // The balanced panner only runs on two-channel blocks.
    if (block.getNumChannels() == 2)
        panner.process (ctx);
    gain.process (ctx);
}
