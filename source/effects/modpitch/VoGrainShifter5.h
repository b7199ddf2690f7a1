#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// Granular pitch shifter: two read heads half a cycle apart sweep through a short delay,
// each faded by a |sin| window. The pitch target is the pitch ratio minus one
// (2^(semitones/12) - 1); the grain target 0..1 maps to 5..150 ms. Both glide linearly over
// 250 steps, one step per four samples.
class VoGrainShifter5 : public juce::dsp::ProcessorBase
{
public:
    VoGrainShifter5();
    ~VoGrainShifter5() override = default;

    // Sizes the per-channel memory for the rate and channel count, then resets. Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Every channel in place, one grain phase shared by the channels.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears the memory and the grain phase; the glides jump to their targets.
    void reset() override;

    // One sample of one channel. The grain phase and the glides advance on channel-0 calls
    // only: per sample frame call channel 0 first. Channels beyond the prepared count pass.
    float processSample (float x, int channel) noexcept;

    // Pitch ratio minus one, limited to -24.5..+24.5 semitones.
    void setPitchTarget (float ratioMinusOne) noexcept;
    // Normalised grain length 0..1 (5..150 ms).
    void setGrainTarget (float normalised) noexcept;

    float getGrainSeconds() const noexcept { return grainSeconds; }
    float getPhase() const noexcept { return phase; }

private:
    float sampleRate = 44100.0f;
    float invSampleRate = 1.0f / 44100.0f;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line { 8000 };
    float maxDelay = 7999.0f;
    int numChannels = 2;
    float phase = 0.0f;
    float increment = 0.0f;
    int counter = 0;
    juce::SmoothedValue<float> grainRamp { 0.5f };
    juce::SmoothedValue<float> pitchRamp { 0.0f };
    float grainSeconds = 0.0775f;
    juce::dsp::LookupTableTransform<float> window;
};
