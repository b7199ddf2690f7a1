#pragma once

#include "core/MyParam.h"
#include "effects/DelayRing.h"
#include "engine/VoDryWetMixer.h"
#include "engine/VoFxEngineBase.h"

#include <array>
#include <vector>

// Tape stop (type 44). While the Stop trigger is on, the unit crossfades from the dry signal
// to a delayed copy whose read head slows down linearly to standstill within the stop time
// T: the delay follows S x T / 2 with the stop curve S = (t / T)^2, so the read speed falls
// from 1 to 0 over T. A low-pass closes as the tape slows, and the tape fades to silence
// while S goes from 0.9 to 1. The unit then stays exactly silent while the trigger is held
// and crossfades back to the dry signal (over the mixer's 0.05 s) when it is released.
//
// Properties: "a" power, "b" sync, "c" Time (free 5 ms..4 s, or a tempo division limited
// to clamp(720 / BPM, 2, 5) s), "d" Stop trigger. Display keys: +0 the Stop modulation,
// +1 the Time modulation.
class TapeStpEngine : public VoFxEngineBase
{
public:
    TapeStpEngine (int unitId, juce::ValueTree& masterTree, MasterData& md);
    ~TapeStpEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void setDryBlk (juce::dsp::AudioBlock<float>& blk) override;
    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override;

    // Stop time in seconds for a Time value y (knob plus modulation) at a tempo.
    float stopTimeFor (float y, bool synced, float bpm) const noexcept;

    // The longest free stop time.
    static constexpr float maxFreeSeconds = 4.0f;
    // Steps of the speed smoother that the low-pass cutoff follows.
    static constexpr int speedSmoothSteps = 4000;
    // The low-pass coefficients are recomputed every this many samples.
    static constexpr int cutoffInterval = 32;

private:
    void processChunk (const juce::dsp::AudioBlock<float>& block);
    void startStop (float timeMod, float bpm);
    void fillCurve (int n) noexcept;
    void runTape (const juce::dsp::AudioBlock<float>& block) noexcept;

    vo::fx::DelayRing tape; // linear reads, as the framework's DelayLine
    std::array<juce::dsp::FirstOrderTPTFilter<float>, 2> lowpass;
    VoDryWetMixer<float> mixer { 0 }; // the tape adds no latency: no dry delay
    size_t chunkLen = 0;              // longest block the per-block storage takes

    bool triggerOn = false;
    bool stopping = false;
    float stopTime = 0.1f;
    float sampleRate = 44100.0f;

    // Low-pass control: follows the stop curve with a lag of speedSmoothSteps samples.
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, 2> speed;
    std::vector<float> curve; // the stop curve S of the current block
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> curveRamp { 0.0f }; // S = ramp^2

    vo::Relaxed<bool> power { true };
    vo::Relaxed<bool> sync { false };
    MyParam<float> stopParam { 0.0f };
    MyParam<float> timeParam { 0.5f };
};
