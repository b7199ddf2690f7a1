#pragma once

#include "core/Intake.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

// The plug-in's master dry/wet mix: linear rule (dry 1 - m, wet m), both volumes ramped over
// 0.05 s, the dry signal delayed by the engine's latency in whole samples. The same output
// as the framework's DryWetMixer with that rule and a whole-sample latency, with a plain ring
// for the dry delay, and nothing to do while the mix rests at full wet.
//
// Per block: pushDrySamples (dry), then mixWetSamples (wet) of the same length. The dry ring
// is written in every block, so the delayed dry signal is right the moment the mix leaves 1.
class MasterMixer
{
public:
    static constexpr double rampSeconds = 0.05;

    explicit MasterMixer (int maxLatencySamples) : maxLatency (std::max (0, maxLatencySamples)) {}

    // Allocates the ring (a power of two that holds the latency and one block) and resets.
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        const int needed = maxLatency + (int) std::max (1u, spec.maximumBlockSize) + 1;
        ringSize = juce::nextPowerOfTwo (needed);
        ring.setSize (2, ringSize);
        dryVolume.reset (spec.sampleRate, rampSeconds);
        wetVolume.reset (spec.sampleRate, rampSeconds);
        reset();
    }

    void reset() noexcept
    {
        ring.clear();
        writePos = 0;
        dryVolume.setCurrentAndTargetValue (dryVolume.getTargetValue());
        wetVolume.setCurrentAndTargetValue (wetVolume.getTargetValue());
    }

    // Wet proportion, limited to 0..1 (NaN reads 0).
    void setWetMixProportion (float m) noexcept
    {
        mix = vo::clamp01 (m);
        dryVolume.setTargetValue (1.0f - mix);
        wetVolume.setTargetValue (mix);
    }

    // Whole samples of dry delay, limited to 0..maxLatency.
    void setWetLatency (int samples) noexcept { latency = std::clamp (samples, 0, maxLatency); }
    int getWetLatency() const noexcept { return latency; }

    bool isRamping() const noexcept { return dryVolume.isSmoothing() || wetVolume.isSmoothing(); }

    // The mix rests at full wet: the output is the wet signal unchanged.
    bool isFullyWet() const noexcept { return mix >= 1.0f && ! dryVolume.isSmoothing() && ! wetVolume.isSmoothing(); }

    void pushDrySamples (const juce::dsp::AudioBlock<const float>& dry) noexcept
    {
        const int n = (int) dry.getNumSamples();
        const auto numCh = std::min (dry.getNumChannels(), (size_t) 2);
        if (ringSize == 0 || n > ringSize)
            return;
        const int first = std::min (n, ringSize - writePos);
        for (size_t ch = 0; ch < numCh; ++ch)
        {
            auto* r = ring.getWritePointer ((int) ch);
            const auto* x = dry.getChannelPointer (ch);
            juce::FloatVectorOperations::copy (r + writePos, x, first);
            juce::FloatVectorOperations::copy (r, x + first, n - first);
        }
        writePos = (writePos + n) & (ringSize - 1);
    }

    void mixWetSamples (const juce::dsp::AudioBlock<float>& wet) noexcept
    {
        const int n = (int) wet.getNumSamples();
        const auto numCh = std::min (wet.getNumChannels(), (size_t) 2);
        if (isFullyWet() || ringSize == 0 || n > ringSize)
            return;

        // The dry samples of this block, `latency` samples back from those just pushed.
        const int mask = ringSize - 1;
        const int start = (writePos - n - latency) & mask;
        const bool moving = dryVolume.isSmoothing() || wetVolume.isSmoothing();
        float* w[2] {};
        const float* d[2] {};
        for (size_t ch = 0; ch < numCh; ++ch)
        {
            w[ch] = wet.getChannelPointer (ch);
            d[ch] = ring.getReadPointer ((int) ch);
        }

        if (! moving)
        {
            const float wv = wetVolume.getTargetValue(), dv = dryVolume.getTargetValue();
            for (size_t ch = 0; ch < numCh; ++ch)
                for (int i = 0; i < n; ++i)
                    w[ch][i] = w[ch][i] * wv + d[ch][(start + i) & mask] * dv;
            return;
        }

        for (int i = 0; i < n; ++i)
        {
            const float wv = wetVolume.getNextValue(), dv = dryVolume.getNextValue();
            for (size_t ch = 0; ch < numCh; ++ch)
                w[ch][i] = w[ch][i] * wv + d[ch][(start + i) & mask] * dv;
        }
    }

private:
    const int maxLatency;
    juce::AudioBuffer<float> ring;
    int ringSize = 0, writePos = 0, latency = 0;
    float mix = 1.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryVolume { 0.0f }, wetVolume { 1.0f };
};
