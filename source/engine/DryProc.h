#pragma once

#include "BnadSplitter2.h"

#include <juce_dsp/juce_dsp.h>

// What the dry path needs of the master controls in one block.
struct DryPathSettings
{
    int bandMode = 2;          // 0 one band, 1 two bands, 2 three bands
    bool masterPower = true;
    float xoverLowMid = 0.3333f; // normalised crossover controls (0..1 for 20..20000 Hz)
    float xoverMidHi = 0.6666f;
    float xoverLowHi = 0.5f;
};

// The processor's dry path: passes the dry copy of the input through the same band split and
// 0.96 re-sum as the wet path while Master Power is on, so that the master dry/wet mix blends
// two signals with the same phase response. With Master Power off the copy stays unsplit; the
// two states crossfade over 0.05 s.
class DryProc : public juce::dsp::ProcessorBase
{
public:
    static constexpr float bandSumGain = BnadSplitter2::bandSumGain;

    DryProc();

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}
    void reset() override;

    // One block of the dry path, in place. s7, s8 and s9 are stereo band scratch blocks of at
    // least the dry block's length.
    void processDry (juce::dsp::AudioBlock<float> dry, const DryPathSettings& settings,
                     const juce::dsp::AudioBlock<float>& s7, const juce::dsp::AudioBlock<float>& s8,
                     const juce::dsp::AudioBlock<float>& s9) noexcept;

    BnadSplitter2& getSplitter() noexcept { return splitter; }

private:
    juce::dsp::ProcessSpec spec {};
    BnadSplitter2 splitter;
    XoverFreqMap freqMap;
    // The dry path adds no latency, so the mixer needs no dry delay line.
    juce::dsp::DryWetMixer<float> mixer { 0 };
};
