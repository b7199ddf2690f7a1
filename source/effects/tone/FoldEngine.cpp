/*
 * Runs the wavefolder unit. Each update steps the tone filters and sets the fold depth from the
 * modulated drive, which it publishes under display key 50. It then sets the output gain and mix;
 * processWet folds first and then applies the gain.
 */
#include "FoldEngine.h"

#include "core/Intake.h"

FoldEngine::FoldEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : DriveUnitBase (id, masterTree, md, SharedTable::hz20to1000, SharedTable::hz500to21000, true)
{
    watch (folder);
    loadUnitStateFromVt (unitVt);
}

void FoldEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': drive.handleParamVals (name, value); break;
        case 'c': gain.handleParamVals (name, value); break;
        case 'd': mix.handleParamVals (name, value); break;
        case 'e': highPassBox = value; break;
        case 'f': lowPassBox = value; break;
        default: break;
    }
}

void FoldEngine::prepareDrive (const juce::dsp::ProcessSpec& stereo)
{
    folder.prepare (stereo);
}

void FoldEngine::resetDrive()
{
    folder.reset();
}

void FoldEngine::updateUnit (bool snap)
{
    stepTone (snap);
    const float v = evalKnob (drive, 0, 0.00001f, 1.0f).v;
    folder.setDepth (folder.depthOf (v), snap);
    publishDisp (50, v);
    updateOutputGain (gain, 1, snap);
    updateMix (mix, 2);
}

void FoldEngine::processWet (juce::dsp::AudioBlock<float> block)
{
    const juce::dsp::ProcessContextReplacing<float> ctx (block);
    folder.process (ctx);
    // The gain comes after the folder, so it scales the folded signal without changing how far it
    // folds.
    vo::applyGain (outputGain, ctx.getOutputBlock());
}
