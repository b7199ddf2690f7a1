#include "DryProc.h"

#include "core/SampleGuard.h"

namespace
{
// The crossovers in use in a band mode: none in one band, one in two, two in three.
int crossoversIn (int bandMode) noexcept
{
    return bandMode >= 2 ? 2 : (bandMode == 1 ? 1 : 0);
}
} // namespace

void DryProc::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    for (auto& x : xover)
        x.prepare (spec);
    passedCopy.setSize (2, (int) std::max (1u, spec.maximumBlockSize));
    plainVolume.reset (spec.sampleRate, powerRampSeconds);
    passedVolume.reset (spec.sampleRate, powerRampSeconds);
    reset();
}

void DryProc::reset()
{
    for (auto& x : xover)
        x.reset();
    for (auto& s : apState)
        s.fill (0.0f);
    plainVolume.setCurrentAndTargetValue (plainVolume.getTargetValue());
    passedVolume.setCurrentAndTargetValue (passedVolume.getTargetValue());
}

int DryProc::beginBlock (const DryPathSettings& settings, float (&coef)[2]) noexcept
{
    const float power = settings.masterPower ? 1.0f : 0.0f;
    plainVolume.setTargetValue (1.0f - power);
    passedVolume.setTargetValue (power);

    // One glide step per block for each crossover in use, as the wet path's splitter takes.
    const int stages = crossoversIn (settings.bandMode);
    if (stages == 2)
    {
        xover[0].glideTo (freqMap (settings.xoverMidHi));
        xover[1].glideTo (freqMap (settings.xoverLowMid));
        coef[0] = xover[0].getApCoef();
        coef[1] = xover[1].getApCoef();
    }
    else if (stages == 1)
    {
        xover[0].glideTo (freqMap (settings.xoverLowHi));
        coef[0] = xover[0].getApCoef();
    }
    return stages;
}

bool DryProc::restsSettled (const DryPathSettings& settings) const noexcept
{
    if (plainVolume.isSmoothing() || passedVolume.isSmoothing())
        return false;
    const int stages = crossoversIn (settings.bandMode);
    for (int k = 0; k < stages; ++k)
        if (xover[(size_t) k].isGliding())
            return false;
    return true;
}

bool DryProc::statesAtRest (int stages) const noexcept
{
    for (int k = 0; k < stages; ++k)
        if (apState[(size_t) k][0] != 0.0f || apState[(size_t) k][1] != 0.0f)
            return false;
    return true;
}

bool DryProc::passSilence (int numSamples, const DryPathSettings& settings) noexcept
{
    if (numSamples <= 0 || numSamples > (int) spec.maximumBlockSize)
        return false;
    if (! statesAtRest (crossoversIn (settings.bandMode)))
        return false;
    float coef[2] {};
    beginBlock (settings, coef);
    plainVolume.skip (numSamples);
    passedVolume.skip (numSamples);
    return true;
}

void DryProc::processDry (juce::dsp::AudioBlock<float> dry, const DryPathSettings& settings) noexcept
{
    const auto n = (int) dry.getNumSamples();
    if (n == 0 || n > (int) spec.maximumBlockSize)
        return;

    const auto numCh = std::min (dry.getNumChannels(), (size_t) 2);
    float* channels[2] {};
    for (size_t ch = 0; ch < numCh; ++ch)
        channels[ch] = dry.getChannelPointer (ch);

    float coef[2] {};
    const int stages = beginBlock (settings, coef);
    const float power = settings.masterPower ? 1.0f : 0.0f;

    const bool ramping = plainVolume.isSmoothing() || passedVolume.isSmoothing();

    if (stages == 0)
    {
        // Unsplit: the plain copy on both sides of the crossfade.
        plainVolume.skip (n);
        passedVolume.skip (n);
        return;
    }

    if (statesAtRest (stages) && vo::isSilentBlock (dry.getSubsetChannelBlock (0, numCh), n))
    {
        plainVolume.skip (n);
        passedVolume.skip (n);
        return; // silence stays silence and the states stay at zero
    }

    if (! ramping && power == 1.0f)
    {
        // Settled on: the all-passed copy, scaled like the wet path's band sum.
        for (int k = 0; k < stages; ++k)
            allPassInPlace (channels, numCh, n, coef[k], apState[(size_t) k]);
        for (size_t ch = 0; ch < numCh; ++ch)
            juce::FloatVectorOperations::multiply (channels[ch], bandSumGain, n);
        return;
    }

    // Off or crossfading: the states keep following the input, so that the all-passed copy is
    // right the moment it is heard again.
    float* passed[2] {};
    for (size_t ch = 0; ch < numCh; ++ch)
    {
        passed[ch] = passedCopy.getWritePointer ((int) ch);
        juce::FloatVectorOperations::copy (passed[ch], channels[ch], n);
    }
    for (int k = 0; k < stages; ++k)
        allPassInPlace (passed, numCh, n, coef[k], apState[(size_t) k]);

    for (int i = 0; i < n; ++i)
    {
        const float wp = passedVolume.getNextValue() * bandSumGain;
        const float wd = plainVolume.getNextValue();
        for (size_t ch = 0; ch < numCh; ++ch)
            channels[ch][i] = passed[ch][i] * wp + channels[ch][i] * wd;
    }
}
