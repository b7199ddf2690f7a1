#include "DryProc.h"

DryProc::DryProc()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.setWetMixProportion (1.0f);
}

void DryProc::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    splitter.prepare (spec);
    mixer.prepare (spec);
    mixer.setWetLatency (0.0f);
}

void DryProc::reset()
{
    splitter.reset();
    mixer.reset();
}

void DryProc::processDry (juce::dsp::AudioBlock<float> dry, const DryPathSettings& settings,
                          const juce::dsp::AudioBlock<float>& s7, const juce::dsp::AudioBlock<float>& s8,
                          const juce::dsp::AudioBlock<float>& s9) noexcept
{
    const auto n = dry.getNumSamples();
    if (n == 0 || n > (size_t) spec.maximumBlockSize)
        return;

    mixer.setWetMixProportion (settings.masterPower ? 1.0f : 0.0f);
    mixer.pushDrySamples (dry);

    const auto high = s7.getSubBlock (0, n);
    const auto mid = s8.getSubBlock (0, n);
    const auto low = s9.getSubBlock (0, n);

    if (settings.bandMode >= 2)
    {
        splitter.process (juce::dsp::ProcessContextReplacing<float> (dry),
                          low, mid, high, freqMap (settings.xoverLowMid), freqMap (settings.xoverMidHi), (int) n);
        dry.replaceWithSumOf (high, mid).add (low).multiplyBy (bandSumGain);
    }
    else if (settings.bandMode == 1)
    {
        splitter.twoBand().processBlock (dry, low, high, freqMap (settings.xoverLowHi), (int) n);
        dry.replaceWithSumOf (high, low).multiplyBy (bandSumGain);
    }

    mixer.mixWetSamples (dry);
}
