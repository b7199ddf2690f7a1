/*
 * A compressor unit that is driven block by block. readControls sets the compressor targets, steps
 * it, sets the output gain (with make-up) and returns the wet share. processPiece then runs
 * compressor and gain on each piece and keeps the largest level and gain seen. publishDisplay
 * feeds the level history and clears those maxima, so it must follow all pieces of a block.
 */
#include "CompEngine.h"

#include "effects/FxEngineFrame.h"

#include <algorithm>
#include <cmath>

CompEngine::CompEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, true }),
      history (md, id)
{
    watch (comp);
    watch (outGain);
    loadUnitStateFromVt (unitVt);
}

void CompEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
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
    // A threshold of zero, a negative one or NaN gets no make-up.
    if (! (threshold > 0.0f))
        return 1.0f;
    // For example, threshold 0.1 and ratio 4 give 0.5 x 0.75 / 0.1 = 3.75. Ratio 1 gives 0, which
    // is raised to 1.
    return vo::clampFinite (0.5f * (1.0f - 1.0f / ratio) / threshold, 1.0f, 100.0f, 1.0f);
}

void CompEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    history.prepare (stereo.sampleRate);
    comp.prepare (stereo);
    outGain.prepare (stereo);
    outGain.setRampDurationSeconds (gainRampSec);
}

void CompEngine::resetUnit()
{
    comp.reset();
    outGain.reset();
}

float CompEngine::readControls()
{
    const auto t = evalKnob (thresholdKnob, 0, 0.00001f, 0.999999f);
    const auto r = evalKnob (ratioKnob, 1, 0.00001f, 0.999999f);
    comp.setTargets (t.v, r.v, attack.load(), release.load());
    // On a settling block the compressor starts at its new targets rather than gliding from
    // earlier ones.
    if (settling())
        comp.reset();
    comp.advance();

    const auto mix = evalKnob (mixKnob, 3, 0.0f, 1.0f);

    // Make-up uses the compressor's current threshold and ratio after advance, so it follows their
    // glide.
    const float gainUp = makeup.load() ? makeupFactor (comp.getThreshold(), comp.getRatio()) : 1.0f;
    const auto g = evalKnob (outGainKnob, 2, 0.00000001f, 1.0f);
    outGain.setGainLinear (vo::fx::knobGain (g.v) * gainUp);
    if (settling())
        outGain.reset();
    // The wet share is mix^1.5, so a mix of 0.5 gives about 0.354.
    return std::min (1.0f, std::pow (mix.v, 1.5f));
}

void CompEngine::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    auto own = piece;
    juce::dsp::ProcessContextReplacing<float> ctx (own);
    comp.process (ctx);
    outGain.process (ctx);
    // A block may be split into several pieces, so the display keeps the maxima across all of
    // them.
    blockLevel = std::max (blockLevel, comp.getBlockLevel());
    blockGain = std::max (blockGain, comp.getBlockGain());
}

void CompEngine::publishDisplay (int numSamples, bool)
{
    // A curve point is only due on some blocks; key 50 then gets 1 - gain, for example 0.3 for a
    // gain factor of 0.7.
    if (history.add (0.65 * (double) blockLevel, numSamples))
        publishDisp (50, 1.0f - blockGain);
    // Cleared so the next block's maxima start fresh.
    blockLevel = 0.0f;
    blockGain = 0.0f;
}
