#pragma once

#include "VoAHDR.h"
#include "VoModEngineBase.h"
#include "VoMorphSvf.h"
#include "core/SourceRecords.h"

#include <vector>

// The envelope follower (type 14, ids 14100..14103). It measures the level of the main
// input (the mono sum of the block the modulation engine runs with) or of the side-chain
// (MasterData's block slot 0), optionally band-limited by a low-, band- or high-pass filter,
// with an RMS detector of a 1000-sample time constant and an input gain of -24..+24 dB, and
// turns it into a unipolar modulation value in one of two modes:
// - follower: a one-pole follower with separate rise (0.1 ms..0.5 s) and fall (5 ms..1 s)
//   times; its output is the gained level, which may exceed 1 with a high gain;
// - dynamic: every block whose peak level reaches the threshold fires an attack-hold-release
//   envelope (attack 0.1 ms..1 s and release 10 ms..1 s from the Rise knob, hold 0..1 s
//   from the Fall knob) that rises to 1, holds and falls linearly to 0.
//
// Tree properties: "a" power, "b" side-chain, "g" dynamic mode, "i" filter type (0 none,
// 1 low-pass, 2 band-pass, 3 high-pass), modulatable "c" input gain, "d" filter frequency,
// "e" Rise, "f" Fall, "h" threshold (knobs k = 0..4 in that order).
// Display key id x 100 + 50: the envelope (dynamic) or follower value in 0..0.9999999.
class VoEnvfEngine : public VoModEngineBase
{
public:
    static constexpr int typeCode = 14;

    static constexpr float targetRatio = 0.89024365f; // the envelope's overshoot ratio
    static constexpr float ln0367 = -1.0023935f;      // ln 0.367: one follower time constant
    static constexpr float bandPassMakeup = 2.2f;
    static constexpr float stereoSumGain = 0.707f;
    static constexpr int rmsTimeConstantSamples = 1000;
    // Input samples are limited to this magnitude, so squaring them can never overflow.
    static constexpr float inputLimit = 1.0e4f;

    VoEnvfEngine (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);
    ~VoEnvfEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void updateDispSig() override;
    void setParamVal (const juce::String& name, float value) override;

    // One-pole factor of a follower time of `seconds` at `sampleRate`: 0.367^(1 / (seconds x
    // sampleRate)) through the [4/4] Pade approximant of exp, or 0.367 when the time spans one
    // sample or less.
    static float followerCoef (float seconds, float sampleRate) noexcept;

    // Input gain of a 0..1 control: 48 x v - 24 dB as a linear factor.
    static float inputGainOf (float v) noexcept;

    const EnvfData& getRecord() const noexcept { return record; }
    float getRiseCoef() const noexcept { return riseCoef; }
    float getFallCoef() const noexcept { return fallCoef; }
    float getFollowerState() const noexcept { return followerState; }
    float getRmsState() const noexcept { return rmsState; }
    float getThreshold() const noexcept { return threshold; }
    const VoAHDR2& getEnvelope() const noexcept { return envelope; }
    const VoMorphSvf& getFilter() const noexcept { return filter; }

private:
    // The mono signal of the block into the input block: the side-chain slot, or the
    // context's channel 0 (plus channel 1, both x 0.707, for a stereo context).
    void takeInput (const juce::dsp::ProcessContextReplacing<float>& context, int n) noexcept;
    // Reads the knobs (publishing their modulation offsets) and sets the filter for the next
    // block and the follower and envelope settings for this one.
    void readKnobs() noexcept;
    void measureRms (int n) noexcept;
    void follow (float* out, int n) noexcept;
    void fireEnvelope (float* out, int n) noexcept;

    float rmsCoef = 0.0f;
    float rmsState = 0.0f;
    VoMorphSvf filter;
    float mixLP = 1.0f, mixBP = 0.0f, mixHP = 0.0f;
    float followerRate = 44100.0f;
    float riseCoef = 0.97752637f, fallCoef = 0.99995452f;
    float followerState = 0.0f;
    float gain = 1.0f;
    float threshold = 0.8f;
    VoAHDR2 envelope;
    bool dynamic = false;
    float filterMakeup = 1.0f;
    // This block's control values (after modulation).
    float vRise = 0.0f, vFall = 0.0f;
    std::vector<float> inputBlock;
    juce::dsp::AudioBlock<float> scBlock;
    EnvfData record;
};
