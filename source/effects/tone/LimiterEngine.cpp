/*
 * Applies a ramped input gain and then a look-ahead limiter on the wet path, with the dry path
 * delayed by the limiter's latency. Once per block, readControls evaluates the knobs, steps the
 * threshold and release ramps, and passes a value to the gain or the limiter only when it differs
 * from the one last set. On a start other than power-on, it resets both. processPiece applies the
 * gain and then the limiter in place.
 */
#include "LimiterEngine.h"

#include "DynamicsCommon.h"
#include "engine/BlockGain.h"

#include <cmath>

LimiterEngine::LimiterEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, VoLimiter::maxLookAhead, false })
{
    watch (limiter);
    watch (thresholdRamp);
    watch (releaseRamp);
    watch (inGain);
    loadUnitStateFromVt (unitVt);
}

void LimiterEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': thresholdKnob.handleParamVals (name, value); break;
        case 'c': inGainKnob.handleParamVals (name, value); break;
        case 'd': releaseKnob.handleParamVals (name, value); break;
        default: break;
    }
}

float LimiterEngine::releaseMs (float r) noexcept
{
    // r = 0 gives 0.1 ms and r = 1 gives 3001 ms. At r = 0.5, (16 - 1) / 255 x 3000.9 + 0.1 =
    // 176.6 ms.
    return (std::pow (256.0f, vo::clamp01 (r)) - 1.0f) / 255.0f * 3000.9f + 0.1f;
}

void LimiterEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    inGain.prepare (stereo);
    inGain.setRampDurationSeconds (gainRampSec);
    limiter.prepare (stereo);
    // The dry path must wait as long as the limiter's look-ahead, or the mix and the power fade
    // would comb.
    setDryDelay (limiter.getLatency());
    const int steps = vo::rampSteps (0.0008, stereo.sampleRate);
    thresholdRamp.reset (steps);
    releaseRamp.reset (steps);
}

void LimiterEngine::resetUnit()
{
    vo::dyn::snapToTarget (thresholdRamp);
    vo::dyn::snapToTarget (releaseRamp);
    inGain.reset();
    limiter.reset();
}

float LimiterEngine::readControls()
{
    thresholdRamp.setTargetValue (evalKnob (thresholdKnob, 0, 0.00001f, 0.999999f).v);
    // The knobs' curves run again only when their values move.
    if (const float g = evalKnob (inGainKnob, 1, 0.0f, 1.0f).v; g != setFrom.gain)
        inGain.setGainLinear (vo::fx::knobGain (setFrom.gain = g));
    releaseRamp.setTargetValue (evalKnob (releaseKnob, 2, 0.00001f, 0.999999f).v);
    if (settling())
    {
        vo::dyn::snapToTarget (thresholdRamp);
        vo::dyn::snapToTarget (releaseRamp);
    }

    if (const float t = thresholdRamp.getNextValue(); t != setFrom.threshold)
        limiter.setThreshold (juce::Decibels::decibelsToGain (6.0f * (setFrom.threshold = t) - 6.0f));
    if (const float r = releaseRamp.getNextValue(); r != setFrom.release)
        limiter.setReleaseSeconds (0.001f * releaseMs (setFrom.release = r));
    // startingAs is read only while settling.
    if (settling() && *startingAs() != Start::poweredOn)
    {
        // Nothing has run since the reset: the detector starts again at this block's threshold
        // (switched on again, the limiter goes on with what it kept running while off).
        inGain.reset();
        limiter.reset();
    }
    return 1.0f;
}

void LimiterEngine::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    auto own = piece;
    vo::applyGain (inGain, own); // a settled gain is one product per sample, and none at unity
    limiter.process (juce::dsp::ProcessContextReplacing<float> (own));
}
