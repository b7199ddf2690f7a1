/*
 * Records a slice of the input while the trigger is held, then loops it forwards or backwards, as
 * the direction fixed at construction decides. process cuts the host block into chunks; each chunk
 * reads the controls, may split where the recording completes, and renders its segments through
 * record, play, the filters, pan, volume and two mixers. The recording state, the pass phase and
 * the capture buffer live in slot, which startRecording, record, completeRecording and play share.
 * prepare must run before process: until it sets chunkLen, a block is only sanitised.
 */
#include "BufferLoopEngine.h"

#include "BufferUnitCommon.h"

#include <cmath>
#include <limits>

namespace
{
// In free mode durationFor maps onto 5 ms..maxFreeSeconds, and 5 ms is also its lowest clamp in
// every mode.
constexpr float minDurationSeconds = 0.005f;
constexpr float maxFreeSeconds = 1.0f;
constexpr float passGlideSeconds = 0.01f;
constexpr float filterGlideSeconds = 0.0004f;
constexpr float volumeRampSeconds = 0.01f;
// passWindow is sampled at this many points over phase 0..1, and the table interpolates linearly
// between them.
constexpr int windowPoints = 256;

// Gain over one pass of the slice: 0 at both ends, 1 in the middle, rising steeply.
float passWindow (float p)
{
    // A raised cosine of the phase: p = 0.25 gives h = 0.5, and the 0.15 power lifts that to about
    // 0.90, so the gain stays near 1 for most of the pass and drops only close to both ends. jmax
    // keeps pow away from tiny negative rounding results.
    const double h = 0.5 * (1.0 - std::cos (2.0 * juce::MathConstants<double>::pi * (double) p));
    return (float) std::pow (juce::jmax (0.0, h), 0.15);
}
} // namespace

BufferLoopEngine::BufferLoopEngine (int unitId, juce::ValueTree& masterTree, MasterData& md, Direction dir)
    : VoFxEngineBase (unitId, masterTree, md), direction (dir)
{
    panner.setRule (juce::dsp::PannerRule::balanced);
    switchMixer.setMixingRule (VoDryWetMixer<float>::balanced);
    // The switch starts fully dry, so a fresh unit passes its input.
    switchMixer.setRampLength (switchRampSeconds);
    switchMixer.setWetMixProportion (0.0f);
    mixMixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    window.initialise (passWindow, 0.0f, 1.0f, windowPoints);
    lowpass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
    highpass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
    loadUnitStateFromVt (unitVt);
}

BufferLoopEngine::~BufferLoopEngine() = default;

//==============================================================================
void BufferLoopEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    const auto stereo = vo::fx::stereoSpec (newSpec);
    sampleRate = (float) stereo.sampleRate;

    switchMixer.prepare (stereo);
    switchMixer.setDryBlock (workBlk5);
    // chunkLen stays 0 until this line; process treats 0 as unprepared.
    chunkLen = vo::fx::chunkLimit (stereo, workBlk5);
    mixMixer.prepare (stereo);

    // The speed glide spans 10 ms of samples, which is 480 at 48 kHz.
    slot.increment.reset ((int) std::floor (sampleRate * passGlideSeconds));
    // Two channels for the longest slice at any tempo, plus its one silent end position.
    slot.capture.setSize (2, vo::buffer::bufferSamples (sampleRate), false, true, false);

    lowpass.prepare (stereo);
    highpass.prepare (stereo);
    volume.setRampDurationSeconds (volumeRampSeconds);
    volume.prepare (stereo);
    panner.prepare (stereo);
    // readSettings takes one ramp value per chunk, so these steps count chunks, not samples: 19 at
    // 48 kHz (48000 x 0.0004 = 19.2).
    const int filterSteps = (int) std::floor (sampleRate * filterGlideSeconds);
    lowpassRamp.reset (filterSteps);
    highpassRamp.reset (filterSteps);

    // reset comes last, so the ramps that were just sized are snapped and the slot starts empty.
    reset();
}

void BufferLoopEngine::reset()
{
    switchMixer.setWetMixProportion (0.0f);
    switchMixer.reset();
    mixMixer.reset();
    volume.reset();
    panner.setPan (0.0f);
    panner.reset();
    // The filter controls jump to their last targets instead of gliding from stale values.
    lowpassRamp.setCurrentAndTargetValue (lowpassRamp.getTargetValue());
    highpassRamp.setCurrentAndTargetValue (highpassRamp.getTargetValue());

    // Every position a pass reads is written by the next recording before it plays, so the
    // capture buffer itself needs no clearing.
    restartPass();
    slot.recording = false;
    slot.playing = false;
    slot.atPassStart = false;
    slot.length = 0;
    slot.remaining = 0;

    lowpass.reset();
    highpass.reset();
    triggerOn = false;
    // The next readSettings sees fresh and snaps the filter ramps.
    needsUpdate = true;
}

void BufferLoopEngine::setDryBlk (juce::dsp::AudioBlock<float>& blk)
{
    switchMixer.setDryBlock (blk);
    // Before prepare the length stays 0, so process still treats the unit as unprepared.
    if (chunkLen > 0)
        chunkLen = vo::fx::chunkLimit (spec, blk);
}

void BufferLoopEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': power = vo::isOn (value); break;
        case 'b': sync = vo::isOn (value); break;
        case 'c': durationParam.handleParamVals (name, value); break;
        case 'd': speedParam.handleParamVals (name, value); break;
        case 'e': volumeParam.handleParamVals (name, value); break;
        case 'f': mixParam.handleParamVals (name, value); break;
        case 'g': panParam.handleParamVals (name, value); break;
        case 'h': highpassVal = vo::clamp01 (value); break;
        case 'i': lowpassVal = vo::clamp01 (value); break;
        case 'j': triggerParam.handleParamVals (name, value); break;
        default: break;
    }
}

// Once released and idle the tail is 0; while the switch is still fading back it is 10 ms plus 50
// ms, so 0.06 s.
double BufferLoopEngine::getTailSeconds()
{
    // While the trigger may be on, a captured slice loops for as long as it is held.
    if (slot.recording || triggerParam.modulated.load() || vo::buffer::triggerIsOn (triggerParam.value.load()))
        return std::numeric_limits<double>::infinity();
    // Released: the switch returns to the dry signal, which passes untouched.
    return isIdle() ? 0.0 : (double) switchRampSeconds + 0.05;
}

float BufferLoopEngine::durationFor (float y, bool synced, float bpm) const noexcept
{
    float t;
    if (synced)
    {
        // Divisions "1/128" (index 0) .. "1/1" (index 17).
        const int index = y < 1.0e-5f ? 0 : (y > 0.999999f ? 17 : vo::truncToInt (17.5f * y));
        // y = 0.5 gives index 8 (17.5 x 0.5 = 8.75, truncated).
        t = CalcUtils::getSyncedDelayTime3 (index, 1.0f / bpm);
    }
    else
    {
        // A non-finite y reads as the lowest value.
        const float x = vo::clampFinite (y, 1.0e-5f, 0.999999f, 1.0e-5f);
        // The table's output is mapped linearly, giving 5 ms at 0 and 1 s at 1.
        t = minDurationSeconds + (maxFreeSeconds - minDurationSeconds) * sharedTable->processSample (SharedTable::logLin20, x);
    }
    // In every mode the result stays between 5 ms and the tempo limit: at 120 BPM 720 / 120 = 6 s,
    // which is held at 5 s; at 240 BPM the limit is 3 s.
    return juce::jlimit (minDurationSeconds, vo::buffer::maxTimeFor (bpm), t);
}

float BufferLoopEngine::playSpeedFor (float y) noexcept
{
    // y == y fails only for NaN, which plays at normal speed.
    if (! (y == y) || y == 0.5f)
        return 1.0f;
    if (y < 0.0f)
        return 0.25f;
    if (y > 1.0f)
        return 4.0f;
    // Two straight lines that meet at 1 when y = 0.5: y = 0.25 gives 0.625, and y = 0.75 gives
    // 2.5.
    return y > 0.5f ? 1.0f + 6.0f * (y - 0.5f) : 0.25f + 1.5f * y;
}

//==============================================================================
void BufferLoopEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (chunkLen == 0) // not prepared
    {
        sanitise (block);
        return;
    }
    // Controls are read once per chunk, so chunkLen bounds how long they stay fixed.
    vo::fx::forEachPiece (block, block.getNumChannels(), chunkLen, [this] (const juce::dsp::AudioBlock<float>& b) { processChunk (b); });
}

void BufferLoopEngine::processChunk (const juce::dsp::AudioBlock<float>& block)
{
    const float bpm = vo::buffer::tempoOf (masterData);
    // Settings, the trigger among them, are read only while checkPower reports the unit on; while
    // it is off, triggerOn keeps its last value.
    if (checkPower (power.load()))
        readSettings (bpm);
    else
        mixMixer.setWetMixProportion (0.0f); // the slice is muted, the dry signal passes

    // The block is split where the recording completes, so that the loop and the switch's
    // crossfade start at that sample.
    const size_t n = block.getNumSamples();
    size_t split = n;
    if (slot.recording && ! slot.playing)
        split = juce::jmin (n, (size_t) slot.remaining);

    if (split > 0)
        renderSegment (block.getSubBlock (0, split));
    if (slot.recording && ! slot.playing && slot.remaining == 0)
        completeRecording();
    if (split < n)
        renderSegment (block.getSubBlock (split, n - split));

    // Released and back on the dry side: the loop stops.
    if (! triggerOn && slot.playing && ! switchMixer.isRamping())
        slot.playing = false;

    sanitise (block);
}

void BufferLoopEngine::readSettings (float bpm)
{
    // fresh is true on the first chunk after a reset, and it makes the filter ramps snap below.
    const bool fresh = takeNeedsUpdate();
    const auto& md = masterData;

    const float trigMod = vo::fx::modOffset (md, triggerParam);
    triggerOn = vo::buffer::triggerIsOn (triggerParam.value.load() + trigMod);
    publishDisp (0, trigMod);

    const float durMod = vo::fx::modOffset (md, durationParam);
    publishDisp (1, durMod);
    // slot.recording stays true until the trigger is released, so one press records one slice,
    // even after its loop has started.
    if (triggerOn && ! slot.recording)
        startRecording (durationParam.value.load() + durMod, bpm);
    if (! triggerOn)
    {
        slot.recording = false;
        switchMixer.setWetMixProportion (0.0f); // back to dry over the switch's ramp
    }

    // One pass of the slice takes T / speed.
    const float speedMod = vo::fx::modOffset (md, speedParam);
    const float speed = playSpeedFor (speedParam.value.load() + speedMod);
    // This is the phase step per sample: at T = 0.5 s, speed 1 and 48 kHz it is 2 / 48000, so one
    // pass takes 24000 samples. The 0.25 cap keeps every pass at least four samples long.
    slot.increment.setTargetValue (juce::jmin (0.25, std::abs ((double) speed * slot.passRate) / sampleRate));
    publishDisp (2, speedMod);

    // Filter values glide one step per block.
    lowpassRamp.setTargetValue (lowpassVal.load());
    highpassRamp.setTargetValue (highpassVal.load());
    if (fresh)
    {
        lowpassRamp.setCurrentAndTargetValue (lowpassRamp.getTargetValue());
        highpassRamp.setCurrentAndTargetValue (highpassRamp.getTargetValue());
    }
    // Each ramp gives one value per chunk.
    const float lpHz = sharedTable->processSample (SharedTable::hz50to20000, lowpassRamp.getNextValue());
    const float hpHz = sharedTable->processSample (SharedTable::hz20to5000, highpassRamp.getNextValue());
    lowpass.setCutoffFrequency (vo::fx::safeCutoff (lpHz, sampleRate));
    highpass.setCutoffFrequency (vo::fx::safeCutoff (hpHz, sampleRate));

    const float volMod = vo::fx::modOffset (md, volumeParam);
    const float v = volumeParam.value.load() + volMod;
    // v = 0.25 gives a gain of 0.5; anything above 1 gives the maximum of 2.0.
    volume.setGainLinear (v < 0.0f ? 0.0f : (v > 1.0f ? 2.0f : 2.0f * v)); // 0.5 is unity
    publishDisp (3, volMod);

    const float mixMod = vo::fx::modOffset (md, mixParam);
    const float m = mixParam.value.load() + mixMod;
    constexpr float lo = 1.0e-7f, hi = 0.9999999f;
    // The curve favours the dry side: m = 0.5 gives 0.5^2.1, which is about 0.23 wet. The result
    // stays strictly inside 0..1.
    const float wet = m < 0.0f ? lo : (m > 1.0f ? hi : juce::jlimit (lo, hi, std::pow (m, 2.1f)));
    mixMixer.setWetMixProportion (wet);
    publishDisp (4, mixMod);

    const float panMod = vo::fx::modOffset (md, panParam);
    const float p = juce::jlimit (1.0e-5f, 0.999999f, panParam.value.load() + panMod);
    // p = 0.75 pans to 0.5.
    panner.setPan (juce::jlimit (-1.0f, 1.0f, 2.0f * p - 1.0f));
    publishDisp (5, panMod);
}

void BufferLoopEngine::startRecording (float y, float bpm)
{
    const float t = durationFor (y, sync.load(), bpm);
    const int capacity = slot.capture.getNumSamples();

    slot.recording = true;
    slot.playing = false;
    slot.atPassStart = false;
    // At least 1024 samples, and at most capacity - 1, so that index length, which play reads and
    // which is kept silent below, still fits in the buffer. At 48 kHz a 0.5 s slice is 24000
    // samples.
    slot.length = juce::jlimit (1, juce::jmax (1, capacity - 1), juce::jmax (minSliceSamples, (int) (sampleRate * t)));
    slot.remaining = slot.length;
    restartPass();
    // Passes per second at speed 1; readSettings scales this by the speed to get the phase step.
    slot.passRate = t <= 0.003f ? 333.33f : 1.0f / t;

    // The one position of 0..length that the recording does not write stays silent.
    const int silentPos = direction == Direction::backwards ? 0 : slot.length;
    for (int ch = 0; ch < slot.capture.getNumChannels(); ++ch)
        slot.capture.setSample (ch, silentPos, 0.0f);
}

void BufferLoopEngine::completeRecording()
{
    // Fade-in over the first positions a pass plays (for the reverse unit the end of the
    // recorded audio).
    for (int ch = 0; ch < slot.capture.getNumChannels(); ++ch)
    {
        float* buf = slot.capture.getWritePointer (ch);
        // Sample i is scaled by i / 127, so position 0 is silent and position 127 keeps its full
        // level.
        for (int i = 0; i < fadeInSamples; ++i)
            buf[i] *= (float) i / (float) (fadeInSamples - 1);
    }

    restartPass();
    // The next played sample starts at phase 0 instead of advancing first.
    slot.atPassStart = true;
    slot.playing = true;
    switchMixer.setWetMixProportion (1.0f); // crossfade from dry to the loop

    // The loop path rested while the unit was idle: start it from a clean state.
    lowpass.reset();
    highpass.reset();
    volume.reset();
    panner.reset();
    mixMixer.reset();
}

bool BufferLoopEngine::isIdle() const noexcept
{
    // Idle needs all three conditions: no loop, a switch aimed fully dry, and a finished ramp.
    // While the switch is still fading back after release, segments keep rendering.
    return ! slot.playing && switchMixer.getTargetGains().wet == 0.0f && ! switchMixer.isRamping();
}

//==============================================================================
void BufferLoopEngine::renderSegment (const juce::dsp::AudioBlock<float>& seg)
{
    // The recording is written before play can overwrite seg, so it captures the unprocessed
    // input.
    if (slot.recording && ! slot.playing && slot.remaining > 0)
        record (seg);

    // Idle, the switch passes the dry signal alone: the input is the output.
    if (isIdle())
        return;

    auto audio = seg.getSubsetChannelBlock (0, juce::jmin ((size_t) 2, seg.getNumChannels()));
    // Both mixers copy the dry input before play replaces the samples, so the switch's dry side is
    // the untouched input.
    switchMixer.pushDrySamples (audio);
    mixMixer.pushDrySamples (audio);

    play (audio);
    juce::dsp::ProcessContextReplacing<float> ctx (audio);
    lowpass.process (ctx);
    highpass.process (ctx);
    // Only stereo segments are panned.
    if (audio.getNumChannels() == 2)
        panner.process (ctx);
    volume.process (ctx);

    // mixMixer blends the dry input with the processed loop first; switchMixer then crossfades
    // between the dry input and that blend.
    mixMixer.mixWetSamples (audio);
    switchMixer.mixWetSamples (audio);
}

void BufferLoopEngine::record (const juce::dsp::AudioBlock<float>& seg) noexcept
{
    // A segment can hold more samples than remain to be recorded, as the last piece before the
    // split does.
    const int count = juce::jmin (slot.remaining, (int) seg.getNumSamples());
    // done counts the samples already written, so each segment continues where the last one
    // stopped.
    const int done = slot.length - slot.remaining;
    const int numCh = juce::jmin (slot.capture.getNumChannels(), (int) seg.getNumChannels());

    for (int ch = 0; ch < numCh; ++ch)
    {
        const float* in = seg.getChannelPointer ((size_t) ch);
        float* buf = slot.capture.getWritePointer (ch);

        if (direction == Direction::forwards)
        {
            // Recorded sample i goes to position i.
            for (int i = 0; i < count; ++i)
                buf[done + i] = sanitise (in[i]);
        }
        else
        {
            // Recorded sample i goes to position length - i: a pass from 0 upwards plays it
            // backwards.
            for (int i = 0; i < count; ++i)
                buf[slot.length - done - i] = sanitise (in[i]);
        }
    }
    slot.remaining -= count;
}

void BufferLoopEngine::play (const juce::dsp::AudioBlock<float>& seg) noexcept
{
    if (! slot.playing)
    {
        // Until a slice is completed, the loop side outputs silence.
        seg.clear();
        return;
    }

    const int n = (int) seg.getNumSamples();
    const int numCh = juce::jmin (slot.capture.getNumChannels(), (int) seg.getNumChannels());
    const int len = slot.length;

    for (int j = 0; j < n; ++j)
    {
        // The first played sample has phase 0; the phase then wraps into [0, 1).
        if (slot.atPassStart)
            slot.atPassStart = false;
        else
        {
            slot.phase += slot.increment.getNextValue();
            if (slot.phase >= 1.0)
                slot.phase -= 1.0;
        }

        const double q = slot.phase * len;
        // Example: with len 1000 and phase 0.2505, q = 250.5, k = 250, k1 = 251 and frac = 0.5. k1
        // wraps to 0 only when k is len.
        const int k = juce::jlimit (0, len, (int) q);
        const int k1 = k + 1 > len ? 0 : k + 1;
        const float frac = (float) (q - k);
        // The window depends only on the phase, so every pass gets the same fade at both ends,
        // whatever the speed.
        const float w = window.processSample ((float) slot.phase);

        for (int ch = 0; ch < numCh; ++ch)
        {
            const float* buf = slot.capture.getReadPointer (ch);
            seg.getChannelPointer ((size_t) ch)[j] = w * (buf[k] + (buf[k1] - buf[k]) * frac);
        }
    }
}

void BufferLoopEngine::restartPass() noexcept
{
    slot.phase = 0.0;
    // A new pass jumps straight to the current target speed instead of gliding from the previous
    // one.
    slot.increment.setCurrentAndTargetValue (slot.increment.getTargetValue());
}
