/*
 * Renders the LFO one block at a time. The clock's phasor writes phases into the output block, and
 * a copy goes to a second lane. Each lane is shifted by its own offset and turned into wave
 * values, then the two are crossfaded by Morph. The result is shifted for bipolar output, scaled
 * by the Level slider and clipped to a one-unit range. The second lane borrows workBlk2 when it is
 * long enough, and otherwise uses ownLane, which prepare sizes. syncToHost feeds the same clock
 * that process starts and aligns.
 */
#include "VoLfoEngine.h"

#include "engine/CalcUtils.h"

#include <cmath>

using vo::clock::clampKnob;

namespace
{
// Adds a phase offset in 0..1 to phases in 0..1 and keeps the fractional part.
void shiftPhases (float* p, int n, float offset) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float v = p[i] + offset;
        // Keeps the fractional part. For example, 0.75 + 0.5 = 1.25 becomes 0.25.
        p[i] = v - std::trunc (v);
    }
}
} // namespace

VoLfoEngine::VoLfoEngine (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoModEngineBase (id, masterTree, md, sharedTables),
      waves (sharedTables.waves()),
      clock (sharedTables.table(), SharedTable::rate20Hz, 20.0f),
      record (md.modSrcData)
{
    // Claim every key this source writes, so that the audio thread only updates them.
    for (int k : { 0, 1, 2, 50, 51, 52 })
        setDisp (k, 0.0f);
    masterData.modPolarityMap.touch (modId);
}

VoLfoEngine::~VoLfoEngine() = default;

void VoLfoEngine::setParamVal (const juce::String& name, float value)
{
    record.setParamVal (name, value);
}

void VoLfoEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    VoModEngineBase::prepare (newSpec);
    prepareSliders();
    clock.phasor.prepare (newSpec);
    const int maxBlock = (int) newSpec.maximumBlockSize;
    prepareBlk (maxBlock, 1);
    // At least one sample, so the fallback lane always exists.
    ownLane.assign ((size_t) juce::jmax (1, maxBlock), 0.0f);
}

void VoLfoEngine::reset()
{
    clock.phasor.reset();
    resetSliders();
    outBlock.clear();
}

float* VoLfoEngine::secondLane (int n) noexcept
{
    // The scratch block is used only when it has a channel and at least n samples.
    if (workBlk2.getNumChannels() > 0 && (int) workBlk2.getNumSamples() >= n)
        return workBlk2.getChannelPointer (0);
    return ownLane.data();
}

void VoLfoEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const int n = renderLength (context);

    if (! record.power.load())
    {
        publishOff (n);
        return;
    }

    // The clock takes this block's rate, with modulation included, before the phasor runs.
    clock.startBlock (masterData, record.tempoSync.load(), record.rate.value.load() + modulationOf (record.rate, 0));

    const float m = clampKnob (record.morph.value.load() + modulationOf (record.morph, 1));
    slider0.setTargetValue (clampKnob (record.level.value.load() + modulationOf (record.level, 2)));

    // Whether the rate is modulated decides, in the clock, whether the phase is placed from the
    // host position.
    clock.alignForBlock (masterData, record.rate.modulated.load(), firstBlock, record.rate.value.load());

    if (n > 0)
    {
        float* const out = outBlock.getChannelPointer (0);
        float* const lane2 = secondLane (n);

        clock.phasor.process (out, n);

        // The copy is taken before wave 1's offset is applied, so wave 2 reads the unshifted
        // phases plus only its own offset.
        juce::FloatVectorOperations::copy (lane2, out, n);
        if (const float offset2 = record.phase2.load(); offset2 != 0.0f)
            shiftPhases (lane2, n, offset2);
        if (const float offset1 = record.phase1.load(); offset1 != 0.0f)
            shiftPhases (out, n, offset1);

        // The phases are finite (0..1) and move slowly: both waves are read four at a time,
        // the values processSample gives.
        waves.shape (record.wave1.load()).processSlowInPlace (out, n);
        waves.shape (record.wave2.load()).processSlowInPlace (lane2, n);
        for (int i = 0; i < n; ++i)
            out[i] = out[i] * (1.0f - m) + lane2[i] * m;
    }

    const bool bipolar = record.bipolar.load();
    // The polarity is published on every block, including empty ones.
    masterData.modPolarityMap.set (modId, bipolar ? 1 : 0);

    if (n > 0)
    {
        float* const out = outBlock.getChannelPointer (0);
        if (bipolar)
            juce::FloatVectorOperations::add (out, -0.5f, n);

        // The gain comes after the bipolar shift, so in bipolar mode it scales around 0. A wave
        // value of 1 at gain 0.5 becomes 0.25, where unipolar mode would give 0.5.
        slider0.applyGain (out, n);

        const float lo = bipolar ? -0.5f : 0.0f;
        // Clipped to 0..1 when unipolar and to -0.5..0.5 when bipolar.
        juce::FloatVectorOperations::clip (out, out, lo, lo + 1.0f, n);
    }

    if (outBlock.getNumSamples() > 0)
        displayValue = outBlock.getSample (0, juce::jmax (n - 1, 0)) + (bipolar ? 0.5f : 0.0f);

    publishRendered (modId, n);
}

void VoLfoEngine::syncToHost (double ppq, bool force)
{
    clock.syncToHost (ppq, force, firstBlock, record.rate.value.load());
}

void VoLfoEngine::updateDispSig()
{
    setDisp (50, clock.phasor.getPhase());
    setDisp (51, displayValue);
    setDisp (52, record.bipolar.load() ? 1.0f : 0.0f);
}
