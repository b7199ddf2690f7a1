/*
 * Shared plumbing for the drive units. Tone filters exist only when both tone curves are given.
 * readControls lets the unit update itself, with snap set while settling, and returns the wet
 * share it left. processPiece runs the unit's wet path, then the optional tone filters.
 */
#include "DriveUnitBase.h"

#include <algorithm>

DriveUnitBase::DriveUnitBase (int id, juce::ValueTree& masterTree, MasterData& md, int highPassCurve, int lowPassCurve,
                              bool oversampled)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, false, oversampled }),
      hasTone (highPassCurve != noTone && lowPassCurve != noTone),
      tone (std::max (0, highPassCurve), std::max (0, lowPassCurve))
{
    outputGain.setGainLinear (1.0f);
    watch (tone);
    watch (outputGain);
}

void DriveUnitBase::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    outputGain.prepare (stereo);
    outputGain.setRampDurationSeconds (gainRampSec);
    prepareDrive (stereo);
    tone.prepare (stereo);
}

void DriveUnitBase::resetUnit()
{
    resetDrive();
    outputGain.reset();
    tone.reset();
}

float DriveUnitBase::readControls()
{
    updateUnit (settling());
    // Units that never call updateMix keep a wet share of 1.
    return wetShare;
}

void DriveUnitBase::updateOutputGain (const MyParam<float>& param, int k, bool snap) noexcept
{
    outputGain.setGainLinear (vo::fx::knobGain (evalKnob (param, k, 0.00001f, 1.0f).v));
    if (snap)
        outputGain.reset();
}

void DriveUnitBase::updateMix (const MyParam<float>& param, int k) noexcept
{
    // For example, a mix of 0.25 gives a wet share of 0.125.
    wetShare = vo::drive::mixShare (evalKnob (param, k, 0.0f, 1.0f).v);
}

void DriveUnitBase::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    processWet (piece);
    if (hasTone)
        tone.process (piece);
}
