/*
 * Runs the shared block frame of the dry/wet units. It evaluates power and the wet share, snaps
 * glides after a reset or state load, then pushes dry input, runs processWet and mixes per piece.
 */
#include "MixedFxEngine.h"

#include "effects/FxCommon.h"

MixedFxEngine::MixedFxEngine (int id, juce::ValueTree& masterTree, MasterData& md, int mixingRule, int maxDryDelay,
                              bool resetsOnPowerOn)
    : VoFxEngineBase (id, masterTree, md),
      mixer (maxDryDelay),
      resetOnPowerOn (resetsOnPowerOn)
{
    mixer.setMixingRule (mixingRule);
}

bool MixedFxEngine::takePower (const juce::String& name, float value) noexcept
{
    if (name != "a")
        return false;
    power = isOn (value);
    return true;
}

void MixedFxEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    const auto stereo = vo::fx::stereoSpec (spec);
    mixer.prepare (stereo);
    // The dry store is set after mixer.prepare, using the shared scratch slot.
    mixer.setDryBlock (workBlk5);
    prepareUnit (stereo);
    // reset sets needsUpdate, so the first processed block snaps to its settings.
    reset();
}

void MixedFxEngine::reset()
{
    resetUnit();
    mixer.reset();
    needsUpdate = true;
}

void MixedFxEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const bool on = power.load();
    // This is read before checkPower, whose result decides the wet share below.
    const bool poweringOn = resetOnPowerOn && on && getWasOff();
    const bool active = resetOnPowerOn ? checkPower (on) : on;
    mixer.setWetMixProportion (active ? updateUnit() : 0.0f);

    // A unit powering on skips the snap so its mixer keeps the fade-in from 0.
    if (takeNeedsUpdate() && ! poweringOn)
    {
        snapUnit();
        mixer.reset();
    }
    beginBlock();

    // What enters is finite and bounded: a NaN must not reach the dry delay or a filter state.
    const auto& block = context.getOutputBlock();
    vo::fx::limitInput (block, 2);

    vo::fx::forEachPiece (block, 2, pieceLimit(), [this] (juce::dsp::AudioBlock<float> piece) {
        // The dry copy is taken before processWet overwrites the piece in place.
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (piece));
        processWet (piece);
        mixer.mixWetSamples (piece);
    });
    sanitise (block);
    endBlock();
}
