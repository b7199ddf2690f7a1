/*
 * Feeds the ring modulator's two knobs to VoRingMod as carrier and offset targets. It returns the
 * mix knob as a wet share, and the processor works in place on a view of each piece.
 */
#include "RingEngine.h"

RingEngine::RingEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::linear, 0, true })
{
    watch (ring);
    loadUnitStateFromVt (unitVt);
}

void RingEngine::setParamVal (const juce::String& name, float value)
{
    if (takePower (name, value))
        return;
    switch (name[0])
    {
        case 'b': carrier.handleParamVals (name, value); break;
        case 'c': offset.handleParamVals (name, value); break;
        case 'd': mix.handleParamVals (name, value); break;
        default: break;
    }
}

float RingEngine::readControls()
{
    ring.setCarrierTarget (evalKnob (carrier, 0, 0.00001f, 0.999999f).v);
    // VoRingMod::offsetHz turns the knob into the right channel's offset in Hz.
    ring.setOffsetTarget (VoRingMod::offsetHz (evalKnob (offset, 1, 0.00001f, 0.999999f).v));
    if (settling())
        ring.settle(); // the carriers start at their settings, not at the reset's 19 Hz
    // For example, a mix of 0.5 gives a wet share of about 0.354.
    return vo::fx::mixShare15 (evalKnob (mix, 2, 0.0f, 1.0f).v);
}

void RingEngine::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    auto wet = piece;
    ring.process (juce::dsp::ProcessContextReplacing<float> (wet));
}
