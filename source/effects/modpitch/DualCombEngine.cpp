#include "DualCombEngine.h"

#include "ModUnitCommon.h"

#include <cmath>

DualCombEngine::DualCombEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : ModUnitEngine (id, masterTree, md)
{
    loadUnitStateFromVt (unitVt);
}

void DualCombEngine::prepareProcessor (const juce::dsp::ProcessSpec& newSpec)
{
    comb.prepare (newSpec);
}

void DualCombEngine::resetProcessor()
{
    comb.reset();
}

void DualCombEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': power = isOn (value); break;
        case 'b': long1 = isOn (value); break;
        case 'c': long2 = isOn (value); break;
        case 'd': crossFeedback = isOn (value); break;
        case 'e': delay1.handleParamVals (name, value); break;
        case 'f': delay2.handleParamVals (name, value); break;
        case 'g': feedback.handleParamVals (name, value); break;
        case 'h': tone.handleParamVals (name, value); break;
        case 'i': gain.handleParamVals (name, value); break;
        case 'j': mix.handleParamVals (name, value); break;
        case 'k': highPassBox = vo::clampFinite (value, 0.0f, 1.0f, 0.0f); break;
        case 'l': lowPassBox = vo::clampFinite (value, 0.0f, 1.0f, 0.8f); break;
        default: break;
    }
}

void DualCombEngine::updateControls()
{
    comb.tone.setBoxes (*sharedTable, highPassBox.load(), lowPassBox.load());

    comb.delay1 = evalKnob (delay1, 0).v;
    comb.long1 = long1.load();
    comb.delay2 = evalKnob (delay2, 1).v;
    comb.long2 = long2.load();
    comb.setFeedbackTarget (evalKnob (feedback, 2, 0.00001f, 0.99999f).v);
    comb.crossFeedback = crossFeedback.load();

    const auto t = evalKnob (tone, 3);
    comb.setToneTarget (t.below ? 0.9f : (t.above ? 0.01f : std::clamp (1.0f - t.raw, 0.01f, 0.9f)));
    comb.setGainTarget (vo::fx::knobGain (evalKnob (gain, 4).v));
    comb.setWet (evalKnob (mix, 5).v);
}

void DualCombEngine::settleProcessor (bool fadeIn)
{
    comb.settle (fadeIn);
}

void DualCombEngine::powerOff()
{
    comb.setWet (0.0f);
}

void DualCombEngine::runProcessor (const juce::dsp::ProcessContextReplacing<float>& context)
{
    comb.process (context);
}

double DualCombEngine::getTailSeconds()
{
    // A pass round the loop takes comb 1's delay plus at most comb 2's and scales by at
    // most the loop gain (tanh, filters and the all-pass comb add none); comb 2 alone rings
    // down by its coefficient (at most 0.9) per pass.
    const float reach = feedback.modulated.load() ? 1.0f : std::max (feedback.value.load(), comb.getFeedbackReach());
    const double loop = comb.getLongestDelay();
    return vo::fx::feedbackTailSeconds (loop, VoDualComb::loopGain (reach))
         + vo::fx::feedbackTailSeconds (loop, 0.9) + 0.25;
}
