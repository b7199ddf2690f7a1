/*
 * Runs the three-voice chorus. prepare sizes the line, buffers and mixer, then calls update and
 * reset. process cuts the block into pieces of at most maxBlock samples for processChunk. A chunk
 * pushes the dry signal, tone-filters in place and builds the centre feed. It turns one phasor
 * into three LFOs through the voice tables and depth ramps, sweeps each voice through its own line
 * channel, adds the centre into both sides and mixes wet. skipSilence moves phase and line on
 * without output while isSettled holds.
 */
#include "VoTriChorus.h"

#include "core/Intake.h"

#include <algorithm>
#include <cmath>

VoTriChorus::VoTriChorus()
{
    tables[centre].initialise (vo::fx::raisedSine, 0.0f, 1.0f);
    tables[left].initialise (vo::fx::roundedTriangle, 0.0f, 1.0f);
    // A linear triangle two thirds of a cycle ahead.
    tables[right].initialise ([] (float p) {
        // Shifting by two thirds and wrapping to 0..1 before folding gives, at p = 0, q = 0.666666
        // and 1 - 2 x 0.166666 = 0.666668.
        const float q = p + 0.666666f;
        return 1.0f - 2.0f * std::abs (q - std::floor (q) - 0.5f);
    }, 0.0f, 1.0f);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
}

void VoTriChorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    // At least 1 Hz, so the divisions by sampleRate here and in update stay finite.
    sampleRate = std::max (spec.sampleRate, 1.0);
    samplesPerMs = (float) (sampleRate / 1000.0);
    maxBlock = (int) std::max<juce::uint32> (1, spec.maximumBlockSize);
    // Always two channels, whatever spec.numChannels says.
    const juce::dsp::ProcessSpec own { sampleRate, (juce::uint32) maxBlock, 2 };

    phasor.prepare (own);
    tone.prepare (own);
    // 5000 samples, or the longest voice at high rates.
    line.prepare (numVoices, std::max (4999, (int) std::ceil ((delayMs + modRangeMs) * samplesPerMs + offsetSamples[right]) + 2));
    maxDelaySamples = line.getMaximumDelayInSamples();
    mixer.prepare (own);
    lfoBuffer.setSize (numVoices, maxBlock);
    centreBuffer.setSize (1, maxBlock);
    centreBuffer.clear();

    update();
    reset();
}

void VoTriChorus::reset()
{
    line.reset();
    mixer.reset();
    tone.reset();
    phasor.reset();

    // A SmoothedValue reset with a step count also jumps to its target.
    const auto steps = vo::fx::rampSteps (0.055, sampleRate);
    for (auto* r : { &delayRamp, &depthRamp })
        for (auto& ramp : *r)
            ramp.reset (steps);
    stereoRamp.reset (vo::fx::rampSteps (0.0001, sampleRate));
}

void VoTriChorus::update()
{
    // The rate is held within 0..fs/4 and turned into cycles per sample; 1 Hz at 44.1 kHz gives
    // about 2.27e-5.
    phasor.setIncrement (vo::clampFinite (std::abs (rate), 0.0f, 0.25f * (float) sampleRate, 0.0f) / (float) sampleRate);
    for (size_t v = 0; v < (size_t) numVoices; ++v)
    {
        depthRamp[v].setTargetValue (vo::clamp01 (depth[v]));
        delayRamp[v].setTargetValue (delayMs);
    }
    // The wet share is halved: mix 1 gives 0.5 wet.
    mixer.setWetMixProportion (0.5f * vo::clamp01 (mix));
}

void VoTriChorus::skipSilence (int n) noexcept
{
    float* scratch = lfoBuffer.getWritePointer (0);
    // lfoBuffer channel 0 serves as scratch, so the skip runs in pieces no longer than the
    // maxBlock samples it holds.
    vo::fx::forEachPieceLength (n, (size_t) maxBlock, [this, scratch] (int piece) { phasor.skip (scratch, piece); });
    line.writeSilence (n);
    tone.reset();
}

bool VoTriChorus::isSettled() const noexcept
{
    const auto& d = delayRamp;
    const auto& a = depthRamp;
    return vo::fx::moddelay::allSettled ({ &d[0], &d[1], &d[2], &a[0], &a[1], &a[2] });
}

void VoTriChorus::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // When the owner guards, the processor's own input limiting and denormal guard are left out.
    vo::fx::moddelay::processInPieces (context, 2, maxBlock, ! guardedByOwner, [this] (auto piece) { processChunk (piece); });
}

void VoTriChorus::processChunk (juce::dsp::AudioBlock<float> block)
{
    const auto n = (int) block.getNumSamples();
    const bool stereo = block.getNumChannels() > 1;

    // The dry signal is pushed before the tone filters change the block in place.
    mixer.pushDrySamples (block);

    float* l = block.getChannelPointer (0);
    float* r = stereo ? block.getChannelPointer (1) : nullptr;
    tone.process (l, r, n);

    float* c = centreBuffer.getWritePointer (0);
    for (int i = 0; i < n; ++i)
        c[i] = 0.7f * (l[i] + (stereo ? r[i] : l[i]));

    // One phase for all voices, each through its own table and depth.
    std::array<float*, numVoices> lfo {};
    for (int v = 0; v < numVoices; ++v)
        lfo[(size_t) v] = lfoBuffer.getWritePointer (v);
    phasor.process (lfo[0], n);
    // Each voice starts from the same phase; phasesToLfo then maps each buffer in place through
    // its own table and depth ramp.
    std::copy (lfo[0], lfo[0] + n, lfo[1]);
    std::copy (lfo[0], lfo[0] + n, lfo[2]);
    for (size_t v = 0; v < (size_t) numVoices; ++v)
        vo::fx::moddelay::phasesToLfo (tables[v], depthRamp[v], &lfo[v], 1, n);

    std::array<float*, numVoices> io { c, l, r };
    // In mono io[right] is null, so the right voice is left out.
    const int voices = stereo ? numVoices : numVoices - 1;
    for (int i = 0; i < n; ++i)
        for (size_t v = 0; v < (size_t) voices; ++v)
        {
            // The delay is at least 1 ms. The left voice at LFO 0 and 44.1 kHz gives 6.5 x 44.1 -
            // 23 = 263.65 samples, clamped into the line.
            const auto ms = std::max (delayRamp[v].getNextValue() + modRangeMs * lfo[v][i], 1.0f);
            const auto d = std::clamp (ms * samplesPerMs + offsetSamples[v], 0.0f, maxDelaySamples);
            io[v][i] = line.pushAndRead ((int) v, io[v][i], d);
        }

    for (int i = 0; i < n; ++i)
        l[i] = 0.71f * (l[i] + c[i]);
    if (stereo)
        for (int i = 0; i < n; ++i)
            r[i] = 0.71f * (r[i] + c[i]);

    mixer.mixWetSamples (block);
    tone.snapToZero();
}
