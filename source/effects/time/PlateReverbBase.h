#pragma once

#include "PlateNetwork.h"
#include "VoDucker.h"
#include "core/MyParam.h"
#include "engine/VoDryWetMixer.h"
#include "engine/VoFxEngineBase.h"

#include <juce_dsp/juce_dsp.h>

// What the three plate reverb units share: the wet path high-pass -> low-pass -> diffuser
// -> tank -> output gain, a ducker listening to the unit's input, and the unit's dry/wet
// mixer on the square-root 3 dB rule with the mix shaped as x^2.1.
//
// Every block with the power on maps the shared controls in the order pre-delay (display
// key 0), damping (1), decay (2), high-pass (3), low-pass (4), mix (5), output gain, then
// lets the unit map its own controls. With the power off the unit keeps running and only
// its wet share is faded out by the mixer, so switching it on again brings back the tail
// that kept evolving underneath (the unit is not reset).
//
// Controls from trees are clamped on intake; the input is limited (NaN reads 0,
// infinities +-1e6) before anything sees it, and the output is sanitised.
class PlateReverbBase : public VoFxEngineBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    // Two channels, in place (a block of one channel passes through). Blocks longer than
    // the prepared maximum are run in pieces.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears every filter, line, envelope and ramp; the glides start the next block at
    // that block's targets. After a reset the same input and settings always give the
    // same output.
    void reset() override;
    void setDryBlk (juce::dsp::AudioBlock<float>& blk) override { mixer.setDryBlock (blk); }
    void setParamVal (const juce::String& name, float value) override;
    // Pre-delay, transit and the time the slowest mode of the tank needs to fall from the
    // level that a sustained full-scale input builds up to -120 dBFS, for the current
    // decay (and the highest decay its modulation can reach). With the power off, only
    // the mixer's fade.
    double getTailSeconds() override;

    //==============================================================================
    // Mappings of the shared controls (x normalised; out-of-range and NaN are limited).
    static float decayFromControl (float x) noexcept;       // 0.11 + 0.8895 x^0.4
    static float outputGainFromControl (float j) noexcept;  // 24 j - 12 dB, j limited to 0..1

    // Samples over which the slowest bands of the tank lose c^2 (c the decay per pass):
    // the longer branch is 10966 samples, the group delay of its all-passes lengthens it
    // for some frequencies (the slowest bands measure about 12200); 25 % above the branch
    // keeps a margin.
    static constexpr double slowestHalfLoopSamples = 1.25 * (929.0 + 4217.0 + 2657.0 + 3163.0);

    float getHighPassCutoff() const noexcept { return highPass.getCutoffFrequency(); }
    float getLowPassCutoff() const noexcept { return lowPass.getCutoffFrequency(); }
    float getLowPassLimit() const noexcept { return lowPassLimit; }
    float getOutputGainTarget() const noexcept { return outputGain.getGainLinear(); }
    const DattoroDiffuser& getDiffuser() const noexcept { return diffuser; }
    const DattoroTank& getTank() const noexcept { return tank; }
    const VoDryWetMixer<float>& getMixer() const noexcept { return mixer; }
    bool isDucking() const noexcept { return duckingActive; }

protected:
    // How a unit turns its mix control into the mixer's wet share.
    enum class MixCurve
    {
        table,  // x limited to [1e-6, 0.9999999], the shared x^2.1 table, limited to 0..1
        direct  // x^2.1 computed, limited to [1e-7, 0.9999999] (1e-7 below 1e-6, 0.99999976 above 0.9999999)
    };

    // The letters of the three plain controls, which the units place differently.
    struct Letters
    {
        juce::juce_wchar duckSensitivity, duckRelease, outputGain;
    };

    // Derived constructors end with loadUnitStateFromVt (unitVt).
    PlateReverbBase (int fxId, juce::ValueTree& masterTree, MasterData& md, Letters letters, MixCurve mixCurve);

    // Hooks of the units.
    virtual void prepareExtra (const juce::dsp::ProcessSpec&) {}
    virtual void resetExtra() {}
    // Once per block with the power on, after the shared controls.
    virtual void updateExtra() {}
    // Once per block whatever the power.
    virtual void beginBlockExtra() {}
    // A letter the shared controls do not use; returns true when the unit took it.
    virtual bool setExtraParam (juce::juce_wchar /*letter*/, const juce::String& /*name*/, float /*value*/) { return false; }
    virtual void processBeforeReverb (juce::dsp::AudioBlock<float>) {}
    virtual void processAfterDiffuser (juce::dsp::AudioBlock<float>) {}
    virtual void processAfterReverb (juce::dsp::AudioBlock<float>) {}
    // At rest: moves the unit's own LFOs on by a piece of numSamples.
    virtual void skipExtra (int /*numSamples*/) noexcept {}
    // A glide of the unit's own still under way.
    virtual bool extraGliding() const noexcept { return false; }
    // Further seconds that the unit's own processing adds to the tail.
    virtual double extraTailSeconds() const { return 0.0; }

    // A modulatable control this block: its value, its modulation offset (published under
    // display key `key`) and their sum.
    struct Modulated
    {
        float value, offset;
        float sum() const noexcept { return value + offset; }
    };
    Modulated readParam (const MyParam<float>& p, int key) noexcept;

    static float clampControl (float x) noexcept { return vo::clampFinite (x, 0.00001f, 0.999999f, 0.00001f); }

    //==============================================================================
    bool duckingActive = false;
    VoDucker_Engine ducker;
    PlateOnePole<2> highPass, lowPass;
    DattoroDiffuser diffuser;
    DattoroTank tank;
    juce::dsp::Gain<float> outputGain;
    // The wet path has no latency: no dry delay.
    VoDryWetMixer<float> mixer { 0 };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> highPassSmoother { 0.1f }, lowPassSmoother { 0.99f };
    float lowPassLimit = 20000.0f;

    vo::Relaxed<bool> power { true };
    vo::Relaxed<float> duckSensitivity { 0.0f }, duckRelease { 0.5f }, outputGainControl { 0.5f };
    MyParam<float> preDelay { 0.0f }, damping { 0.5f }, highPassControl { 0.0f }, lowPassControl { 1.0f },
        mixControl { 0.3f }, decay { 0.35f };

    // At rest the tank's LFOs (and the unit's own) move on as processing would move them.
    void advanceWhileResting (int numSamples) noexcept override;
    bool keepsRunningInSilence() const noexcept override;

private:
    // Clears every filter, line, envelope and ramp; every glide jumps to its target.
    void restartState() noexcept;
    void updateSharedControls() noexcept;
    void processPiece (juce::dsp::AudioBlock<float> piece, bool duck) noexcept;
    float cutoffFromTable (int table, float s) const noexcept;
    float wetShare (float x) const noexcept;

    const Letters letters;
    const MixCurve mixCurve;
    bool settleOnNextBlock = false;
    // What the tail estimate needs of the setup, readable from any thread.
    vo::Relaxed<float> tailRate { 44100.0f };
    vo::Relaxed<int> tailBlock { 512 };
};
