#pragma once

#include "core/MyParam.h"
#include "engine/VoDryWetMixer.h"
#include "effects/FxUnitFrame.h"

// Effect type 50, bass mono: a Linkwitz-Riley (4th order) crossover at 50..500 Hz splits each
// channel; the low band gets its own gain (+-12 dB) and is summed to mono, then both bands
// are added again. With the low gain at 0 dB a mono input keeps a flat magnitude.
//
// Properties: "a" power; knobs "b" crossover 50 x 10^v Hz (v limited to 0.00001..0.999999;
// the frequency glides one step per block over floor (0.0004 fs) blocks) and "c" low-band
// gain 24v - 12 dB (-12 dB below 0, +12 dB above 1; the gain ramps over 0.04 s and starts
// from 0, so a new unit's low band fades in). Modulation offsets under display keys 0 and
// 1. Linear dry/wet mixer: wet 1 while on, 0 while off; switching on again resets nothing.
class BassMonoEngine : public FxUnitFrame
{
public:
    BassMonoEngine (int unitId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override { return 0.25; }

    float getCrossoverHz() const noexcept { return crossoverHz; }

    static constexpr double gainRampSeconds = 0.04;
    static constexpr double freqGlideFactor = 0.0004;

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;
    void setCrossover (float normalised);

    juce::dsp::LinkwitzRileyFilter<float> lowPass, highPass;
    juce::dsp::Gain<float> lowGain;
    juce::AudioBuffer<float> scratch; // 0, 1: low band; 2, 3: high band
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> freq { 0.5f };
    float crossoverHz = 158.0f;
    double rate = 44100.0;

    MyParam<float> freqParam { 0.5f }, gainParam { 0.5f };
};
