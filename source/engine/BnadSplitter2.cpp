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

    const auto channels = std::min ({ in.getNumChannels(), low.getNumChannels(), mid.getNumChannels(),
                                      high.getNumChannels(), (size_t) 2 });

    // Silence into a splitter at rest: the bands are silent and the states stay at zero;
    // only the frequency glides move on, as they would have.
    if (isAtRest() && vo::isSilentBlock (in.getSubsetChannelBlock (0, channels), n))
    {
        xover[0].glideTo (freqMidHigh);
        xover[1].glideTo (freqLowMid);
        for (size_t ch = 0; ch < channels; ++ch)
            for (const auto* band : { &low, &mid, &high })
                juce::FloatVectorOperations::clear (band->getChannelPointer (ch), n);
        return;
    }

    xover[0].processBlock (in, low, high, freqMidHigh, n);
    xover[1].processBlock (low, low, mid, freqLowMid, n);

    // The high band takes the phase of the low/mid all-pass that the other two bands went through.
    const float a = xover[1].getApCoef();
    const auto apChannels = std::min ({ in.getNumChannels(), high.getNumChannels(), (size_t) 2 });
    float* h[2] {};
    for (size_t ch = 0; ch < apChannels; ++ch)
        h[ch] = high.getChannelPointer (ch);
    allPassInPlace (h, apChannels, n, a, apState);
}

bool BnadSplitter2::isAtRest() const noexcept
{
    return xover[0].isAtRest() && xover[1].isAtRest() && apState[0] == 0.0f && apState[1] == 0.0f;
}
