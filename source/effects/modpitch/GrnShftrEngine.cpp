/*
 * Drives the grain shifter. readControls turns Tune and Fine into a semitone shift and a pitch
 * target, sets the grain target, publishes the shift and returns the mix share. processPiece runs
 * the shifter on the input the frame has already limited.
 */
#include "GrnShftrEngine.h"

#include "core/Intake.h"

#include <cmath>

GrnShftrEngine::GrnShftrEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::squareRoot3dB, 0, true })
{
    watch (shifter);
    loadUnitStateFromVt (unitVt);
}

void GrnShftrEngine::setParamVal (const juce::String& name, float value)
{
    if (takePower (name, value))
        return;
    switch (name[0])
    {
        case 'b': tune.handleParamVals (name, value); break;
        case 'c': fine.handleParamVals (name, value); break;
        case 'd': grain.handleParamVals (name, value); break;
        case 'e': mix.handleParamVals (name, value); break;
        default: break;
    }
}

float GrnShftrEngine::semitonesFor (float tuneRaw, float fineRaw) noexcept
{
    float semis = 0.0f;
    if (tuneRaw < 0.0f)
        semis = -24.0f;
    else if (tuneRaw > 1.0f)
        semis = 24.0f;
    else
        semis = (float) vo::truncToInt (49.0f * tuneRaw - 24.5f); // NaN reads 0
    return semis + vo::clampFinite (fineRaw, 0.00001f, 0.999999f, 0.5f) - 0.5f;
}

float GrnShftrEngine::readControls()
{
    const float semis = semitonesFor (evalKnob (tune, 0).raw, evalKnob (fine, 1).raw);
    // The target is the pitch ratio minus 1: +12 semitones gives about 1.0, 0 gives 0, and -12
    // gives about -0.5.
    shifter.setPitchTarget (std::exp2 (semis * 0.083333f) - 1.0f);
    publishDisp (shiftDisplayKey, semis);
    shifter.setGrainTarget (evalKnob (grain, 2, 0.00001f, 0.999999f).v);
    // On settling, the shifter is reset so that its glides start at the new targets.
    if (settling())
        shifter.reset(); // its glides jump to the new targets
    return vo::fx::mixShare15 (evalKnob (mix, 3, 0.0f, 1.0f).v);
}

void GrnShftrEngine::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    shifter.processLimited (piece); // the frame has limited the input
}
