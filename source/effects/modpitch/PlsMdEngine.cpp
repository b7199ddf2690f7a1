/*
 * Runs the pulse modulator's wet chain. The pulse stage, the output gain, the high-pass and the
 * low-pass each work in place on a view of the piece. readControls turns the stored boxes and
 * knobs into cutoffs, pulse settings and gain, and returns the wet share for the frame's mixer.
 * The two box ramps smooth cutoff changes. While settling(), the ramps and the gain jump straight
 * to their targets.
 */
#include "PlsMdEngine.h"

#include "core/Intake.h"

PlsMdEngine::PlsMdEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, false, true })
{
    for (const auto* r : { &highPassRamp, &lowPassRamp })
        watch (*r);
    watch (outGain);
    highPass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
    lowPass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
    loadUnitStateFromVt (unitVt);
}

void PlsMdEngine::setParamVal (const juce::String& name, float value)
{
    // takePower returns true when it has used the property, so only the other letters reach the
    // switch.
    if (takePower (name, value))
        return;
    switch (name[0])
    {
        // Limited to the three rectifier modes, 0..2.
        case 'b': rectifier = vo::fx::clampIndex (vo::truncToInt (value), 3); break;
        case 'c': pulseWidth.handleParamVals (name, value); break;
        case 'd': train.handleParamVals (name, value); break;
        case 'e': amplitude.handleParamVals (name, value); break;
        case 'f': gain.handleParamVals (name, value); break;
        case 'g': mix.handleParamVals (name, value); break;
        case 'h': highPassBox = vo::clamp01 (value); break;
        case 'i': lowPassBox = vo::clampFinite (value, 0.0f, 1.0f, 1.0f); break;
        default: break;
    }
}

void PlsMdEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    pulse.prepare (stereo);
    outGain.prepare (stereo);
    outGain.setRampDurationSeconds (gainRampSec);
    highPass.prepare (stereo);
    lowPass.prepare (stereo);

    // Each box glide lasts 0.0004 s, which is about 19 steps at 48 kHz.
    const int steps = vo::rampSteps (0.0004, stereo.sampleRate);
    for (auto* r : { &highPassRamp, &lowPassRamp })
        r->reset (steps);
}

void PlsMdEngine::resetUnit()
{
    pulse.reset();
    outGain.reset();
    highPass.reset();
    lowPass.reset();
    for (auto* r : { &highPassRamp, &lowPassRamp })
        r->setCurrentAndTargetValue (r->getTargetValue());
}

float PlsMdEngine::readControls()
{
    const double rate = vo::fx::stereoSpec (spec).sampleRate;
    // Both ramps always take their targets from the boxes before the optional snap below.
    highPassRamp.setTargetValue (highPassBox.load());
    lowPassRamp.setTargetValue (lowPassBox.load());
    if (settling()) // after a reset or a state load the boxes start where they are set
        for (auto* r : { &highPassRamp, &lowPassRamp })
            r->setCurrentAndTargetValue (r->getTargetValue());
    highPass.setCutoffFrequency (
        vo::fx::safeCutoff (sharedTable->processSample (SharedTable::hz20to1500, highPassRamp.getNextValue()), rate, 20.0f));
    lowPass.setCutoffFrequency (
        vo::fx::safeCutoff (sharedTable->processSample (SharedTable::hz100to21000, lowPassRamp.getNextValue()), rate, 20000.0f));

    pulse.setRectifier (rectifier.load());
    // The limits keep pulse width and amplitude off the exact ends 0 and 1.
    pulse.setPulseWidth (evalKnob (pulseWidth, 0, 0.000001f, 0.9999999f).v);
    pulse.setTrain (evalKnob (train, 1, 0.00001f, 1.0f).v);
    pulse.setAmplitude (evalKnob (amplitude, 2, 0.00001f, 0.9999999f).v);
    // A knob at 0.5 gives 0 dB, which is a linear gain of 1.
    outGain.setGainLinear (vo::fx::knobGain (evalKnob (gain, 3, 0.00001f, 1.0f).v));
    if (settling())
        outGain.reset();
    // The wet share is x^1.5. For example, a mix of 0.5 gives about 0.354.
    return vo::fx::mixShare15 (evalKnob (mix, 4, 0.0f, 1.0f).v);
}

void PlsMdEngine::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    // Copying the AudioBlock copies only the view, not the samples. The non-const copy gives a
    // replacing context over the same data.
    auto wet = piece;
    const juce::dsp::ProcessContextReplacing<float> ctx (wet);
    pulse.process (ctx);
    outGain.process (ctx);
    highPass.process (ctx);
    lowPass.process (ctx);
    // Clears any tiny values left in the filter states after each piece.
    highPass.snapToZero();
    lowPass.snapToZero();
}

void PlsMdEngine::skipSilence (int numSamples) noexcept
{
    pulse.skipSilence (numSamples);
    // The filters start over because the input is silent. The pulse phase keeps running.
    highPass.reset();
    lowPass.reset();
}

