/*
 * Runs the block frame that the dynamics units share. Prepare sizes the mixer and the unit, then
 * ends in a reset that arms a settle. Process limits the input and reads the controls while
 * powered; while off it sets the wet share to 0. It settles once after a reset, then runs dry
 * push, wet path and mix for each piece.
 */
#include "DynEngineBase.h"

#include "effects/FxCommon.h"

#include <algorithm>

DynEngineBase::DynEngineBase (int id, juce::ValueTree& masterTree, MasterData& md, int mixRule, int maxDryDelay,
                              bool resetsOnPowerOn)
    : VoFxEngineBase (id, masterTree, md),
      mixer (maxDryDelay),
      resetOnPowerOn (resetsOnPowerOn)
{
    mixer.setMixingRule (mixRule);
}

void DynEngineBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    const auto stereo = vo::fx::stereoSpec (newSpec);
    mixer.prepare (stereo);
    // The dry store is the same workBlk5 that process sizes its pieces by, so no piece outgrows
    // it.
    mixer.setDryBlock (workBlk5);
    prepareUnit (stereo);
    reset();
}

void DynEngineBase::reset()
{
    resetUnit();
    mixer.reset();
    settle = true;
    needsUpdate = true;
}

void DynEngineBase::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    const auto n = (int) block.getNumSamples();
    const auto channels = std::min<size_t> (2, block.getNumChannels());
    for (size_t ch = 0; ch < channels; ++ch)
        vo::fx::limitInput (block.getChannelPointer (ch), n);
    // An empty block returns before power is read, so the power tracking is left as it was.
    if (n == 0 || channels == 0)
        return;

    const bool on = power.load();
    if (resetOnPowerOn)
        checkPower (on);
    else
        wasOff = ! on;

    if (on)
    {
        updateControls();
        takeNeedsUpdate();
    }
    else
    {
        mixer.setWetMixProportion (0.0f);
    }
    // This runs after updateControls, so settleUnit starts each ramp at this block's new targets.
    if (settle)
    {
        settleUnit();
        mixer.reset();
        settle = false;
    }

    vo::fx::forEachPiece (block, 2, vo::fx::chunkLimit (spec, workBlk5), [this] (juce::dsp::AudioBlock<float> piece) {
        mixer.pushDrySamples (piece);
        processWet (piece);
        mixer.mixWetSamples (piece);
    });
    sanitise (block.getSubsetChannelBlock (0, channels));
    afterBlock (n);
}
