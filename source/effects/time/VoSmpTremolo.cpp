/*
 * Runs a sine tremolo in place. A phasor writes one phase per sample into gainBlock, a 256-point
 * table turns each phase into a gain, and every channel is multiplied by it. The DryWetMixer then
 * blends the result with the dry copy taken at the start of the chunk. The rate smoother steps
 * once per chunk and the depth once per stepDepth call, and skipSilence advances the phase as
 * process would, so the pulse stays in step through skipped blocks.
 */
#include "VoSmpTremolo.h"

#include "core/Intake.h"
#include "effects/FxCommon.h"

#include <algorithm>
#include <cmath>

VoSmpTremolo::VoSmpTremolo()
{
    gainTable.initialise ([] (float p) { return gainAt (p); }, 0.0f, 1.0f, 256);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    mixer.setWetMixProportion (wetShare);
}

float VoSmpTremolo::gainAt (float phase) noexcept
{
    // sin(2π(p + 0.25)) equals cos(2πp): phase 0 gives 1, 0.25 gives 0.5, 0.5 gives 0.
    return 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * (phase + 0.25f));
}

void VoSmpTremolo::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    numChannels = std::max<size_t> (1, spec.numChannels);
    // Block size and channel count are at least 1, so gainBlock is never empty and process does
    // not return early.
    const juce::dsp::ProcessSpec own { sampleRate, std::max<juce::uint32> (1, spec.maximumBlockSize), (juce::uint32) numChannels };

    phasor.prepare (own);
    mixer.prepare (own);
    gainBlock.assign (own.maximumBlockSize, 0.0f);
    reset();
}

void VoSmpTremolo::reset()
{
    // Steps per glide: at 48 kHz, 0.0005 s gives 24 and 0.005 s gives 240; reset also snaps each
    // smoother to its target.
    rateSmoother.reset (vo::fx::rampSteps (0.0005, sampleRate));
    depthSmoother.reset (vo::fx::rampSteps (0.005, sampleRate));
    wetShare = vo::clamp01 (depthSmoother.getTargetValue());
    mixer.setWetMixProportion (wetShare);
    mixer.reset();
    // The increment is |rate| / fs per sample, e.g. 2 Hz at 48 kHz gives 1/24000.
    phasor.setIncrement (std::abs (rateSmoother.getTargetValue()) / (float) sampleRate);
    phasor.reset();
    std::fill (gainBlock.begin(), gainBlock.end(), 0.0f);
}

void VoSmpTremolo::setRate (float hz) noexcept
{
    // Example: at 48 kHz the rate is limited to 12 kHz.
    const auto limit = 0.25f * (float) sampleRate;
    rateSmoother.setTargetValue (vo::clampFinite (std::abs (hz), 0.0f, limit, rateSmoother.getTargetValue()));
}

void VoSmpTremolo::stepDepth (float target) noexcept
{
    depthSmoother.setTargetValue (vo::clampFinite (target, 0.0f, 1.0f, depthSmoother.getTargetValue()));
    // Only one step per call, so a full depth change needs as many calls as the smoother has
    // steps.
    wetShare = vo::clamp01 (depthSmoother.getNextValue());
    mixer.setWetMixProportion (wetShare);
}

void VoSmpTremolo::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (context.isBypassed || gainBlock.empty())
        return;

    // Pieces are no longer than gainBlock, so runPhasor never writes past it.
    vo::fx::forEachPiece (block, numChannels, gainBlock.size(), [this] (auto piece) { processChunk (piece); });
}

void VoSmpTremolo::runPhasor (int n, bool phasesOnly) noexcept
{
    const auto r = rateSmoother.getNextValue();
    phasor.setIncrement (std::abs (r) / (float) sampleRate);
    if (phasesOnly)
        phasor.skip (gainBlock.data(), n);
    else
        phasor.process (gainBlock.data(), n);
}

void VoSmpTremolo::skipSilence (int numSamples) noexcept
{
    vo::fx::forEachPieceLength (numSamples, gainBlock.size(), [this] (int n) { runPhasor (n, true); });
}

void VoSmpTremolo::processChunk (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto n = (int) block.getNumSamples();
    // The dry copy must be taken before the gains overwrite the block.
    mixer.pushDrySamples (block);

    // The rate takes one smoother step per chunk, not per sample.
    runPhasor (n, false);
    auto* g = gainBlock.data();
    for (int i = 0; i < n; ++i)
        g[i] = gainTable.processSample (g[i]);

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), g, n);

    mixer.mixWetSamples (block);
}
