/*
 * Runs the random modulation source. Each block, the clock sets the ramp rate from the modulated
 * Rate knob, and the phasor advances the ramp through the output buffer. A wrap since the previous
 * block draws a new value, which is then held or glided to. The rendered values are shifted when
 * bipolar, smoothed, scaled by the level slider and published, and the last phase and value are
 * kept for the display. prepare must run before process, because it sizes the output block and the
 * phasor.
 */
#include "VoRndEngine.h"

#include <cmath>

using vo::clock::clampKnob;

VoRndEngine::VoRndEngine (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoModEngineBase (id, masterTree, md, sharedTables),
      clock (sharedTables.table(), SharedTable::rate20Hz, 20.0f),
      record (md.modSrcData)
{
    // Claim every key this source writes, so that the audio thread only updates them.
    for (int k : { 0, 1, 2, 50, 51 })
        setDisp (k, 0.0f);
    masterData.modPolarityMap.touch (modId);
}

VoRndEngine::~VoRndEngine() = default;

void VoRndEngine::setParamVal (const juce::String& name, float value)
{
    record.setParamVal (name, value);
}

void VoRndEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    VoModEngineBase::prepare (newSpec);
    prepareSliders();
    clock.phasor.prepare (newSpec);
    smoother.sampleRate = clock.phasor.getSampleRate();
    // A placeholder glide length: every draw resets the glide to one cycle of the ramp.
    valueGlide.reset (vo::rampSteps (0.001, newSpec.sampleRate));
    prepareBlk ((int) newSpec.maximumBlockSize, 1);
}

void VoRndEngine::reset()
{
    clock.phasor.reset();
    dispPhase = dispValue = 0.0f;
    smoother.state = 0.0f;
    // Setting the current value to the target ends a running glide without changing the level it
    // was heading for.
    valueGlide.setCurrentAndTargetValue (valueGlide.getTargetValue());
    resetSliders();
    outBlock.clear();
}

void VoRndEngine::renderHeld (float* out, int from, int to, bool linear) noexcept
{
    if (linear)
    {
        // Linear mode steps the glide once per sample, so a glide longer than a block carries on
        // across blocks.
        for (int i = from; i < to; ++i)
            out[i] = valueGlide.getNextValue();
    }
    else if (to > from)
    {
        // Stepped mode ignores valueGlide and repeats the last drawn value.
        juce::FloatVectorOperations::fill (out + from, heldValue, to - from);
    }
}

void VoRndEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const int n = renderLength (context);

    // The countdown saturates at 0, so a long run never wraps it around.
    refractory = juce::jmax (0, refractory - n);

    if (! record.power.load())
    {
        publishOff (n);
        return;
    }

    const bool synced = record.tempoSync.load();
    const float rate = clock.startBlock (masterData, synced, record.rate.value.load() + modulationOf (record.rate, 0));
    auto& phasor = clock.phasor;

    if (synced && ! record.rate.modulated.load() && masterData.isPlaying.load())
        syncToHost (masterData.ppqPos.load(), false);

    const bool linear = record.linearGlide.load();
    // An empty block has no channel data, so every write to out below is guarded by n > 0.
    float* const out = n > 0 ? outBlock.getChannelPointer (0) : nullptr;
    float p = phasor.getPhase();

    if (n > 0)
    {
        // The phases written here are overwritten below; only the final phase p is used, for wrap
        // detection and the display.
        phasor.process (out, n);
        p = phasor.getPhase();

        // A drop from the previous block's last phase to this one's means the ramp passed 1.
        // Several wraps in one block still draw once. A wrap inside the refractory time is dropped
        // rather than deferred, because previousPhase is updated anyway.
        if (previousPhase > p && refractory <= 0)
        {
            // The ramp wrapped inside this block: the new value starts at the wrap sample,
            // k samples before the block's last one.
            const float inc = phasor.getTargetIncrement();
            // k counts the samples since the wrap. Example: inc 0.01 and p 0.035 give k = 3; with
            // n = 64, s = 60.
            const int k = inc > 0.0f ? vo::truncToInt (std::fmod (p, 1.0f) / inc) : 0;
            // A k larger than the block, e.g. 100 with n = 64, clamps s to 0.
            const int s = juce::jlimit (0, n - 1, n - 1 - k);

            // The whole block first continues the old value or glide, so the samples before s keep
            // it; the part from s is then overwritten.
            renderHeld (out, 0, n, linear);

            const float v = random.nextFloat();
            heldValue = v;
            // The cycle length in samples, e.g. 48000 Hz / 2 Hz = 24000 glide steps. The rate
            // floor avoids a division by zero, and the limit keeps the int cast in range.
            const double cycle = std::round ((double) phasor.getSampleRate() / (double) juce::jmax (rate, 1.0e-6f));
            valueGlide.reset ((int) juce::jlimit (1.0, 1.0e9, cycle));
            valueGlide.setTargetValue (v);

            if (linear)
                renderHeld (out, s, n, true);
            else
                juce::FloatVectorOperations::fill (out + s, v, n - s);

            refractory = refractorySamples;
        }
        else
        {
            renderHeld (out, 0, n, linear);
        }
    }
    // Stored even without a draw, so the next block compares against this block's end.
    previousPhase = p;

    const bool bipolar = record.bipolar.load();
    masterData.modPolarityMap.set (modId, bipolar ? 1 : 0);
    if (bipolar && n > 0)
        juce::FloatVectorOperations::add (out, -0.5f, n);

    smoother.setSmooth (tables.table(), clampKnob (record.smooth.value.load() + modulationOf (record.smooth, 1)));
    slider0.setTargetValue (clampKnob (record.level.value.load() + modulationOf (record.level, 2)));

    if (n > 0)
    {
        if (smoother.isOn())
            smoother.process (out, n);
        slider0.applyGain (out, n);
    }

    dispPhase = p;
    if (outBlock.getNumSamples() > 0)
        dispValue = outBlock.getSample (0, juce::jmax (n - 1, 0)) + (bipolar ? 0.5f : 0.0f) + random.nextFloat() * 1.0e-7f;

    publishRendered (modId, n);
}

void VoRndEngine::syncToHost (double ppq, bool force)
{
    auto& phasor = clock.phasor;
    // Uses the unmodulated Rate control at the phasor's current tempo; a modulated rate never
    // reaches this call from process.
    phasor.setIncrement (clock.rateHz (record.rate.value.load(), phasor.synced, phasor.getTempo()) * phasor.getInvSampleRate());

    // As the LFO, the phase follows the increment the ramp is heading for; free, only a forced
    // sync places it. The random source never clears firstBlock: it aligns only while synced.
    vo::clock::placeFromHost (phasor, ppq, force);
}

void VoRndEngine::updateDispSig()
{
    setDisp (50, dispPhase);
    setDisp (51, dispValue);
}
