/*
 * Drives the wet signal through a shaper, an output gain and a three-band equaliser, whose
 * two-channel biquads are run side by side. setParamVal stores the controls, and the band boxes
 * glide through ramps. Once per block, updateUnit steps the ramps and recomputes a band's
 * coefficients only while it glides or when a change or snap asks for it, then sets the shaper,
 * gain and mix. processWet shapes, applies the gain, runs the bands that are not bypassed, and
 * flushes their states.
 */
#include "OdDistEngine.h"

#include "core/Intake.h"

namespace
{
using Coeffs = juce::dsp::IIR::ArrayCoefficients<float>;

// The band's coefficients at a gain of 20 v - 10 dB.
std::array<float, 6> bandCoefficients (int band, double rate, float v)
{
    // v = 0.5 gives 0 dB (gain 1), v = 1 gives +10 dB and v = 0 gives -10 dB.
    const float gain = juce::Decibels::decibelsToGain (20.0f * v - 10.0f);
    switch (band)
    {
        case 0: return Coeffs::makePeakFilter (rate, vo::fx::safeCutoff (100.0f, rate), 0.71f, gain);
        case 1: return Coeffs::makePeakFilter (rate, vo::fx::safeCutoff (976.0f, rate), 0.75f, gain);
        default: return Coeffs::makeHighShelf (rate, vo::fx::safeCutoff (1380.0f, rate), 0.65f, gain);
    }
}
} // namespace

void OdDistEngine::Biquad::setCoefficients (const std::array<float, 6>& c) noexcept
{
    // The coefficients are divided by a0. An a0 of 0 leaves every coefficient 0.
    const float inv = c[3] != 0.0f ? 1.0f / c[3] : 0.0f;
    b0 = c[0] * inv;
    b1 = c[1] * inv;
    b2 = c[2] * inv;
    a1 = c[4] * inv;
    a2 = c[5] * inv;
}

void OdDistEngine::Biquad::flush() noexcept
{
    // Every stored state of both filter stages goes through flushTiny, once per block rather than
    // per sample.
    for (auto* st : { &s1, &s2 })
        for (auto& v : *st)
            v = vo::fx::flushTiny (v);
}

OdDistEngine::OdDistEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : DriveUnitBase (id, masterTree, md, noTone, noTone, true)
{
    watch (shaper);
    for (const auto& b : bandBox)
        watch (b);
    // Provisional unity-gain coefficients; the first block after prepare replaces them.
    eq[lo].setCoefficients (Coeffs::makePeakFilter (44100.0, 100.0f, 0.7f, 1.0f));
    eq[mid].setCoefficients (Coeffs::makePeakFilter (44100.0, 976.0f, 0.5f, 1.0f));
    eq[hi].setCoefficients (Coeffs::makeHighShelf (44100.0, 1320.0f, 0.14f, 1.0f));
    // 0.5 is 0 dB, the same as the initial bandValue, so a new unit starts flat.
    for (auto& b : bandBox)
        b.setCurrentAndTargetValue (0.5f);
    loadUnitStateFromVt (unitVt);
}

void OdDistEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': mode = vo::truncToInt (value); break;
        case 'c': drive.handleParamVals (name, value); break;
        case 'd': gain.handleParamVals (name, value); break;
        case 'e': mix.handleParamVals (name, value); break;
        case 'f': bandValue[hi] = value; break;
        case 'g': bandValue[mid] = value; break;
        case 'h': bandValue[lo] = value; break;
        default: break;
    }
}

void OdDistEngine::prepareDrive (const juce::dsp::ProcessSpec& stereo)
{
    sampleRate = stereo.sampleRate;
    shaper.prepare (stereo);
}

void OdDistEngine::resetDrive()
{
    shaper.reset();
    for (auto& b : eq)
        b.reset();
    for (auto& b : bandBox)
        b.reset (vo::rampSteps (0.0004, sampleRate));
}

void OdDistEngine::setBand (int band, float box, bool recompute) noexcept
{
    auto& ramp = bandBox[(size_t) band];
    ramp.setTargetValue (vo::clamp01 (box));
    // While the ramp moves, it steps and forces a recompute. A band at rest recomputes only when
    // asked.
    if (ramp.isSmoothing())
    {
        ramp.getNextValue();
        recompute = true;
    }
    if (recompute)
        eq[(size_t) band].setCoefficients (bandCoefficients (band, sampleRate, ramp.getCurrentValue()));
}

void OdDistEngine::updateUnit (bool snap)
{
    // A snap or a pending update makes every band recompute, even if its ramp stands.
    const bool changed = getNeedsUpdate() || snap;
    for (int band : { lo, mid, hi })
    {
        // A snap puts the ramp on its value, so a load or start begins without a glide.
        if (snap)
            bandBox[(size_t) band].setCurrentAndTargetValue (vo::clamp01 (bandValue[(size_t) band].load()));
        setBand (band, bandValue[(size_t) band].load(), changed);
    }

    shaper.setMode (mode.load());
    shaper.setDrive (evalKnob (drive, 0, 0.00001f, 1.0f).v, snap);
    updateOutputGain (gain, 1, snap);
    updateMix (mix, 2);
}

void OdDistEngine::processWet (juce::dsp::AudioBlock<float> block)
{
    const juce::dsp::ProcessContextReplacing<float> ctx (block);
    shaper.process (ctx);
    vo::applyGain (outputGain, ctx.getOutputBlock());

    const auto io = vo::drive::firstTwo (block);
    // Without a first channel there is nothing for the bands to run on.
    if (io[0] == nullptr)
        return;
    // Bands that pass the signal unchanged (0 dB, states at rest) are left out.
    const std::array<bool, numBands> on { ! eq[lo].passesUnchanged(), ! eq[mid].passesUnchanged(), ! eq[hi].passesUnchanged() };
    // With every band at 0 dB and at rest, the equaliser and the flush are skipped.
    if (! (on[lo] || on[mid] || on[hi]))
        return;
    // Both channels run together, each band using its own two states. The lambda works on a copy
    // of the coefficients.
    vo::drive::sideBySide<6> ({ io[0], io[1] }, io, block.getNumSamples(),
                              { &eq[lo].s1, &eq[lo].s2, &eq[mid].s1, &eq[mid].s2, &eq[hi].s1, &eq[hi].s2 },
                              [bands = eq, on] (const auto& x, auto& st) {
                                  auto y = x;
                                  if (on[lo])
                                      y = bands[lo].process (y, st[0], st[1]);
                                  if (on[mid])
                                      y = bands[mid].process (y, st[2], st[3]);
                                  if (on[hi])
                                      y = bands[hi].process (y, st[4], st[5]);
                                  return y;
                              });
    for (auto& b : eq)
        b.flush();
}
