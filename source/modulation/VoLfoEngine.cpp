#include "VoLfoEngine.h"

#include "engine/CalcUtils.h"

#include <cmath>

namespace
{
// Morph and Level never reach exactly 0 or 1.
constexpr float knobFloor = 1.0e-7f, knobCeiling = 0.9999999f;

float clampKnob (float v) noexcept { return vo::clampFinite (v, knobFloor, knobCeiling, knobFloor); }

float frac (float x) noexcept { return x - std::floor (x); }

// Adds a phase offset in 0..1 to phases in 0..1 and keeps the fractional part.
void shiftPhases (float* p, int n, float offset) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float v = p[i] + offset;
        p[i] = v - std::trunc (v);
    }
}
} // namespace

VoLfoEngine::VoLfoEngine (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoModEngineBase (id, masterTree, md, sharedTables),
      waves (sharedTables.waves()),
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
    phasor.prepare (newSpec);
    const int maxBlock = (int) newSpec.maximumBlockSize;
    prepareBlk (maxBlock, 1);
    ownLane.assign ((size_t) juce::jmax (1, maxBlock), 0.0f);
}

void VoLfoEngine::reset()
{
    phasor.reset();
    resetSliders();
    outBlock.clear();
}

float VoLfoEngine::rateHz (float v, bool synced, float bpm) const noexcept
{
    if (synced)
        return std::abs (CalcUtils::getSyncedRateHz2 (vo::clamp01 (v), bpm));

    const float hz = tables.table().processSample (SharedTable::rate20Hz, vo::clampFinite (v, knobFloor, knobCeiling, knobFloor));
    return std::abs (juce::jlimit (0.01f, 20.0f, hz));
}

float* VoLfoEngine::secondLane (int n) noexcept
{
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

    const bool synced = record.tempoSync.load();
    phasor.synced = synced;

    const float bpm = juce::jmax (CalcUtils::minSyncBpm, vo::finiteOr0 (masterData.bpm.load()));
    phasor.setTempo (bpm);

    const float modF = modulationOf (record.rate, 0);
    phasor.setRate (rateHz (record.rate.value.load() + modF, synced, bpm));

    const float m = clampKnob (record.morph.value.load() + modulationOf (record.morph, 1));
    slider0.setTargetValue (clampKnob (record.level.value.load() + modulationOf (record.level, 2)));

    if (synced && ! record.rate.modulated.load() && masterData.isPlaying.load())
        syncToHost (masterData.ppqPos.load(), false);
    else if (firstBlock)
        syncToHost (masterData.ppqPos.load(), false);

    if (n > 0)
    {
        float* const out = outBlock.getChannelPointer (0);
        float* const lane2 = secondLane (n);

        phasor.process (out, n);

        juce::FloatVectorOperations::copy (lane2, out, n);
        if (const float offset2 = record.phase2.load(); offset2 != 0.0f)
            shiftPhases (lane2, n, offset2);
        if (const float offset1 = record.phase1.load(); offset1 != 0.0f)
            shiftPhases (out, n, offset1);

        const auto& wave1 = waves.shape (record.wave1.load());
        const auto& wave2 = waves.shape (record.wave2.load());
        for (int i = 0; i < n; ++i)
            out[i] = wave1.processSample (out[i]) * (1.0f - m) + wave2.processSample (lane2[i]) * m;
    }

    const bool bipolar = record.bipolar.load();
    masterData.modPolarityMap.set (modId, bipolar ? 1 : 0);

    if (n > 0)
    {
        float* const out = outBlock.getChannelPointer (0);
        if (bipolar)
            juce::FloatVectorOperations::add (out, -0.5f, n);

        slider0.applyGain (out, n);

        const float lo = bipolar ? -0.5f : 0.0f;
        juce::FloatVectorOperations::clip (out, out, lo, lo + 1.0f, n);
    }

    if (outBlock.getNumSamples() > 0)
        displayValue = outBlock.getSample (0, juce::jmax (n - 1, 0)) + (bipolar ? 0.5f : 0.0f);

    publishRendered (modId, n);
}

void VoLfoEngine::syncToHost (float ppq, bool force)
{
    const bool align = force || firstBlock;
    if (align)
        phasor.setIncrement (rateHz (record.rate.value.load(), phasor.synced, phasor.getTempo()) * phasor.getInvSampleRate());

    // The host-derived phase uses the increment the LFO is heading for, so that the phase
    // matches the host position even while a rate change still glides.
    const float increment = phasor.getTargetIncrement();

    if (phasor.synced)
        phasor.setPhase (frac (std::abs (ppq) * (phasor.getSamplesPerBeat() * increment)));
    else if (align && ppq >= 0.0f)
        phasor.setPhase (frac ((std::abs (ppq) + 0.05f) * (increment * phasor.getSamplesPerBeat())));

    firstBlock = false;
}

void VoLfoEngine::updateDispSig()
{
    setDisp (50, phasor.getPhase());
    setDisp (51, displayValue);
    setDisp (52, record.bipolar.load() ? 1.0f : 0.0f);
}
