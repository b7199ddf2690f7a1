/*
 * Turns two knob values plus their modulation into two gliding bipolar signals, X on output
 * channel 0 and Y on channel 1. The constructor reserves the Y id and the display keys. prepare
 * sets the glide length from the sample rate and snaps both ramps to the knobs. Each process call
 * moves the ramps' targets to knob plus modulation, renders them and publishes X under modId and Y
 * under yId, or publishes zeros while power is off. updateDispSig reports the current positions on
 * a 0..1 scale.
 */
#include "VoXyEngine.h"

#include "VoSourceClock.h"

#include <cmath>

VoXyEngine::VoXyEngine (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoModEngineBase (id, masterTree, md, sharedTables),
      yId (yTypeCode * 1000 + id % 1000)
{
    xRamp.setCurrentAndTargetValue (0.0f);
    yRamp.setCurrentAndTargetValue (0.0f);

    // Claim every key this source writes, so that the audio thread only updates them.
    for (int k : { 0, 1, 50, 51, 52, 53 })
        setDisp (k, 0.0f);
    masterData.modSigMap.touch (yId);
    masterData.modPolarityMap.touch (modId);
    masterData.modPolarityMap.touch (yId);
}

VoXyEngine::~VoXyEngine() = default;

void VoXyEngine::setParamVal (const juce::String& name, float value)
{
    record.setParamVal (name, value);
}

float VoXyEngine::positionOf (float v) noexcept
{
    // Maps the clamped knob range linearly onto -1..1: a knob at 0.75 gives 2 * 0.75 - 1 = 0.5,
    // and 0.5 gives the centre, 0.
    return 2.0f * vo::clampFinite (v, vo::clock::knobFloor, vo::clock::knobCeiling, 0.5f) - 1.0f;
}

void VoXyEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    VoModEngineBase::prepare (newSpec);

    const int steps = rampSteps (newSpec.sampleRate);
    // A pad starts where its knobs stand, so a new or re-prepared pad does not glide in.
    const auto startAt = [steps] (Ramp& ramp, const MyParam<float>& knob) {
        // reset sets the step count first, so the ramp keeps this glide length for all later
        // targets.
        ramp.reset (steps);
        ramp.setCurrentAndTargetValue (positionOf (knob.value.load()));
    };
    startAt (xRamp, record.x);
    startAt (yRamp, record.y);

    prepareSliders();
    prepareBlk ((int) newSpec.maximumBlockSize, 2);
    // Both ramps were just snapped to the knobs, so this only clears the output block and the
    // sliders.
    reset();
}

void VoXyEngine::reset()
{
    // Ends any glide in progress, so after a reset the output starts at the destination instead of
    // finishing an old move.
    xRamp.setCurrentAndTargetValue (xRamp.getTargetValue());
    yRamp.setCurrentAndTargetValue (yRamp.getTargetValue());
    resetSliders();
    outBlock.clear();
}

void VoXyEngine::render (Ramp& ramp, float* out, int n) noexcept
{
    // Steps sample by sample only while gliding; otherwise every sample equals the target, so one
    // fill does the job.
    if (ramp.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
            out[i] = ramp.getNextValue();
    }
    else
    {
        juce::FloatVectorOperations::fill (out, ramp.getTargetValue(), n);
    }
    // Halves -1..1 to -0.5..0.5: a target of 1 renders as 0.5.
    juce::FloatVectorOperations::multiply (out, 0.5f, n);
}

void VoXyEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const int n = renderLength (context);

    // Set on every block and before the power check, so both ids keep polarity 1 even while the
    // pad is off.
    masterData.modPolarityMap.set (modId, 1);
    masterData.modPolarityMap.set (yId, 1);

    if (! record.power.load())
    {
        if (n > 0)
            outBlock.getSubBlock (0, (size_t) n).clear();
        masterData.modSigMap.set (modId, 0.0f);
        masterData.modSigMap.set (yId, 0.0f);
        return;
    }

    setDisp (52, record.x.value.load());
    setDisp (53, record.y.value.load());

    // SmoothedValue ignores a target equal to its current one, so an unchanged knob lets a running
    // glide finish; a new value restarts the glide from the current position.
    xRamp.setTargetValue (positionOf (record.x.value.load() + modulationOf (record.x, 0)));
    yRamp.setTargetValue (positionOf (record.y.value.load() + modulationOf (record.y, 1)));

    // With n at 0 the ramps do not advance, but the new targets stay set for the next block.
    if (n > 0)
    {
        render (xRamp, outBlock.getChannelPointer (0), n);
        render (yRamp, outBlock.getChannelPointer (1), n);
    }

    publishRendered (modId, n, 0);
    publishRendered (yId, n, 1);
}

void VoXyEngine::updateDispSig()
{
    // Uses the unhalved ramp value, so -1 shows as 0 and 0.5 as 0.75.
    setDisp (50, xRamp.getCurrentValue() * 0.5f + 0.5f);
    setDisp (51, yRamp.getCurrentValue() * 0.5f + 0.5f);
}
