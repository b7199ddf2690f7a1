#pragma once

#include "ReverbDelays.h"
#include "engine/VoLookupTable.h"
#include "modulation/VoSimdPhasor.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

// Input stage of the plate reverb: mono sum, pre-delay (0 to 0.5 s on a 20^x curve),
// 12 kHz low-pass and four all-pass diffusers of 139, 107, 379 and 277 samples.
// Delay lengths are sample counts, the same at every rate.
class DattoroDiffuser : public juce::dsp::ProcessorBase
{
public:
    DattoroDiffuser();
    ~DattoroDiffuser() override = default;

    // Rebuilds and clears every line for the rate. Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // One or two channels, in place. Two channels are summed (x 0.707) into channel 0,
    // processed and copied back to channel 1; one channel is processed as it is.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears the low-pass and the all-passes and settles the pre-delay glide; the pre-delay
    // line keeps its contents.
    void reset() override;

    // reset() and an empty pre-delay line as well: nothing of earlier input is left.
    void restart() noexcept;

    // The mono path alone, in place: pre-delay, low-pass and all-passes on n samples that
    // are already limited and summed.
    void processMono (float* x, int n) noexcept
    {
        processMonoFrom (x, n, [x] (int i) { return x[i]; });
    }

    // The mono path on n samples whose inputs come from source (i), i = 0..n-1 (already
    // limited and summed), out to x. source (i) is called once per sample, in order, and
    // before x[i] is written, so it may read x[i]: an input stage fused this way runs in the
    // shadow of the low-pass's recursion.
    template <typename Source>
    void processMonoFrom (float* x, int n, Source&& source) noexcept
    {
        for (int start = 0; start < n; start += kPlateRun)
        {
            const int m = std::min (kPlateRun, n - start);
            float* y = x + start;
            delayAndFilterRun (y, m, [&source, start] (int i) { return source (start + i); });
            allPass1.processRun (y, m);
            allPass2.processRun (y, m);
            allPass3.processRun (y, m);
            allPass4.processRun (y, m);
        }
        lowPass.snapToZero();
    }

    // x in 0..1: pre-delay of 0.5 x (20^x - 1) / 19 s, reached over 30 ms.
    void setPreDelay (float x) noexcept;

    float getPreDelayTargetSamples() const noexcept { return preDelaySmoother.getTargetValue(); }
    int getAllpassLength (int index) const noexcept; // 1..4 in processing order
    float getLowPassCutoff() const noexcept { return lowPass.getCutoffFrequency(); }

private:
    // Pre-delay and low-pass of one run of m <= kPlateRun samples, sample by sample.
    template <typename Source>
    void delayAndFilterRun (float* x, int m, Source&& source) noexcept
    {
        const auto g = lowPass.coefficient();
        auto s = lowPass.states()[0];
        if (! preDelaySmoother.isSmoothing())
        {
            // A fixed delay: each sample goes in, then its delayed value comes out.
            const auto d = std::min (preDelaySmoother.getTargetValue(), maxPreDelaySamples);
            const int whole = (int) d; // d is not negative
            const float f = d - (float) whole;
            const int first = preDelayLine.head() - whole;
            for (int i = 0; i < m; ++i)
            {
                preDelayLine.write (source (i));
                const float a = preDelayLine.at (first + i);
                x[i] = PlateOnePole<1>::lowPassStep (g, s, a + f * (preDelayLine.at (first + i - 1) - a));
            }
        }
        else
        {
            for (int i = 0; i < m; ++i)
            {
                const float in = source (i);
                x[i] = PlateOnePole<1>::lowPassStep (g, s, pushAndDelay (in, std::min (preDelaySmoother.getNextValue(), maxPreDelaySamples)));
            }
        }
        lowPass.states()[0] = s;
    }

    // The pre-delay line as the framework's linear-interpolation delay line reads it after a
    // push: d = 0 is the sample just written.
    float pushAndDelay (float x, float d) noexcept
    {
        preDelayLine.write (x);
        const int whole = (int) d; // d is not negative
        const float f = d - (float) whole;
        const float a = preDelayLine.back (whole + 1);
        return a + f * (preDelayLine.back (whole + 2) - a);
    }

    APF_For_Reverb allPass4, allPass3, allPass2, allPass1;
    PlateOnePole<1> lowPass;
    PlateRing preDelayLine;
    float sampleRate = 44100.0f;
    float lastPreDelay = 0.01f;
    float preDelaySeconds = 0.0f;
    float maxPreDelaySamples = 3.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> preDelaySmoother { 0.0f };
};

// Stereo tank of the plate reverb: two cross-coupled branches of modulated all-pass,
// delay, damping low-pass, decay all-pass and modulated delay; output taps summed per
// channel. Exactly two channels, blocks of at most the prepared maximum size (longer
// blocks are run in pieces).
class DattoroTank : public juce::dsp::ProcessorBase
{
public:
    DattoroTank();
    ~DattoroTank() override = default;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears every line, the damping state and the feedback; phasors and glides keep going.
    void reset() override;
    // reset(), and the delay-modulation LFOs restart at phase 0 with every glide (decay,
    // damping, modulation rate and depth) at its target: the same settings then always
    // give the same output.
    void restart() noexcept;

    // x in 0..1: damping target (8^(1 - x) - 1) / 7, 1 at x = 0 (brightest), 0 at x = 1.
    void setDamp (float x) noexcept;
    // Decay per pass, limited to 0..0.9999; glides one step per block.
    void setDecay (float c) noexcept;
    // Delay-modulation rate in Hz (|rate|, at most 50 Hz); glides one step per block.
    void setModRate (float hz) noexcept;
    // Delay-modulation depth 0..1 (1 sweeps the second delays by 3 % of their length).
    void setModDepth (float depth) noexcept;

    float getDampingCutoff() const noexcept { return damping.getCutoffFrequency(); }
    float getDecayTarget() const noexcept { return decaySmoother.getTargetValue(); }
    float getDampTarget() const noexcept { return dampSmoother.getTargetValue(); }
    float getModRateTarget() const noexcept { return rateSmoother.getTargetValue(); }
    float getModDepthTarget() const noexcept { return depthSmoother.getTargetValue(); }
    // A glide still under way (decay, damping, modulation rate or depth).
    bool isGliding() const noexcept
    {
        return decaySmoother.isSmoothing() || dampSmoother.isSmoothing() || rateSmoother.isSmoothing()
            || depthSmoother.isSmoothing();
    }
    // Moves the modulation LFOs and the input all-passes' sweeps on by numSamples, in the
    // pieces process would run them in.
    void skipSilence (int numSamples) noexcept;
    int getInputAllpassLength (int channel) const noexcept;
    int getDecayAllpassLength (int channel) const noexcept;

    // Per delay (left first, right first, left second, right second): the length and the
    // three output taps (0: none).
    static constexpr std::array<std::array<int, 4>, 4> tapTable { {
        { 4451, 353, 3623, 1987 },
        { 4217, 263, 2971, 2111 },
        { 3719, 1063, 2671, 0 },
        { 3163, 127, 1997, 0 },
    } };

private:
    void processChunk (float* left, float* right, int n) noexcept;
    // The LFO phases of the next n samples into lfoBlock (phasesOnly: only moved on).
    void runLfoPhasors (int n, bool phasesOnly) noexcept;
    // lfoShape of four finite phases.
    vo::lanes::Vec4 shapeLanes (vo::lanes::Vec4 phase) const noexcept;
    void processRun (float* left, float* right, const float* lfoL, const float* lfoR, float c, int m) noexcept;

    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    APF_For_Reverb decayAllPassL, decayAllPassR;
    ModulatedAPF_For_Reverb inputAllPassL, inputAllPassR;
    VoNoFbMtapDelay firstDelayL, firstDelayR;
    VoModMtapDelay secondDelayL, secondDelayR;
    PlateOnePole<2> damping;
    float feedbackIntoRight = 0.0f, feedbackIntoLeft = 0.0f;
    // |cos (pi p)| over the phase p; lfoPoints, lfoScaler and lfoOffset are its points and
    // index mapping as shapeLanes reads them.
    VoLookupTable<float> lfoShape;
    std::array<float, VoLookupTable<float>::numPoints + 1> lfoPoints {};
    float lfoScaler = 1.0f, lfoOffset = 0.0f;
    VoSimdPhasor lfoPhasorL, lfoPhasorR;
    juce::AudioBuffer<float> lfoBlock;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> decaySmoother { 0.7420864f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dampSmoother { 0.5f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> rateSmoother { 0.5f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthSmoother { 0.1f };
    float appliedDamp = 0.5f;
    float dampSpan = 12000.0f;
    int runLength = kPlateRun;
};
