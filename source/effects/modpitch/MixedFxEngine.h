#pragma once

#include "effects/FxEngineFrame.h"
#include "engine/VoDryWetMixer.h"
#include "engine/VoFxEngineBase.h"

// Base of the units whose processor is blended with the unit's own input by a
// VoDryWetMixer (its dry store the shared scratch slot 5): the pulse and ring modulators
// and the pitch and frequency shifters. It runs the block frame; a unit adds its knobs,
// its processor and its resets.
//
// Per block: with the power on, `updateUnit` evaluates the knobs (in letter order) and
// returns the wet share; with it off the wet share is 0 and the mixer fades to dry while the
// processor keeps running. After a reset or a state load the block starts at its settings
// (`snapUnit`, the mixer's volumes jump); switching the power on again resets the unit and
// fades the wet signal in (units built with resetOnPowerOn false are not reset). Then the
// input is made finite and bounded, the dry signal pushed, `processWet` run on it in pieces
// no longer than the prepared block, the two mixed and the result sanitised.
class MixedFxEngine : public VoFxEngineBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& newSpec) final;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) final;
    void reset() final;
    void setDryBlk (juce::dsp::AudioBlock<float>& blk) final { mixer.setDryBlock (blk); }

protected:
    // mixingRule: a VoDryWetMixer rule; maxDryDelay: the longest latency the dry path matches.
    MixedFxEngine (int fxId, juce::ValueTree& masterTree, MasterData& md, int mixingRule, int maxDryDelay,
                   bool resetOnPowerOn);

    virtual void prepareUnit (const juce::dsp::ProcessSpec& stereo) = 0;
    virtual void resetUnit() = 0;
    // Power on: evaluates the knobs, sets the processor, returns the wet share (0..1).
    virtual float updateUnit() = 0;
    // Glides of the unit jump to their targets.
    virtual void snapUnit() {}
    // Before the first piece and after the last one, with the power on or off.
    virtual void beginBlock() {}
    virtual void processWet (const juce::dsp::AudioBlock<float>& piece) = 0;
    virtual void endBlock() {}

    // "a": the power switch; true when the name was "a".
    bool takePower (const juce::String& name, float value) noexcept;

    // The longest piece process hands to processWet (a block is cut into pieces of this
    // length and a shorter rest).
    size_t pieceLimit() const noexcept { return vo::fx::chunkLimit (spec, workBlk5); }

    // x^1.5 of a mix knob's value.
    static float wetShare (float mixValue) noexcept { return std::pow (mixValue, 1.5f); }

    VoDryWetMixer<float> mixer;

private:
    vo::Relaxed<bool> power { true };
    const bool resetOnPowerOn;
};
