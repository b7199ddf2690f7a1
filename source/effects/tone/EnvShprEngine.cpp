/*
 * Runs the envelope shaper unit. Each property goes by its first letter to power or to a knob, and
 * each block sets the shaper's attack and sustain and returns the mix as the wet share.
 */
#include "EnvShprEngine.h"

EnvShprEngine::EnvShprEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::linear, 0, true })
{
    watch (shaper);
    loadUnitStateFromVt (unitVt);
}

void EnvShprEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': attackKnob.handleParamVals (name, value); break;
        case 'c': sustainKnob.handleParamVals (name, value); break;
        case 'd': mixKnob.handleParamVals (name, value); break;
        default: break;
    }
}

float EnvShprEngine::readControls()
{
    // Attack and sustain are kept strictly inside 0..1; the indices 0..2 are the display keys of
    // their modulation offsets.
    shaper.setAttack (evalKnob (attackKnob, 0, 0.00001f, 0.999999f).v);
    shaper.setSustain (evalKnob (sustainKnob, 1, 0.00001f, 0.999999f).v);
    return evalKnob (mixKnob, 2, 0.0f, 1.0f).v;
}
