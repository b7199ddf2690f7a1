/*
 * Maps the dual comb unit's properties onto the comb processor. setParamVal stores the switches,
 * box positions and knob values by the first letter of the name. readControls evaluates the knobs
 * with their modulation and sets the comb's targets, and processPiece runs the comb in place on
 * each piece. getTailSeconds bounds the loop's decay from the worst feedback, tone and delays that
 * can be reached.
 */
#include "DualCombEngine.h"

#include "ModUnitCommon.h"

#include <cmath>

DualCombEngine::DualCombEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, {})
{
    watch (comb);
    loadUnitStateFromVt (unitVt);
}

void DualCombEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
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

float DualCombEngine::readControls()
{
    comb.tone.setBoxes (*sharedTable, highPassBox.load(), lowPassBox.load());

    comb.delay1 = evalKnob (delay1, 0).v;
    comb.long1 = long1.load();
    comb.delay2 = evalKnob (delay2, 1).v;
    comb.long2 = long2.load();
    // Feedback is evaluated within 0.00001..0.99999, narrower than the other knobs' ranges.
    comb.setFeedbackTarget (evalKnob (feedback, 2, 0.00001f, 0.99999f).v);
    comb.crossFeedback = crossFeedback.load();

    const auto t = evalKnob (tone, 3);
    // Modulation pushed below the range gives the largest coefficient 0.9, and above it the
    // smallest 0.01. Otherwise the coefficient is 1 - raw clamped to 0.01..0.9, so raw 0.3 gives
    // 0.7.
    comb.setToneTarget (t.below ? 0.9f : (t.above ? 0.01f : std::clamp (1.0f - t.raw, 0.01f, 0.9f)));
    comb.setGainTarget (vo::fx::knobGain (evalKnob (gain, 4).v));
    comb.setWet (evalKnob (mix, 5).v);
    // On a start the comb jumps to its targets, told whether the start is a power-on.
    if (const auto start = startingAs())
        comb.settle (*start == Start::poweredOn);
    return 1.0f;
}

void DualCombEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    auto own = block;
    comb.process (juce::dsp::ProcessContextReplacing<float> (own));
}

double DualCombEngine::getTailSeconds()
{
    // A pass round the loop scales by at most the loop gain (tanh, filters and the all-pass
    // comb add none) and takes comb 1's delay plus the all-pass comb's group delay, which
    // reaches (1 + a) / (1 - a) times comb 2's delay near its resonances. Modulated knobs
    // count at their worst.
    const auto worst = [] (const MyParam<float>& p, float top) { return p.modulated.load() ? top : p.value.load(); };
    // The larger of the knob's worst case and the comb's own reported reach is used.
    const float reach = std::max (worst (feedback, 1.0f), comb.getFeedbackReach());
    const double a = tone.modulated.load() ? 0.9 : (double) std::clamp (1.0f - tone.value.load(), 0.01f, 0.9f);
    const double d1 = VoDualComb::delaySeconds (worst (delay1, 1.0f), long1.load());
    const double d2 = VoDualComb::delaySeconds (worst (delay2, 1.0f), long2.load());
    // Example: d1 = d2 = 10 ms with a = 0.9 gives 10 + 10 x 19 = 200 ms, and 220 ms after the 1.1
    // margin. The comb's longest delay is used instead if it is longer.
    const double loop = 1.1 * std::max (d1 + d2 * (1.0 + a) / (1.0 - a), (double) comb.getLongestDelay());
    return vo::fx::feedbackTailSeconds (loop, VoDualComb::loopGain (reach)) + 0.25;
}
