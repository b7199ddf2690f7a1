#include "BnadSplitter2.h"

void BnadSplitter2::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    for (auto& x : xover)
        x.prepare (spec);
    apState.fill (0.0f);
}

void BnadSplitter2::reset() noexcept
{
    for (auto& x : xover)
        x.reset();
    apState.fill (0.0f);
}

void BnadSplitter2::process (const juce::dsp::ProcessContextReplacing<float>& context,
                             const juce::dsp::AudioBlock<float>& low,
                             const juce::dsp::AudioBlock<float>& mid,
                             const juce::dsp::AudioBlock<float>& high,
                             float freqLowMid, float freqMidHigh, int numSamples) noexcept
{
    const auto& in = context.getInputBlock();
    const auto n = (int) std::min ({ (size_t) std::max (numSamples, 0), in.getNumSamples(), low.getNumSamples(),
                                     mid.getNumSamples(), high.getNumSamples() });

    xover[0].processBlock (in, low, high, freqMidHigh, n);
    xover[1].processBlock (low, low, mid, freqLowMid, n);

    // The high band takes the phase of the low/mid all-pass that the other two bands went through.
    const float a = xover[1].getApCoef();
    const auto channels = std::min ({ in.getNumChannels(), high.getNumChannels(), (size_t) 2 });
    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* h = high.getChannelPointer (ch);
        float s = apState[ch];
        for (int i = 0; i < n; ++i)
        {
            const float u = h[i] - a * s;
            h[i] = a * u + s;
            s = u;
        }
        apState[ch] = XoverFilter<float>::flushTiny (s);
    }
}
