#include "ChorusEngine.h"

#include "ModDelayCommon.h"

namespace md = vo::fx::moddelay;

ChorusEngine::ChorusEngine (int id, juce::ValueTree& masterTree, MasterData& hub)
    : VoFxEngineBase (id, masterTree, hub)
{
    vo::fx::fillRateTable (rateTable, 0.1f, 2.9f, 64.0f);
    loadUnitStateFromVt (unitVt);
}

void ChorusEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    chorus.prepare (vo::fx::stereoSpec (newSpec));
    reset();
}

void ChorusEngine::reset()
{
    applySettings (false);
    chorus.reset();
    needsUpdate = true;
}

void ChorusEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': power = isOn (value); break;
        case 'b': shape = vo::fx::clampIndex (vo::truncToInt (value), numShapes); break;
        case 'c': rate.handleParamVals (name, value); break;
        case 'd': delay.handleParamVals (name, value); break;
        case 'e': depth.handleParamVals (name, value); break;
        case 'f': feedback.handleParamVals (name, value); break;
        case 'g': stereo.handleParamVals (name, value); break;
        case 'h': mix.handleParamVals (name, value); break;
        case 'i': highPassBox = vo::clamp01 (value); break;
        case 'j': lowPassBox = vo::clamp01 (value); break;
        default: break;
    }
}

void ChorusEngine::applySettings (bool live)
{
    const double fs = vo::fx::stereoSpec (spec).sampleRate;
    chorus.shape = shape.load();
    chorus.setHighPassCutoff (vo::fx::toneHighPassHz (*sharedTable, highPassBox.load(), fs));
    chorus.setLowPassCutoff (vo::fx::toneLowPassHz (*sharedTable, lowPassBox.load(), fs));

    chorus.rate = rateTable.processSample (readKnob (rate, 0, live).v);
    chorus.delay = md::delayMs (readKnob (delay, 1, live).v);
    chorus.depth = md::depth (readKnob (depth, 2, live).v);
    const float fb = readKnob (feedback, 3, live).v;
    chorus.feedback = 0.9f * fb * fb;
    chorus.setStereoOffset (0.5f * readKnob (stereo, 4, live).v);
    const float wet = 0.5f * readKnob (mix, 5, live).v;
    // A reset while off (or on the way back on) starts dry; the mix then fades in.
    chorus.mix = live || (power.load() && ! wasOff.load()) ? wet : 0.0f;
    chorus.update();
}

void ChorusEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (checkPower (power.load()))
    {
        applySettings (true);
        takeNeedsUpdate();
    }
    else
    {
        chorus.mix = 0.0f;
        chorus.update();
    }
    chorus.process (context);
}

double ChorusEngine::getTailSeconds()
{
    const float fb = md::reachHigh (feedback);
    const double passMs = md::delayMs (md::reachHigh (delay)) + VoChorus::modRangeMs;
    return md::feedbackTailSeconds (0.9 * fb * fb, 0.001 * passMs);
}
