#pragma once

#include "WholeSampleDelay.h"
#include "core/Intake.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstdint>

// Dry/wet blend of a processing step (a lane's mix, a unit's Mix control).
//
// The owner pushes the dry block before it processes and mixes the wet block afterwards,
// within the same audio block. The mixing rules, the 0.05 s volume ramps and the Thiran
// dry delay that lines the dry signal up with a latent wet path behave like the
// framework's DryWetMixer (its Thiran delay at a whole-sample latency is that plain delay),
// with three differences:
//   - the mixer owns no dry storage: after every `prepare` the owner hands it a block of
//     shared scratch memory (`setDryBlock`); all units share one such block, which is
//     safe because each unit pushes and reads its dry samples inside its own process call;
//   - the dry ring is indexed modulo the length of that block;
//   - the ramp length is a member (`setRampLength`).
template <typename SampleType>
class VoDryWetMixer
{
public:
    enum MixingRule
    {
        linear = 0,          // dry 1 - m, wet m
        balanced,            // both 1 at m = 0.5
        sin3dB,
        sin4p5dB,
        sin6dB,
        squareRoot3dB,
        squareRoot4p5dB
    };

    static constexpr int defaultMaxWetLatency = 512;

    VoDryWetMixer() : VoDryWetMixer (defaultMaxWetLatency) {}

    // maxWetLatencySamples: the longest dry delay (0 disables the dry delay altogether).
    explicit VoDryWetMixer (int maxWetLatencySamples)
        : dryDelayLine (juce::jmax (0, maxWetLatencySamples) + 1),
          dryDelay (maxWetLatencySamples),
          maxWetLatency (juce::jmax (0, maxWetLatencySamples))
    {
        dryDelayLine.setDelay (0);
        update();
        reset();
    }

    // Any value outside 0..6 selects the fallback rule (both gains min(0.5, share)).
    void setMixingRule (int rule) noexcept
    {
        mixingRule = rule;
        update();
    }

    // Wet proportion, clamped to 0..1 (NaN reads 0).
    void setWetMixProportion (SampleType m) noexcept
    {
        mix = (SampleType) vo::clamp01 ((float) m);
        update();
    }

    // Dry delay in samples, clamped to 0..maxWetLatency (NaN reads 0). A whole number of
    // samples (every latency the units report) runs as block copies through a ring; a
    // fraction through the Thiran delay line, which takes over with its own history.
    void setWetLatency (SampleType samples) noexcept
    {
        if (maxWetLatency == 0)
            return;
        const float d = vo::clampFinite ((float) samples, 0.0f, (float) maxWetLatency, 0.0f);
        wholeDelay = d == std::floor (d);
        dryDelay.setDelay ((int) d);
        dryDelayLine.setDelay ((SampleType) d);
    }

    // Ramp length of both volumes in seconds; takes effect at the next `reset`/`prepare`.
    void setRampLength (double seconds) noexcept { rampLengthSec = seconds > 0.0 ? seconds : 0.0; }

    // The owner assigns its dry storage after every `prepare`. The ring's size is the
    // block's length, its channel count the block's.
    void setDryBlock (juce::dsp::AudioBlock<SampleType> block) noexcept
    {
        dryBlk = block;
        ringReadPos = 0;
        ringNumReadable = 0;
    }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
        delayChannels = juce::jmin ((size_t) 2, (size_t) juce::jmax (1u, spec.numChannels));
        dryDelayLine.prepare ({ sampleRate, spec.maximumBlockSize, (juce::uint32) delayChannels });
        if (maxWetLatency > 0)
            dryDelay.prepare ((int) delayChannels, (int) juce::jmax (1u, spec.maximumBlockSize));
        update();
        reset();
    }

    void reset() noexcept
    {
        const int steps = rampSteps();
        dryVolume.reset (steps);
        wetVolume.reset (steps);
        dryDelay.reset();
        dryDelayLine.reset();
        ringReadPos = 0;
        ringNumReadable = 0;
    }

    void pushDrySamples (juce::dsp::AudioBlock<const SampleType> dry) noexcept
    {
        const auto ringSize = (uint64_t) dryBlk.getNumSamples();
        if (ringSize == 0) // no storage assigned yet
            return;

        const auto count = juce::jmin ((uint64_t) dry.getNumSamples(), ringSize - ringNumReadable);
        const auto numCh = juce::jmin (dry.getNumChannels(), ringChannels());
        const auto writePos = (ringReadPos + ringNumReadable) % ringSize;
        const auto first = juce::jmin (count, ringSize - writePos);

        writeRange (dry, 0, writePos, first, numCh);
        writeRange (dry, first, 0, count - first, numCh);
        ringNumReadable += count;
    }

    void mixWetSamples (juce::dsp::AudioBlock<SampleType> wet) noexcept
    {
        const auto n = wet.getNumSamples();
        const auto ringSize = (uint64_t) dryBlk.getNumSamples();

        // Settled at full wet: the wet block stays as it is and the dry samples are only taken.
        if (! isRamping() && wetVolume.getTargetValue() == SampleType (1) && dryVolume.getTargetValue() == SampleType (0))
        {
            const auto taken = juce::jmin ((uint64_t) n, ringNumReadable);
            if (ringSize > 0)
                ringReadPos = (ringReadPos + taken) % ringSize;
            ringNumReadable -= taken;
            return;
        }

        applyRamp (wetVolume, wet, 0, n, wet.getNumChannels());

        if (ringSize == 0)
            return;

        const auto count = juce::jmin ((uint64_t) n, ringNumReadable);
        const auto numCh = juce::jmin (wet.getNumChannels(), ringChannels());
        const auto first = juce::jmin (count, ringSize - ringReadPos);

        addRange (wet, 0, ringReadPos, first, numCh);
        addRange (wet, first, 0, count - first, numCh);
        ringReadPos = (ringReadPos + count) % ringSize;
        ringNumReadable -= count;
    }

    // Recomputes the volume targets from the mix and the rule; the ramps move towards them.
    void update() noexcept
    {
        const auto t = targetsFor (mixingRule, mix);
        dryVolume.setTargetValue (t.dry);
        wetVolume.setTargetValue (t.wet);
    }

    struct Gains
    {
        SampleType dry, wet;
    };

    // Dry and wet gains of a rule at wet proportion m (0..1).
    static Gains targetsFor (int rule, SampleType m) noexcept
    {
        constexpr double halfPi = 1.5707963267948966;
        const SampleType one = 1, half = (SampleType) 0.5;
        const double md = (double) m;

        switch (rule)
        {
            case linear:          return { one - m, m };
            case balanced:        return { 2 * juce::jmin (half, one - m), 2 * juce::jmin (half, m) };
            case sin3dB:          return { (SampleType) std::sin (halfPi * (1.0 - md)), (SampleType) std::sin (halfPi * md) };
            case sin4p5dB:        return { (SampleType) std::pow (std::sin (halfPi * (1.0 - md)), 1.5),
                                           (SampleType) std::pow (std::sin (halfPi * md), 1.5) };
            case sin6dB:          return { (SampleType) std::pow (std::sin (halfPi * (1.0 - md)), 2.0),
                                           (SampleType) std::pow (std::sin (halfPi * md), 2.0) };
            case squareRoot3dB:   return { std::sqrt (one - m), std::sqrt (m) };
            case squareRoot4p5dB: return { (SampleType) std::pow (std::sqrt (1.0 - md), 1.5),
                                           (SampleType) std::pow (std::sqrt (md), 1.5) };
            default:              return { juce::jmin (half, one - m), juce::jmin (half, m) };
        }
    }

    SampleType getMix() const noexcept { return mix; }
    int getMixingRule() const noexcept { return mixingRule; }
    int getMaxWetLatency() const noexcept { return maxWetLatency; }
    SampleType getWetLatency() const noexcept { return maxWetLatency == 0 ? SampleType (0) : dryDelayLine.getDelay(); }
    Gains getCurrentGains() const noexcept { return { dryVolume.getCurrentValue(), wetVolume.getCurrentValue() }; }
    Gains getTargetGains() const noexcept { return { dryVolume.getTargetValue(), wetVolume.getTargetValue() }; }
    bool isRamping() const noexcept { return dryVolume.isSmoothing() || wetVolume.isSmoothing(); }
    // Both volumes move on by n samples, as mixing n samples would move them (the dry store
    // and delay are left alone: a unit skips only silence).
    void skipRamps (int n) noexcept
    {
        for (auto* r : { &dryVolume, &wetVolume })
            for (int i = 0; i < n && r->isSmoothing(); ++i)
                r->getNextValue();
    }
    int rampSteps() const noexcept { return vo::rampSteps (rampLengthSec, sampleRate); }

private:
    using Ramp = juce::SmoothedValue<SampleType, juce::ValueSmoothingTypes::Linear>;

    // Channels of the dry ring: those of the dry storage, and no more than the dry delay has.
    size_t ringChannels() const noexcept
    {
        return maxWetLatency == 0 ? dryBlk.getNumChannels() : juce::jmin (dryBlk.getNumChannels(), delayChannels);
    }

    void writeRange (const juce::dsp::AudioBlock<const SampleType>& src, uint64_t srcOffset, uint64_t ringPos,
                     uint64_t len, size_t numCh) noexcept
    {
        if (len == 0)
            return;

        const SampleType* in[2] {};
        SampleType* out[2] {};
        for (size_t ch = 0; ch < numCh && ch < 2; ++ch)
        {
            in[ch] = src.getChannelPointer (ch) + srcOffset;
            out[ch] = dryBlk.getChannelPointer (ch) + ringPos;
            if (maxWetLatency == 0)
                juce::FloatVectorOperations::copy (out[ch], in[ch], (int) len);
        }
        if (maxWetLatency > 0 && wholeDelay)
            dryDelay.process (in, out, (int) juce::jmin (numCh, (size_t) 2), (int) len);
        else if (maxWetLatency > 0)
            for (size_t ch = 0; ch < numCh && ch < 2; ++ch)
                for (uint64_t i = 0; i < len; ++i)
                {
                    dryDelayLine.pushSample ((int) ch, in[ch][i]);
                    out[ch][i] = dryDelayLine.popSample ((int) ch);
                }
    }

    void addRange (juce::dsp::AudioBlock<SampleType>& wet, uint64_t wetOffset, uint64_t ringPos, uint64_t len,
                   size_t numCh) noexcept
    {
        if (len == 0)
            return;

        auto dry = dryBlk.getSubBlock ((size_t) ringPos, (size_t) len);
        applyRamp (dryVolume, dry, 0, len, numCh);

        for (size_t ch = 0; ch < numCh; ++ch)
            juce::FloatVectorOperations::add (wet.getChannelPointer (ch) + wetOffset, dry.getChannelPointer (ch), (int) len);
    }

    // Multiplies the first numCh channels by the ramp: per sample while it moves, else by its target.
    static void applyRamp (Ramp& ramp, juce::dsp::AudioBlock<SampleType>& block, uint64_t offset, uint64_t len,
                           size_t numCh) noexcept
    {
        if (! ramp.isSmoothing())
        {
            const auto g = ramp.getTargetValue();
            for (size_t ch = 0; ch < numCh; ++ch)
                juce::FloatVectorOperations::multiply (block.getChannelPointer (ch) + offset, g, (int) len);
            return;
        }

        for (uint64_t i = 0; i < len; ++i)
        {
            const auto g = ramp.getNextValue();
            for (size_t ch = 0; ch < numCh; ++ch)
                block.getChannelPointer (ch)[offset + i] *= g;
        }
    }

    Ramp dryVolume { SampleType (0) };
    Ramp wetVolume { SampleType (1) };
    juce::dsp::DelayLine<SampleType, juce::dsp::DelayLineInterpolationTypes::Thiran> dryDelayLine;
    WholeSampleDelay dryDelay; // sized in prepare when maxWetLatency > 0
    bool wholeDelay = true;
    juce::dsp::AudioBlock<SampleType> dryBlk;
    SampleType mix = 1;
    int mixingRule = linear;
    double sampleRate = 44100.0;
    double rampLengthSec = 0.05;
    uint64_t ringReadPos = 0;
    uint64_t ringNumReadable = 0;
    int maxWetLatency = defaultMaxWetLatency;
    size_t delayChannels = 1; // channels the dry delay line was prepared for
};
