/*
 * Runs the vibrato. prepare sets up the swept-delay base, tone filters, line and mixer, then calls
 * update and reset. process hands pieces to processChunk. A chunk pushes the dry signal and
 * tone-filters in place. It runs each channel's LFO through the chosen table and depth ramp, reads
 * each channel from its own swept delay times the gain, then mixes wet.
 */
#include "VoVibrato.h"

#include "core/Intake.h"

#include <algorithm>
#include <cmath>

VoVibrato::VoVibrato()
{
    sineTable.initialise ([] (float p) {
        // The 0.7 power bends the raised sine; p = 0 gives 0.5^0.7, about 0.616.
        return std::pow (0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * p), 0.7f);
    }, 0.0f, 1.0f);
    // Peaks at 1 at p = 0.5; p = 0.25 gives 0.5^1.5, about 0.354.
    triangleTable.initialise ([] (float p) { return std::pow (p <= 0.5f ? 2.0f * p : 2.0f - 2.0f * p, 1.5f); }, 0.0f, 1.0f);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    phasor.setIncrementGlideSeconds (0.05f);
}

void VoVibrato::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto own = prepareSetup (spec);
    tone.prepare (own);

    // 8000 samples, or the full sweep at high rates.
    line.prepare (numChannels, std::max (7999, (int) std::ceil ((modRangeMs + 1.0f) * samplesPerMs)));
    maxDelaySamples = line.getMaximumDelayInSamples();

    mixer.prepare (own);

    update();
    reset();
}

void VoVibrato::reset()
{
    line.reset();
    mixer.reset();
    tone.reset();
    phasor.reset();

    const auto steps = vo::fx::rampSteps (0.05, sampleRate);
    depthRamp.reset (steps);
    for (auto& r : delayRamp)
        r.reset (steps);
}

void VoVibrato::update()
{
    setLfoRate (rate);
    depthRamp.setTargetValue (0.99999f * vo::clamp01 (depth));
    mixer.setWetMixProportion (vo::clamp01 (mix));
    for (auto& r : delayRamp)
        r.setTargetValue (0.0f);
}

void VoVibrato::skipSilence (int n) noexcept
{
    skipLfo (n);
    line.writeSilence (n);
    tone.reset();
}

bool VoVibrato::isSettled() const noexcept
{
    return vo::fx::moddelay::allSettled ({ &depthRamp, &delayRamp[0], &delayRamp[1] });
}

void VoVibrato::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    processPieces (context, [this] (auto piece) { processChunk (piece); });
}

void VoVibrato::processChunk (juce::dsp::AudioBlock<float> block)
{
    const auto n = (int) block.getNumSamples();
    const auto channels = (int) block.getNumChannels();

    mixer.pushDrySamples (block);

    float* l = block.getChannelPointer (0);
    float* r = channels > 1 ? block.getChannelPointer (1) : nullptr;
    tone.process (l, r, n);

    const auto lfoChannels = runLfo (shape == 1 ? triangleTable : sineTable, depthRamp, channels, n);

    // Held within 0..16; a non-finite gain falls back to 1.
    const float g = vo::clampFinite (gain, 0.0f, 16.0f, 1.0f);
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& x = block.getChannelPointer ((size_t) ch)[i];
            // At 48 kHz an LFO of 0.5 gives 3.5 ms, or 168 samples; an LFO of 0 floors at 1 ms, or
            // 48 samples.
            const auto ms = std::max (delayRamp[(size_t) ch].getNextValue() + modRangeMs * lfoChannels[ch][i], minDelayMs);
            x = g * line.pushAndRead (ch, x, std::min (ms * samplesPerMs, maxDelaySamples));
        }

    mixer.mixWetSamples (block);
    tone.snapToZero();
}
