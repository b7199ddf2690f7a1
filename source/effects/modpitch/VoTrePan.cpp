/*
 * Implements the tremolo. The constructor fills four wave tables and sets the square-root dry/wet
 * rule; prepare sizes a two-row modulation buffer and prepares the phasor, the output gain and the
 * mixer. Each block steps the rate and offset glides once, hands them to the phasor, and processes
 * the block in pieces no longer than the prepared maximum. In each piece the phasor writes
 * per-sample phases, each phase becomes a shaped 0..1 gain through a table, and the signal is
 * multiplied by it before the output gain and the dry/wet mix. skipSilence runs the phasor over
 * the same piece lengths without audio.
 */
#include "VoTrePan.h"

#include "ModUnitCommon.h"

#include <algorithm>
#include <cmath>

VoTrePan::VoTrePan()
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    const auto frac = [] (double x) { return x - std::floor (x); };
    for (int i = 0; i <= tablePoints; ++i)
    {
        // The extra last entry repeats p = 1, so interpolation at the top index can still read k +
        // 1.
        const double p = std::min (1.0, (double) i / (tablePoints - 1));
        tables[0][(size_t) i] = (float) std::sin (twoPi * p);
        // Triangle: -1 at the ends, +1 at p = 0.5.
        tables[1][(size_t) i] = (float) (1.0 - 4.0 * std::abs (p - 0.5));
        // Falling saw whose jump to +1 sits at p = 1/127, falling to about -0.984 at p = 1; the
        // next table is its mirror in p.
        tables[2][(size_t) i] = (float) (1.0 - 2.0 * frac (p + 126.0 / 127.0));
        tables[3][(size_t) i] = (float) (1.0 - 2.0 * frac (1.0 - p + 126.0 / 127.0));
    }
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
}

float VoTrePan::waveAt (int w, float p) const noexcept
{
    const auto& t = tables[(size_t) vo::fx::clampIndex (w, numWaves)];
    // Non-finite p reads as 0, and the clamp keeps i + 1 within the table.
    const float index = std::clamp (vo::finiteOr0 (p), 0.0f, 1.0f) * (float) (tablePoints - 1);
    const int i = (int) index;
    const float f = index - (float) i;
    return t[(size_t) i] + f * (t[(size_t) i + 1] - t[(size_t) i]);
}

void VoTrePan::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto s = vo::fx::stereoSpec (spec);
    sampleRate = s.sampleRate;
    maxBlock = (int) s.maximumBlockSize;
    modulation.setSize (2, maxBlock);
    phasor.prepare (s);
    gain.setRampDurationSeconds (0.02);
    gain.prepare (s);
    mixer.prepare (s);
    reset();
}

void VoTrePan::reset()
{
    mixer.reset();
    phasor.reset();
    gain.reset();
    modulation.clear();
    rate.reset (vo::rampSteps (0.001, sampleRate));
    offset.reset (vo::rampSteps (0.0001, sampleRate));
    // Glides restart at their targets, so nothing ramps right after a reset.
    rate.setCurrentAndTargetValue (rate.getTargetValue());
    offset.setCurrentAndTargetValue (offset.getTargetValue());
}

void VoTrePan::settle (bool fadeIn)
{
    rate.setCurrentAndTargetValue (rate.getTargetValue());
    offset.setCurrentAndTargetValue (offset.getTargetValue());
    phasor.setRate (rate.getTargetValue());
    phasor.setRightOffset (offset.getTargetValue());
    phasor.reset();
    gain.reset();
    vo::fx::settleMixer (mixer, fadeIn);
}

void VoTrePan::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (context.isBypassed)
        return;

    stepGlides();
    // Pieces are capped at maxBlock because the modulation rows hold no more.
    vo::fx::forEachPiece (block, 2, (size_t) maxBlock, [this] (auto piece) { processPiece (piece); });
}

void VoTrePan::stepGlides() noexcept
{
    // The glides move one step per block.
    phasor.setRate (rate.getNextValue());
    phasor.setRightOffset (offset.getNextValue());
}

void VoTrePan::skipSilence (int numSamples) noexcept
{
    stepGlides();
    // Same piece lengths as processing, so the phasor ends where processing would leave it.
    vo::fx::forEachPieceLength (numSamples, (size_t) maxBlock, [this] (int n) {
        phasor.skip (modulation.getWritePointer (0), modulation.getWritePointer (1), n);
    });
}

bool VoTrePan::isGliding() const noexcept
{
    return rate.isSmoothing() || offset.isSmoothing() || phasor.isGliding() || gain.isSmoothing();
}

void VoTrePan::processPiece (juce::dsp::AudioBlock<float> block)
{
    const int n = (int) block.getNumSamples();
    const int channels = vo::fx::unitChannels (block);
    mixer.pushDrySamples (block);

    float* m[2] = { modulation.getWritePointer (0), modulation.getWritePointer (1) };
    // Mono, or a settled offset of exactly zero: both channels share row 0, so the shaping runs
    // once.
    const bool sameWave = channels < 2 || (offset.getCurrentValue() == 0.0f && ! offset.isSmoothing());
    phasor.process (m[0], channels > 1 ? m[1] : nullptr, n);

    // The cap keeps den above zero.
    const float s = std::min (shape, 0.99f);
    const float num = 1.0f + s, den = 1.0f - s, twoS = 2.0f * s;
    const auto& t = tables[(size_t) wave];
    constexpr float scale = (float) (tablePoints - 1);
    for (int ch = 0; ch < (sameWave ? 1 : channels); ++ch)
    {
        float* w = m[ch];
        for (int i = 0; i < n; ++i)
        {
            const float index = w[i] * scale;
            const int k = (int) index;
            const float f = index - (float) k;
            const float v = t[(size_t) k] + f * (t[(size_t) k + 1] - t[(size_t) k]);
            // v = ±1 maps to ±1 for every s, and larger s pushes the curve toward a square; s =
            // 0.5 and v = 0.5 give 0.75, so the gain is 0.875.
            w[i] = 0.5f + 0.5f * (v * num / (den + twoS * std::abs (v)));
        }
    }

    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::multiply (block.getChannelPointer ((size_t) ch), m[sameWave ? 0 : ch], n);

    // Only the unit's own channels go through the gain and the mixer.
    auto own = block.getSubsetChannelBlock (0, (size_t) channels);
    gain.process (juce::dsp::ProcessContextReplacing<float> (own));
    mixer.mixWetSamples (own);
}
