#pragma once

#include "engine/VoDryWetMixer.h"
#include "engine/VoFxEngineBase.h"

// The block frame of the dynamics units and the envelope trigger: a wet path between the
// unit mixer's dry push and its mix, run in pieces that fit the shared dry store.
//
// Per block: input limited; while powered the engine reads its controls (`updateControls`),
// while off the mixer fades to dry and nothing else is read; then the wet path runs in both
// cases, the output is sanitised and `afterBlock` publishes display values (also while off).
//
// After every reset the next block reads the controls first and then starts every glide
// and ramp at them (`settling` is true during that block's `updateControls`, and
// `settleUnit` runs after it), so a reset always leads to the same output for the same
// settings and input.
class DynEngineBase : public VoFxEngineBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& newSpec) final;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) final;
    void reset() final;
    void setDryBlk (juce::dsp::AudioBlock<float>& blk) override { mixer.setDryBlock (blk); }

    bool isPowered() const noexcept { return power.load(); }

protected:
    // mixRule: a VoDryWetMixer rule; maxDryDelay: the longest dry delay the unit sets (0:
    // none); resetOnPowerOn: the first powered block after an off block resets the unit.
    DynEngineBase (int fxId, juce::ValueTree& masterTree, MasterData& md, int mixRule, int maxDryDelay,
                   bool resetOnPowerOn);

    // Sizes the unit's processors for the stereo spec (rate and block size as prepared).
    virtual void prepareUnit (const juce::dsp::ProcessSpec& stereo) = 0;
    // Clears the unit's processing state.
    virtual void resetUnit() = 0;
    // Reads the controls of a powered block (knobs in letter order through evalKnob).
    virtual void updateControls() = 0;
    // Starts the unit's own ramps at their targets (the block after a reset).
    virtual void settleUnit() {}
    // The wet path of one piece, in place.
    virtual void processWet (juce::dsp::AudioBlock<float> piece) noexcept = 0;
    // After the block's audio, numSamples long.
    virtual void afterBlock (int /*numSamples*/) {}

    bool settling() const noexcept { return settle; }

    vo::Relaxed<bool> power { true };
    VoDryWetMixer<float> mixer;

private:
    const bool resetOnPowerOn;
    bool settle = true;
};
