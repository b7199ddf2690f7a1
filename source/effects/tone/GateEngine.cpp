/*
 * Runs a gate on the wet path of a unit frame. Parameters arrive by name through setParamVal. Once
 * per block, readControls moves the threshold and depth ramps toward the knob values and hands the
 * stepped values and the box times to the gate. processPiece runs the gate in place and keeps the
 * loudest level of the block. publishDisplay then feeds that level to the history and clears it.
 * prepareUnit gives the ramps and the history the sample rate before any block runs.
 */
#include "GateEngine.h"

#include <algorithm>

GateEngine::GateEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, true }),
      history (md, id)
{
    watch (gate);
    watch (thresholdRamp);
    watch (ratioRamp);
    loadUnitStateFromVt (unitVt);
}

void GateEngine::setParamVal (const juce::String& name, float value)
{
    // Only the first character of the name picks the control, so any name starting with a known
    // letter reaches that control.
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': thresholdKnob.handleParamVals (name, value); break;
        case 'c': ratioKnob.handleParamVals (name, value); break;
        // The last arguments, 0.03 and 0.5, match the boxes' initial values.
        case 'd': closeBox = vo::clampFinite (value, 0.0f, 1.0f, 0.03f); break;
        case 'e': openBox = vo::clampFinite (value, 0.0f, 1.0f, 0.5f); break;
        default: break;
    }
}

void GateEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    history.prepare (stereo.sampleRate);
    gate.prepare (stereo);
    // By the header's floor(0.0008 x rate), 48 kHz gives 38 ramp steps.
    const int steps = vo::rampSteps (0.0008, stereo.sampleRate);
    thresholdRamp.reset (steps);
    ratioRamp.reset (steps);
}

void GateEngine::resetUnit()
{
    vo::dyn::snapToTarget (thresholdRamp);
    vo::dyn::snapToTarget (ratioRamp);
    gate.reset();
}

float GateEngine::readControls()
{
    thresholdRamp.setTargetValue (evalKnob (thresholdKnob, 0, 0.00001f, 0.999999f).v);
    ratioRamp.setTargetValue (evalKnob (ratioKnob, 1, 0.00001f, 0.999999f).v);
    // The targets are set first, so the snap in resetUnit lands the ramps on this block's knob
    // values.
    if (settling())
        resetUnit();
    gate.setThreshold (vo::dyn::thresholdFromKnob (thresholdRamp.getNextValue()));
    gate.setDepthFromKnob (ratioRamp.getNextValue());
    gate.setTimes (VoGate::closingMsFromBox (closeBox.load()), VoGate::openingMsFromBox (openBox.load()));
    return 1.0f;
}

void GateEngine::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    auto own = piece;
    gate.process (juce::dsp::ProcessContextReplacing<float> (own));
    // A block can arrive in several pieces, so the loudest piece wins until publishDisplay clears
    // it.
    blockLevel = std::max (blockLevel, gate.getBlockLevel());
}

void GateEngine::publishDisplay (int numSamples, bool)
{
    // add reports when a history entry is due; only then does the display gain go out.
    if (history.add ((double) blockLevel, numSamples))
        publishDisp (50, 1.0f - gate.getDisplayGain());
    blockLevel = 0.0f;
}
