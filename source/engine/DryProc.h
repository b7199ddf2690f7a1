#pragma once

#include "BnadSplitter2.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// What the dry path needs of the master controls in one block.
struct DryPathSettings
{
    int bandMode = 2;          // 0 one band, 1 two bands, 2 three bands
    bool masterPower = true;
    float xoverLowMid = 0.3333f; // normalised crossover controls (0..1 for 20..20000 Hz)
    float xoverMidHi = 0.6666f;
    float xoverLowHi = 0.5f;
};

// The processor's dry path: gives the dry copy of the input the phase response of the wet
// path's band split and its 0.96 re-sum while Master Power is on, so that the master dry/wet
// mix blends two signals with the same phase response. With Master Power off the copy stays
// plain; the two states crossfade over 0.05 s.
//
// The bands of a crossover add back to its first-order all-pass, and the three-band split to
// the cascade of its two crossovers' all-passes, so the dry path never splits: it runs the
// all-passes alone (one state per channel each), with the same frequency glides and
// coefficients as a splitter driven by the same controls. Silence into all-passes at rest
// costs a test of the block.
class DryProc : public juce::dsp::ProcessorBase
{
public:
    static constexpr float bandSumGain = BnadSplitter2::bandSumGain;
    static constexpr double powerRampSeconds = 0.05;

    DryProc() = default;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override;

    // One block of the dry path, in place (one or two channels).
    void processDry (juce::dsp::AudioBlock<float> dry, const DryPathSettings& settings) noexcept;

    // A block of exact silence through the dry path at rest (every state of the crossovers in
    // use at zero): the glides and the power crossfade move on as processDry moves them, and
    // the block, which is not needed, stays silent. False, with nothing moved, while a state
    // still rings.
    bool passSilence (int numSamples, const DryPathSettings& settings) noexcept;

    // After passSilence: the glides of the crossovers in use and the power crossfade have
    // arrived, so further silence with the same settings would move nothing.
    bool restsSettled (const DryPathSettings& settings) const noexcept;

    // The crossovers whose glides and coefficients the dry path follows: entry 0 at the
    // mid/high (or two-band) frequency, entry 1 at the low/mid frequency.
    const XoverFilter<float>& crossover (int index) const noexcept { return xover[(size_t) (index & 1)]; }

private:
    // The power crossfade's targets and one glide step for each crossover in use; the number
    // of crossovers in use (their coefficients in coef).
    int beginBlock (const DryPathSettings& settings, float (&coef)[2]) noexcept;
    bool statesAtRest (int stages) const noexcept;

    juce::dsp::ProcessSpec spec {};
    std::array<XoverFilter<float>, 2> xover;
    std::array<std::array<float, 2>, 2> apState {}; // per crossover, per channel
    XoverFreqMap freqMap;
    // Master Power's crossfade: plain copy x dryVolume + all-passed x wetVolume.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> plainVolume { 0.0f }, passedVolume { 1.0f };
    juce::AudioBuffer<float> passedCopy; // the all-passed copy while both are heard (prepare sizes it)
};
