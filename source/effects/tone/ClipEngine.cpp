/*
 * The clipper's settings and per-block work on top of DriveUnitBase. setParamVal routes each
 * property by its first letter into an atomic or a knob parameter. Once per powered block,
 * updateUnit steps the tone glides, picks the clip curve and sets the drive gain, output gain and
 * wet share. processWet then runs drive gain, clip curve and output gain in place, and the base
 * applies the tone filters afterwards.
 */
#include "ClipEngine.h"

#include "core/Intake.h"

ClipEngine::ClipEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : DriveUnitBase (id, masterTree, md, SharedTable::hz20to1500, SharedTable::hz100to21000, true)
{
    driveGain.setGainLinear (1.0f);
    watch (driveGain);
    // Reads the saved properties only after driveGain and the watch call are set up.
    loadUnitStateFromVt (unitVt);
}

void ClipEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        // Fractional curve values are truncated, so 2.9 selects curve 2.
        case 'b': curve = vo::truncToInt (value); break;
        case 'c': drive.handleParamVals (name, value); break;
        case 'd': gain.handleParamVals (name, value); break;
        case 'e': mix.handleParamVals (name, value); break;
        case 'f': highPassBox = value; break;
        case 'g': lowPassBox = value; break;
        default: break;
    }
}

void ClipEngine::prepareDrive (const juce::dsp::ProcessSpec& stereo)
{
    driveGain.prepare (stereo);
    driveGain.setRampDurationSeconds (gainRampSec);
    clip.prepare (stereo);
}

void ClipEngine::resetDrive()
{
    driveGain.reset();
    clip.reset();
}

void ClipEngine::updateUnit (bool snap)
{
    stepTone (snap);
    clip.setCurve (curve.load());
    // The drive knob maps linearly to 0..+12 dB, so 0.5 gives +6 dB, about 2x.
    driveGain.setGainDecibels (12.0f * evalKnob (drive, 0, 0.00001f, 1.0f).v);
    // On a settling block the ramp jumps to the new gain instead of gliding from the previous
    // setting.
    if (snap)
        driveGain.reset();
    updateOutputGain (gain, 1, snap);
    updateMix (mix, 2);
}

void ClipEngine::beginAudio()
{
    // The hard clip takes the mean over each step at the doubled rate: its dry path follows
    // half a step later (set whatever the power, so the dry signal never jumps at a switch).
    setStageDryTuning (curve.load() == 0 ? vo::fx::StageDryPath::stageWithStepMean : vo::fx::StageDryPath::stage);
}

// The block is taken by value, so the processing context wraps this copy while writing into the
// shared sample memory.
void ClipEngine::processWet (juce::dsp::AudioBlock<float> block)
{
    const juce::dsp::ProcessContextReplacing<float> ctx (block);
    driveGain.process (ctx);
    clip.process (ctx);
    vo::applyGain (outputGain, ctx.getOutputBlock());
}
