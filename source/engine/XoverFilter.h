#pragma once

#include "../core/Intake.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>

// One second-order Linkwitz-Riley crossover. The low band is two cascaded one-pole
// low-passes; the high band is the first-order all-pass at the same frequency minus the low
// band, so low + high is exactly that all-pass: the two bands always add back with a flat
// magnitude response. Handles one or two channels.
template <typename SampleType>
class XoverFilter
{
public:
    // Highest crossover frequency as a share of the sample rate: keeps the coefficient
    // away from Nyquist (where the fast sine and cosine lose accuracy) at every rate.
    static constexpr float maxFreqRatio = 0.45f;
    static constexpr float minFreqHz = 10.0f;
    static constexpr float minSampleRate = 1000.0f;

    XoverFilter()
    {
        freq.reset (35);
        freq.setCurrentAndTargetValue (1000.0f);
        calcCoefs();
    }

    // Takes the owner's sample rate and block size: the glide length is floor(0.0008 x rate) blocks,
    // the frequency jumps to its target and all states clear.
    void prepare (const juce::dsp::ProcessSpec& newSpec)
    {
        spec = newSpec;
        const auto rate = (float) spec.sampleRate;
        sampleRate = rate > minSampleRate ? rate : minSampleRate;
        invFs = 1.0f / sampleRate;
        omegaPerHz = 6.2831855f * invFs;
        freq.reset (vo::rampSteps (0.0008, spec.sampleRate));
        freq.setCurrentAndTargetValue (clampFreq (freq.getTargetValue()));
        reset();
    }

    void reset() noexcept
    {
        for (auto& ch : state)
            ch.fill (0);
    }

    // Advances the frequency glide by one step and recomputes the coefficients.
    void calcCoefs() noexcept
    {
        const float f = freq.getNextValue();
        omega = f * omegaPerHz;
        using Fast = juce::dsp::FastMathApproximations;
        // (sin w - 1) / cos w, written without the division by cos w, which vanishes at
        // a quarter of the sample rate.
        apCoef = -Fast::cos (omega) / (1.0f + Fast::sin (omega));
        lpCoef = (apCoef + 1.0f) * 0.5f;
    }

    // One glide step towards freqHz and the coefficients for it: what processBlock does
    // before it filters, for an owner that needs the crossover's coefficients only.
    void glideTo (float freqHz) noexcept
    {
        setTargetFrequency (freqHz);
        calcCoefs();
    }

    // Glides towards freqHz (one step per call), then splits the first numSamples samples of
    // every channel of `in` into `low` and `high`. `low` may be the same block as `in`.
    void processBlock (const juce::dsp::AudioBlock<const SampleType>& in,
                       const juce::dsp::AudioBlock<SampleType>& low,
                       const juce::dsp::AudioBlock<SampleType>& high,
                       float freqHz, int numSamples) noexcept
    {
        glideTo (freqHz);

        const auto channels = std::min ({ in.getNumChannels(), low.getNumChannels(), high.getNumChannels(), (size_t) 2 });
        const auto n = (int) std::min ({ (size_t) std::max (numSamples, 0), in.getNumSamples(),
                                         low.getNumSamples(), high.getNumSamples() });

        // Both channels side by side when there are two: the same arithmetic per channel,
        // two independent recurrences per step.
        if (channels == 2)
            splitChannels<2> (in, low, high, n);
        else if (channels == 1)
            splitChannels<1> (in, low, high, n);
    }

    // The frequency is still on its way to the last target given.
    bool isGliding() const noexcept { return freq.isSmoothing(); }

    // Every state is exactly zero: silence in gives silence out and leaves it so.
    bool isAtRest() const noexcept
    {
        for (const auto& ch : state)
            for (const auto v : ch)
                if (v != SampleType (0))
                    return false;
        return true;
    }

    float getApCoef() const noexcept { return apCoef; }
    float getCurrentFrequency() const noexcept { return freq.getCurrentValue(); }
    float getTargetFrequency() const noexcept { return freq.getTargetValue(); }
    float getSampleRate() const noexcept { return sampleRate; }

    static SampleType flushTiny (SampleType v) noexcept { return std::abs (v) < (SampleType) 1.0e-8 ? SampleType (0) : v; }

private:
    template <size_t numCh>
    void splitChannels (const juce::dsp::AudioBlock<const SampleType>& in,
                        const juce::dsp::AudioBlock<SampleType>& low,
                        const juce::dsp::AudioBlock<SampleType>& high, int n) noexcept
    {
        const auto a = (SampleType) apCoef;
        const auto g = (SampleType) lpCoef;
        const SampleType* x[numCh];
        SampleType* lo[numCh];
        SampleType* hi[numCh];
        SampleType s0[numCh], s1[numCh], s2[numCh];
        for (size_t c = 0; c < numCh; ++c)
        {
            x[c] = in.getChannelPointer (c);
            lo[c] = low.getChannelPointer (c);
            hi[c] = high.getChannelPointer (c);
            s0[c] = state[c][0];
            s1[c] = state[c][1];
            s2[c] = state[c][2];
        }

        for (int i = 0; i < n; ++i)
        {
            for (size_t c = 0; c < numCh; ++c)
            {
                const auto xi = x[c][i];
                const auto u = xi - a * s0[c];
                const auto ap = a * u + s0[c];
                s0[c] = u;

                const auto t = (xi - s1[c]) * g;
                const auto y1 = s1[c] + t;
                s1[c] = y1 + t;

                const auto r = (y1 - s2[c]) * g;
                const auto y2 = s2[c] + r;
                s2[c] = y2 + r;

                lo[c][i] = y2;
                hi[c][i] = ap - y2;
            }
        }

        for (size_t c = 0; c < numCh; ++c)
            state[c] = { flushTiny (s0[c]), flushTiny (s1[c]), flushTiny (s2[c]) };
    }

    void setTargetFrequency (float hz) noexcept
    {
        const auto f = clampFreq (hz);
        if (f != freq.getTargetValue())
            freq.setTargetValue (f);
    }

    float clampFreq (float hz) const noexcept
    {
        return vo::clampFinite (hz, minFreqHz, maxFreqRatio * sampleRate, 1000.0f);
    }

    juce::dsp::ProcessSpec spec {};
    float sampleRate = 44100.0f;
    float invFs = 1.0f / 44100.0f;
    float omegaPerHz = 6.2831855f / 44100.0f;
    float omega = 0.0f;
    float apCoef = 0.0f;
    float lpCoef = 0.5f;
    std::array<std::array<SampleType, 3>, 2> state {};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> freq;
};

// First-order all-pass in place on one or two channels, u = x - a s, y = a u + s, s = u, with
// one state per channel (a state below 1e-8 in size ends at 0). Two channels run side by side.
inline void allPassInPlace (float* const* channels, size_t numCh, int n, float a, std::array<float, 2>& s) noexcept
{
    if (numCh >= 2)
    {
        float* x0 = channels[0];
        float* x1 = channels[1];
        float s0 = s[0], s1 = s[1];
        for (int i = 0; i < n; ++i)
        {
            const float u0 = x0[i] - a * s0;
            const float u1 = x1[i] - a * s1;
            x0[i] = a * u0 + s0;
            x1[i] = a * u1 + s1;
            s0 = u0;
            s1 = u1;
        }
        s = { XoverFilter<float>::flushTiny (s0), XoverFilter<float>::flushTiny (s1) };
        return;
    }

    if (numCh == 1)
    {
        float* x = channels[0];
        float st = s[0];
        for (int i = 0; i < n; ++i)
        {
            const float u = x[i] - a * st;
            x[i] = a * u + st;
            st = u;
        }
        s[0] = XoverFilter<float>::flushTiny (st);
    }
}

// The 0..1 to 20..20000 Hz map of the crossover controls (20 x 1000^x) as a 256-point
// lookup table; the engine's splitter and the dry path use the same map.
class XoverFreqMap
{
public:
    XoverFreqMap()
    {
        table.initialise ([] (float x) { return 20.0f * std::pow (1000.0f, x); }, 0.0f, 1.0f, 256);
    }

    // Normalised value (NaN reads 0) to Hz.
    float operator() (float norm) const noexcept { return table.processSample (vo::clamp01 (norm)); }

private:
    juce::dsp::LookupTableTransform<float> table;
};
