#pragma once

#include "XoverFilter.h"
#include "core/SampleGuard.h"

#include <array>

// Three-band splitter: two crossovers in a chain. Entry 0 splits at the mid/high frequency,
// entry 1 splits its low band again at the low/mid frequency, and the high band passes the
// all-pass of entry 1 so that low + mid + high equals both all-passes in cascade: the three
// bands add back with a flat magnitude, whichever frequency is the higher. Entry 0 alone
// serves the two-band split. One or two channels.
class BnadSplitter2
{
public:
    // Scale of the bands' re-sum, the same on the wet path (EngineMain) and the dry path (DryProc).
    static constexpr float bandSumGain = 0.96f;

    BnadSplitter2() = default;

    void prepare (const juce::dsp::ProcessSpec& newSpec);
    void reset() noexcept;

    // Fills low, mid and high (first numSamples samples) from the context's input block,
    // which is left unchanged.
    void process (const juce::dsp::ProcessContextReplacing<float>& context,
                  const juce::dsp::AudioBlock<float>& low,
                  const juce::dsp::AudioBlock<float>& mid,
                  const juce::dsp::AudioBlock<float>& high,
                  float freqLowMid, float freqMidHigh, int numSamples) noexcept;

    // Every state of both crossovers and of the phase all-pass is exactly zero.
    bool isAtRest() const noexcept;

    XoverFilter<float>& twoBand() noexcept { return xover[0]; }
    XoverFilter<float>& crossover (int index) noexcept { return xover[(size_t) (index & 1)]; }

private:
    juce::dsp::ProcessSpec spec {};
    std::array<XoverFilter<float>, 2> xover;
    std::array<float, 2> apState {};
};
