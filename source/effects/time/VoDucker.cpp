/*
 * Builds a per-sample ducking gain from an owner's input block and applies it to the wet block.
 * pushSourceSamples must run before processBlock in each block, because processBlock multiplies by
 * the gains stored there, for only as many samples as that push measured. The envelope is a
 * one-pole follower on the squared level with separate attack and release coefficients, carried
 * across blocks in envState.
 */
#include "VoDucker.h"

#include <cmath>

VoDucker_Engine::VoDucker_Engine()
{
    // A 128-point table of x^1.3 over 0..1, read by sensitivityFromControl.
    sensCurve.initialise ([] (float x) { return std::pow (x, 1.3f); }, 0.0f, 1.0f, 128);
    attackCoef = coefForMs (attackMs);
    releaseCoef = coefForMs (releaseMs);
}

float VoDucker_Engine::releaseMsFromControl (float r)
{
    r = juce::jlimit (0.0f, 1.0f, std::isfinite (r) ? r : 0.0f);
    // At r = 0 this gives 20.1 ms; at r = 1, e^4.8203 ≈ 124, so (124 - 1) / 123 = 1 and the result
    // is 1500 ms.
    return 20.1f + 1479.9f * (float) ((std::exp (4.820281565605037 * (double) r) - 1.0) / 123.0);
}

void VoDucker_Engine::prepare (const juce::dsp::ProcessSpec& s)
{
    spec = s;
    sampleRate = s.sampleRate;
    // coefForMs then gives e^(-2π·1000 / (fs·ms)). At 48 kHz and 100 ms the exponent is about
    // -0.00131, so the coefficient is about 0.99869.
    coefBase = -6283.185307179586 / sampleRate;
    attackMs = 100.0f;
    releaseMs = 500.0f;
    attackCoef = coefForMs (attackMs);
    releaseCoef = coefForMs (releaseMs);
    // No real control value matches -1, so the next setControls always recomputes the release.
    lastReleaseControl = -1.0f;
    envState.assign (1, 0.0f);
    // At least one slot, so gainData.data() is never null; longer blocks are measured only up to
    // this length.
    gainData.assign ((size_t) juce::jmax<juce::uint32> (1, s.maximumBlockSize), 0.0f);
    lastBlockLength = 0;
}

void VoDucker_Engine::setControls (float sensitivityControl, float releaseControl) noexcept
{
    sensitivity = sensitivityFromControl (sensitivityControl);
    if (releaseControl != lastReleaseControl)
    {
        lastReleaseControl = releaseControl;
        releaseMs = releaseMsFromControl (releaseControl);
        releaseCoef = coefForMs (releaseMs);
    }
}

void VoDucker_Engine::reset()
{
    envState.assign (1, 0.0f);
    std::fill (gainData.begin(), gainData.end(), 0.0f);
}

void VoDucker_Engine::pushSourceSamples (juce::dsp::AudioBlock<const float> source)
{
    const int n = juce::jmin ((int) source.getNumSamples(), (int) gainData.size());
    lastBlockLength = n;
    if (n <= 0)
        return;

    float* g = gainData.data();
    const auto* l = source.getChannelPointer (0);
    if (source.getNumChannels() == 2)
    {
        const auto* r = source.getChannelPointer (1);
        for (int i = 0; i < n; ++i)
            g[i] = std::abs ((l[i] + r[i]) * 0.707f);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            g[i] = std::abs (l[i]);
    }

    float env = envState[0];
    if (! std::isfinite (env))
        env = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        float x = g[i];
        if (! std::isfinite (x))
            x = 0.0f;
        // Capping the square at 1e12 keeps env finite for huge inputs.
        const float s = juce::jmin (x * x, 1.0e12f);
        const float c = s > env ? attackCoef : releaseCoef;
        // env moves a fraction (1 - c) of the way towards s; a c nearer 1 is slower.
        env = (env - s) * c + s;
        g[i] = std::sqrt (env);
    }

    // Flushing a tiny envelope lets silence settle at exactly 0.
    if (std::abs (env) <= 1.0e-8f)
        env = 0.0f;
    envState[0] = env;

    // Example: an envelope of 0.05 at sensitivity 10 gives a gain of 0.5; 0.1 or more gives 0.
    for (int i = 0; i < n; ++i)
        g[i] = juce::jlimit (0.0f, 1.0f, 1.0f - g[i] * sensitivity);
}

void VoDucker_Engine::processBlock (juce::dsp::AudioBlock<float> wet)
{
    // Wet samples past the last pushed length are left unscaled.
    const int n = juce::jmin ((int) wet.getNumSamples(), lastBlockLength);
    for (size_t ch = 0; ch < wet.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply (wet.getChannelPointer (ch), gainData.data(), n);
}
