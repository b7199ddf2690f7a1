/*
 * Shared machinery of the delay units: DelayDataBase maps property letters to the delay controls,
 * DlDelayLine owns the raw line memory, and DlEngineBase sizes that line for the host tempo, turns
 * controls into per-sample delay times and wraps the feedback processing in input and output
 * stages. process hands pieces of at most maximumBlockSize samples to processDelayBlock.
 * preProcess reads the controls, feeds the ducker, fills the time block, pushes the dry signal and
 * applies the reverse; postProcess applies the output gain, the ducking and the wet mix.
 * postProcess also stores in tailState what getTailSeconds uses to estimate the echo tail.
 */
#include "DlEngineBase.h"

#include "core/Intake.h"
#include "effects/FxCommon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Straight note values of the eight divisions 1/128 .. 1/1, in seconds times BPM.
constexpr float straightFactors[8] = { 1.875f, 3.75f, 7.5f, 15.0f, 30.0f, 60.0f, 120.0f, 240.0f };

// The cutoff of the one-pole glide on the delay times; prepareGlobalStuff turns it into
// glide.coef.
constexpr double glideHz = 0.6;
// getTailSeconds counts echo passes until the first echo has decayed below this level.
constexpr float silenceLevel = 1.0e-6f; // -120 dBFS

// Non-finite values read as the lower bound.
float clampTo (float x, float lo, float hi) noexcept { return vo::clampFinite (x, lo, hi, lo); }

float dbToGain (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

// The longest delay at a tempo: 540 / BPM seconds, at least 1.5 s.
float tempoMaxSeconds (float bpm) noexcept
{
    const float s = 540.0f / bpm;
    return s > 1.5f ? s : 1.5f;
}
} // namespace

//==============================================================================
bool DelayDataBase::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        // Every recognised letter returns true; unknown names return false and are left to the
        // caller.
        case 'a': power = vo::isOn (value); return true;
        case 'b': sync = vo::isOn (value); return true;
        case 'c': pingPong = vo::isOn (value); return true;
        case 'd': reverse = vo::isOn (value); return true;
        case 'e': time.handleParamVals (name, value); return true;
        case 'f': offset.handleParamVals (name, value); return true;
        case 'g': lrOffset.handleParamVals (name, value); return true;
        case 'h': feedback.handleParamVals (name, value); return true;
        case 'i': hpFreq.handleParamVals (name, value); return true;
        case 'j': lpFreq.handleParamVals (name, value); return true;
        case 'k': gain.handleParamVals (name, value); return true;
        case 'l': wetMix.handleParamVals (name, value); return true;
        case 'm': duckSens = vo::clamp01 (value); return true;
        case 'n': duckRelease = vo::clamp01 (value); return true;
        // Only the integer part is kept; syncedSeconds treats 1 and 2 as variants and any other
        // value as a straight note.
        case 'o': divType = vo::truncToInt (value); return true;
        default: return false;
    }
}

//==============================================================================
void DlDelayLine::allocate (int channels, int maxDelaySamples)
{
    maxDelaySamples = std::max (maxDelaySamples, 1);
    channels = std::max (channels, 1);
    // Memory is replaced only when the channel count or the size changes; otherwise the existing
    // block is reused.
    if (data == nullptr || channels != numChannels || maxDelaySamples + 2 != size)
    {
        data.free(); // the old memory goes before the new arrives
        numChannels = channels;
        size = maxDelaySamples + 2;
        data.malloc ((size_t) numChannels * (size_t) size); // never read before it is written
    }
    maxDelay = (float) maxDelaySamples;
    // Every allocate ends in reset, whether the memory was reused or not, so the write position
    // and the counters restart.
    reset();
}

void DlDelayLine::reset() noexcept
{
    writePos = 0;
    framesWritten = 0;
    silentFrames = 0;
}

//==============================================================================
DlEngineBase::DlEngineBase (int id, juce::ValueTree& masterTree, MasterData& md)
    : VoFxEngineBase (id, masterTree, md)
{
    unitMixer.setMixingRule (VoDryWetMixer<float>::squareRoot3dB);
    unitMixer.setWetMixProportion (0.3f);
    // The output gain starts silent, and the unit mixes 0.3 wet until preProcess applies the Mix.
    outGain.setGainLinear (0.0f);
}

DlEngineBase::~DlEngineBase() = default;

float DlEngineBase::syncedSeconds (int division, int variant, float bpm) noexcept
{
    // Out-of-range divisions are held to 0..7. Variant 1 scales the note by 2/3 and variant 2 by
    // 1.5: division 4 (30) with variant 2 at 120 BPM is 45 / 120 = 0.375 s.
    const float f = straightFactors[vo::clampInt (division, 0, 7)];
    const float factor = variant == 1 ? f * 0.666667f : (variant == 2 ? f * 1.5f : f);
    return factor / bpm;
}

float DlEngineBase::currentBpm() const noexcept
{
    const float bpm = masterData.bpm.load();
    // A non-finite tempo reads as 120 BPM; slow tempos stop at minBpm, which keeps the 540 / BPM
    // limits finite.
    return std::isfinite (bpm) ? std::max (bpm, minBpm) : 120.0f;
}

float DlEngineBase::cutoffHz (int curve, float control) const noexcept
{
    // curve selects a SharedTable mapping from the 0..1 control to Hz, and safeCutoff bounds the
    // result for the sample rate.
    return vo::fx::safeCutoff (sharedTable->processSample (curve, control), spec.sampleRate);
}

int DlEngineBase::lineSamplesFor (float bpm, double rate) noexcept
{
    // The longest delay at this tempo is scaled by lineHeadroom, but never beyond what the slowest
    // tempo needs; the result is at least 2048 samples and at most maxLineSamples.
    const double longest = std::max (1.5, 540.0 / (double) std::max (bpm, minBpm));
    const double floorLongest = 540.0 / (double) minBpm;
    const double seconds = std::min ((double) lineHeadroom * longest, floorLongest);
    return (int) std::min ((double) maxLineSamples, std::max (2048.0, std::round (seconds * rate)));
}

//==============================================================================
void DlEngineBase::updateMaxDelay() noexcept
{
    // Example at 120 BPM and 48 kHz: 4.5 s gives n = 216000 samples, which is used unless the line
    // holds less.
    maxDelaySec = tempoMaxSeconds (currentBpm());
    float n = maxDelaySec * sampleRateF;
    n = n > 2048.0f ? std::round (n) : 2048.0f;

    // A tempo below what the memory holds uses the whole line.
    const float capacity = delayLine.getMaxDelay() - 128.0f;
    if (n > capacity)
    {
        n = capacity;
        maxDelaySec = n / sampleRateF;
    }
    // A further 16 samples of margin come off the playable maximum; limitSec reports that maximum
    // in seconds.
    maxDelaySamples = n - 16.0f;
    tailState.maxSec = maxDelaySec;
    tailState.limitSec = maxDelaySamples / sampleRateF;
}

void DlEngineBase::prepareGlobalStuff (const juce::dsp::ProcessSpec& newSpec)
{
    const auto stereo = vo::fx::stereoSpec (newSpec);
    const double rate = stereo.sampleRate;
    const auto maxBlock = stereo.maximumBlockSize;
    spec = newSpec;
    spec.sampleRate = rate;

    sampleRateF = (float) rate;
    tailState.sampleRate = rate;

    // The line for the current tempo, with room to spare (see the class comment).
    delayLine.allocate (2, lineSamplesFor (currentBpm(), rate) + 128);
    // Clearing the flag lets checkLineFits make a request again for this new line.
    longerLineRequested = false;
    updateMaxDelay();

    // The reverse window is one second of samples, and the buffer holds 512 spare frames beyond
    // it.
    revLength = std::max (1, (int) rate);
    revWritePos = 0;
    revBuffer.setSize (2, revLength + 512, false, true, false);
    revBuffer.clear();
    reverseWasOn = false;

    // The time block: the shared scratch slot when it is large enough, else our own.
    timeBlk = workBlk3;
    // Each piece fills up to maximumBlockSize time values in each of two channels, so a smaller
    // shared block is replaced by ownTimeBuffer.
    if (timeBlk.getNumChannels() < 2 || timeBlk.getNumSamples() < maxBlock)
    {
        ownTimeBuffer.setSize (2, (int) maxBlock, false, true, false);
        timeBlk = juce::dsp::AudioBlock<float> (ownTimeBuffer);
    }

    scratchStride = (int) maxBlock + 8;
    // Four rows of maxBlock + 8 floats, zeroed once.
    loopScratch.allocate ((size_t) (4 * scratchStride), true);

    ducker.prepare (stereo);
    // The one-pole coefficient is g / (1 + g) with g = tan(pi fc / rate); at 48 kHz both g and
    // coef are about 3.9e-5.
    glide.coef = [&] { const double g = std::tan (juce::MathConstants<double>::pi * glideHz / rate); return g / (1.0 + g); }();
    feedbackFilters.prepare (stereo);
    // The feedback filters start at the bottom of the high-pass curve and at 12 kHz for the
    // low-pass, until preProcess sets them.
    feedbackFilters.setCutoffs (cutoffHz (SharedTable::hz20to1200, 0.0f), vo::fx::safeCutoff (12000.0f, rate));
    unitMixer.prepare (stereo);
    unitMixer.setWetMixProportion (0.3f);

    outGain.prepare (stereo);
    outGain.setRampDurationSeconds (gainRampSec);

    // Each smoother snaps to its target so that the first block does not glide from stale values.
    const int steps = vo::fx::rampSteps (shortRampSec, rate);
    for (auto* sm : { &fbGainSm, &hpSm, &lpSm })
    {
        sm->reset (steps);
        sm->setCurrentAndTargetValue (sm->getTargetValue());
    }

    // Until this flag is set, process passes its input through unchanged.
    prepared = true;
}

void DlEngineBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    prepareGlobalStuff (newSpec);
    // The unit's own part is prepared after the shared line and the scratch memory exist; reset
    // runs last and clears everything the preparation sized.
    prepareOwn (vo::fx::stereoSpec (spec));
    setDryBlk (workBlk5);
    reset();
}

void DlEngineBase::reset()
{
    // The shared state resets before the unit's own state; needsUpdate then makes the next block
    // snap its smoothers and the glide.
    resetGlobalStuff();
    resetOwn();
    needsUpdate = true;
}

void DlEngineBase::resetGlobalStuff()
{
    delayLine.reset();
    feedbackFilters.reset(); // a reset replays exactly: no filter state survives it
    unitMixer.reset();
    fbSample = {};
    ducker.reset();
    revWritePos = 0;
    // The one-second buffer is cleared only if the reverse was in use.
    if (reverseWasOn)
        clearReverse();
    // The maximum is recomputed because the tempo may have changed since prepare.
    updateMaxDelay();
    needsUpdate = true;
}

void DlEngineBase::clearReverse() noexcept
{
    revBuffer.clear();
    revWritePos = 0;
    reverseWasOn = false;
}

//==============================================================================
void DlEngineBase::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& out = context.getOutputBlock();
    // With separate buffers the input is copied first, so an unprepared unit still passes it.
    if (context.usesSeparateInputAndOutputBlocks())
        out.copyFrom (context.getInputBlock());

    if (! prepared)
        return;

    // Denormals are flushed to zero for the whole call.
    juce::ScopedNoDenormals noDenormals;
    // Pieces of at most maximumBlockSize samples stay within the time block and the scratch memory
    // sized in prepare.
    vo::fx::forEachPiece (out, 2, std::max<size_t> (1, spec.maximumBlockSize), [this] (const juce::dsp::AudioBlock<float>& piece) {
        for (size_t ch = 0; ch < piece.getNumChannels(); ++ch)
            vo::fx::limitInput (piece.getChannelPointer (ch), (int) piece.getNumSamples());
        processDelayBlock (piece);
        sanitise (piece);
    });
    // The display is published once per host block, with the block's full length.
    publishDisplay ((int) out.getNumSamples(), false);
}

//==============================================================================
DlEngineBase::Times DlEngineBase::computeTimes (float timeSum, float offsetSum, float lrSum, float bpm, float maxSec) const noexcept
{
    float t;
    if (data.sync.load())
    {
        // x = 0.5 gives division 3 (7.5 x 0.5 = 3.75, truncated), the 1/16 note: 15 / BPM seconds.
        const float x = clampTo (data.time.value.load() + timeSum, 0.00001f, 0.999999f);
        t = syncedSeconds ((int) (7.5f * x), data.divType.load(), bpm);
    }
    else
    {
        // e^(-3.506558) = 0.03: 30 ms .. 1 s; modulation acts in seconds after the curve.
        const float v = data.time.value.load();
        // Modulation adds half its value in seconds, so timeSum = 0.2 adds 0.1 s. The result is
        // held between 30 ms and maxSec.
        t = juce::dsp::FastMathApproximations::exp (3.506558f * (v - 1.0f)) + 0.5f * timeSum;
        t = t < 0.03f ? 0.03f : std::min (maxSec, t);
    }

    const float u = clampTo (offsetSum, -0.999999f, 0.999999f);
    const float v = sharedTable->processSample (SharedTable::bipolarPower23, u) + data.offset.value.load();
    // f runs from 2/3 to 4/3 of t; v = 0.5 gives 1.0, which leaves the left time unchanged.
    const float f = 0.666666f + 0.666667f * clampTo (v, 0.00001f, 0.999999f);
    const float left = t * f;

    float r = 1.0f;
    const float lr = data.lrOffset.value.load();
    // With the knob at its centre and no modulation r stays exactly 1, so both channels match; the
    // formula below would give 1.0017 at s = 0.5.
    if (! (lr == 0.5f && lrSum == 0.0f))
    {
        const float s = lr + lrSum;
        r = s < 0.00000001f ? 0.67f : (s > 1.0f ? 1.3333334f : 0.67f + 0.66333336f * s);
    }
    // The right time, r times the left, is capped at maxSec.
    return { left, std::min (r * left, maxSec) };
}

void DlEngineBase::updateDelayTime (int numSamples)
{
    const float timeSum = modSum (data.time);
    const float offsetSum = modSum (data.offset);
    const float lrSum = modSum (data.lrOffset);
    publishDisp (0, timeSum);
    publishDisp (1, offsetSum);
    publishDisp (2, lrSum);

    // maxDelaySec comes from updateMaxDelay, already shortened when the line holds less than the
    // tempo allows.
    const auto times = computeTimes (timeSum, offsetSum, lrSum, currentBpm(), maxDelaySec);
    timeSecL = times.left;
    timeSecR = times.right;
    // This check uses the full tempo maximum, so a line that is too short for the wanted times
    // gets noticed.
    checkLineFits (timeSum, offsetSum, lrSum);

    const float samplesL = timeSecL * sampleRateF;
    const float samplesR = timeSecR * sampleRateF;
    // Each channel's row holds one constant target for the block, and smoothDelayTime turns it
    // into a glide.
    std::fill_n (timeChannel (0), numSamples, samplesL);
    std::fill_n (timeChannel (1), numSamples, samplesR);

    // After a reset or a state load the glide jumps to the new times instead of sliding.
    snapGlide = needsUpdate.load();
}

void DlEngineBase::checkLineFits (float timeSum, float offsetSum, float lrSum) noexcept
{
    // One request per line: prepareGlobalStuff clears the flag when the new line arrives.
    if (longerLineRequested)
        return;

    // The times as the full maximum of the current tempo allows them, against the longest
    // delay this line can give (the maximum that updateMaxDelay would set for it).
    const float bpm = currentBpm();
    const auto wanted = computeTimes (timeSum, offsetSum, lrSum, bpm, tempoMaxSeconds (bpm));
    const float lineLimit = delayLine.getMaxDelay() - 128.0f - 16.0f;
    // Both conditions must hold: the wanted time exceeds this line, and a freshly sized line would
    // be larger; otherwise a rebuild would not help.
    if (std::max (wanted.left, wanted.right) * sampleRateF > lineLimit
        && lineSamplesFor (bpm, spec.sampleRate) > (int) (delayLine.getMaxDelay() - 128.0f))
    {
        longerLineRequested = true;
        requestRebuild();
    }
}

void DlEngineBase::smoothDelayTime (int numSamples)
{
    float* t[2] = { timeChannel (0), timeChannel (1) };
    if (snapGlide)
    {
        // Each channel starts exactly at its own time.
        glide.state = { (double) timeSecL * sampleRateF, (double) timeSecR * sampleRateF };
        // The time rows keep their constant targets, so this block plays those targets directly.
        return;
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        // The block holds one target per channel; once the glide has arrived (within a
        // thousandth of a sample) it stays there.
        const double target = (double) t[ch][0];
        // Once arrived, the row's constant target is used unchanged and the state is pinned to it.
        if (std::abs (glide.state[(size_t) ch] - target) < 1.0e-3)
        {
            glide.state[(size_t) ch] = target;
            continue;
        }
        for (int i = 0; i < numSamples; ++i)
            t[ch][i] = (float) glide.process (ch, (double) t[ch][i]);
    }
}

void DlEngineBase::skipTimeGlide (int numSamples) noexcept
{
    if (snapGlide)
    {
        glide.state = { (double) timeSecL * sampleRateF, (double) timeSecR * sampleRateF };
        return;
    }
    // Per sample the distance to a steady target shrinks by 1 - 2 coef.
    const double shrink = std::pow (1.0 - 2.0 * glide.coef, (double) numSamples);
    for (int ch = 0; ch < 2; ++ch)
    {
        const double target = (double) timeChannel (ch)[0];
        auto& state = glide.state[(size_t) ch];
        // This uses the same arrival threshold as smoothDelayTime.
        state = std::abs (state - target) < 1.0e-3 ? target : target - (target - state) * shrink;
    }
}

bool DlEngineBase::followsControlsAtRest() const noexcept
{
    // A modulated feedback, filter, gain or Mix knob, a powered-off unit or a modulated knob of
    // the unit's own each stop the controls from being followed at rest.
    for (const auto* p : { &data.feedback, &data.hpFreq, &data.lpFreq, &data.gain, &data.wetMix })
        if (p->modulated.load())
            return false;
    return data.power.load() && ! ownKnobsModulated();
}

void DlEngineBase::advanceWhileResting (int numSamples) noexcept
{
    // Following at rest steps the delay times piece by piece, so the glide lands where real
    // processing would have left it.
    if (followsModulation() && followsControlsAtRest())
        vo::fx::forEachPieceLength (numSamples, std::max<size_t> (1, spec.maximumBlockSize), [this] (int n) {
            updateDelayTime (n);
            skipTimeGlide (n);
        });
    // The line advances by the skipped samples in either case.
    delayLine.writeSilence (numSamples);
}

//==============================================================================
void DlEngineBase::preProcess (const juce::dsp::AudioBlock<float>& block)
{
    const int n = (int) block.getNumSamples();

    // 1. Ducking: the detector hears the block as it enters the unit.
    duckOn = data.duckSens.load() > 0.0f;
    if (duckOn)
    {
        ducker.setControls (data.duckSens.load(), data.duckRelease.load());
        // The detector gets the block before the reverse and the delay change it.
        ducker.pushSourceSamples (juce::dsp::AudioBlock<const float> (block));
    }

    // 2. Delay times.
    updateDelayTime (n);

    // poweringOn means the unit is on now but wasOff was marked by an earlier block that was off.
    const bool poweringOn = data.power.load() && wasOff.load();
    if (data.power.load())
    {
        // 3. Parameters. Power on after a pause resets the engine first (the wet share then
        // fades in from 0 over the mixer's ramp).
        if (poweringOn)
        {
            checkPower (true);
            // The times are read again after the reset, so snapGlide picks up the needsUpdate that
            // reset sets.
            updateDelayTime (n);
        }
        const bool snap = needsUpdate.load();

        const float fbSum = modSum (data.feedback);
        // Feedback stays between 0.00001 and 1.
        fbGainSm.setTargetValue (clampTo (data.feedback.value.load() + fbSum, 0.00001f, 1.0f));
        publishDisp (3, fbSum);

        const float hpSum = modSum (data.hpFreq), lpSum = modSum (data.lpFreq);
        hpSm.setTargetValue (clampTo (data.hpFreq.value.load() + hpSum, 0.00001f, 0.999999f));
        lpSm.setTargetValue (clampTo (data.lpFreq.value.load() + lpSum, 0.00001f, 0.999999f));
        publishDisp (4, hpSum);
        publishDisp (5, lpSum);

        if (snap)
            for (auto* sm : { &fbGainSm, &hpSm, &lpSm })
                sm->setCurrentAndTargetValue (sm->getTargetValue());

        // Each filter control moves one smoother step per block.
        const float hpHz = cutoffHz (SharedTable::hz20to1200, clampTo (hpSm.getNextValue(), 0.00001f, 0.999999f));
        const float lpHz = cutoffHz (SharedTable::hz500to20000, clampTo (lpSm.getNextValue(), 0.00001f, 0.999999f));
        feedbackFilters.setCutoffs (hpHz, lpHz);

        const float mixSum = modSum (data.wetMix);
        const float mix = clampTo (data.wetMix.value.load() + mixSum, 0.000001f, 0.9999999f);
        // power18 shapes the Mix before it reaches the mixer, and the result is capped at 1.
        unitMixer.setWetMixProportion (std::min (1.0f, sharedTable->processSample (SharedTable::power18, mix)));
        publishDisp (7, mixSum);

        const float gainSum = modSum (data.gain);
        const float g = clampTo (data.gain.value.load() + gainSum, 0.000001f, 1.0f);
        // A 24 dB range centred on 0 dB: g = 0.5 is unity, g = 1 is +12 dB (about 3.98), and g
        // near 0 is about -12 dB (0.25).
        outGain.setGainLinear (dbToGain (24.0f * g - 12.0f));
        publishDisp (6, gainSum);

        // The first block after a reset or state load starts at the exact targets.
        if (snap)
            outGain.reset();
    }
    else
    {
        // 4. Power off: the wet part ramps out, the loop keeps running.
        wasOff = true;
        // Only the wet share fades out; the feedback and filter settings keep their last values.
        unitMixer.setWetMixProportion (0.0f);
    }

    // 5. Dry signal, taken before the reverse. After a reset the mix starts at its setting.
    if (needsUpdate.load() && ! poweringOn)
        unitMixer.reset();
    pingPongOn = data.pingPong.load();
    // The flag is cleared only after every reader in this block has seen it.
    takeNeedsUpdate();
    // The dry copy is taken before the reverse rewrites block, so the Mix's dry side stays
    // forwards.
    unitMixer.pushDrySamples (juce::dsp::AudioBlock<const float> (block));

    // 6./7. Reverse.
    if (data.reverse.load())
        processReverse (block);
    else if (reverseWasOn)
        clearReverse();
}

void DlEngineBase::processReverse (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const int n = (int) block.getNumSamples();
    // Only the first two channels run through the reverse.
    const int channels = std::min (2, (int) block.getNumChannels());
    const int len = revLength;
    const float invLen = 1.0f / (float) len;
    const int p = revWritePos;

    for (int ch = 0; ch < channels; ++ch)
    {
        float* buf = revBuffer.getWritePointer (ch);
        float* x = block.getChannelPointer ((size_t) ch);

        int k = p;
        for (int i = 0; i < n; ++i)
        {
            // Writing wraps at len, so the buffer holds the last second of input.
            buf[k] = x[i];
            if (++k == len)
                k = 0;
        }

        // Position k of the window plays buffer[len - k]: the last half window backwards.
        k = p;
        for (int i = 0; i < n; ++i)
        {
            // r mirrors the write index: k = 1 reads buf[len - 1], so playback walks down the
            // buffer while writing walks up.
            const int r = len - k;
            x[i] = reverseWindow ((float) r * invLen) * buf[r];
            if (++k == len)
                k = 0;
        }
    }

    // The 64-bit sum keeps p + n from overflowing before the modulo.
    revWritePos = (int) (((int64_t) p + n) % len);
    reverseWasOn = true;
}

void DlEngineBase::postProcess (const juce::dsp::AudioBlock<float>& block)
{
    auto wet = block;
    // The output gain applies to the wet signal only, before the ducking and the mix.
    outGain.process (juce::dsp::ProcessContextReplacing<float> (wet));

    // Switched off, the ducker forgets its envelope once (not again every block).
    if (duckOn)
        ducker.processBlock (block);
    else if (duckWasOn)
        ducker.reset();
    duckWasOn = duckOn;

    // This needs the dry block that preProcess pushed for the same block.
    unitMixer.mixWetSamples (block);

    // tailState stores the current feedback, filter controls, gain and longest time for
    // getTailSeconds.
    tailState.fbGain = fbGainSm.getCurrentValue();
    tailState.hpCtl = hpSm.getCurrentValue();
    tailState.lpCtl = lpSm.getCurrentValue();
    tailState.gain = outGain.getGainLinear();
    tailState.reversing = reverseWasOn;
    const int last = (int) block.getNumSamples() - 1;
    // An empty block leaves the longest time as it was.
    if (last >= 0)
        tailState.longestSec = std::max (timeChannel (0)[last], timeChannel (1)[last]) / sampleRateF;
}

//==============================================================================
double DlEngineBase::getTailSeconds()
{
    const double rate = tailState.sampleRate.load();
    const auto traits = getLoopTraits();

    // The largest loop gain: feedback amount times the peak of high-pass x low-pass
    // (b / (a + b) for first-order sections with prewarped cutoffs a < b).
    const float fbMax = std::max (tailState.fbGain.load(),
                                  clampTo (data.feedback.value.load() + data.feedback.modulationReach(), 0.00001f, 1.0f));
    const float hpMin = std::min (tailState.hpCtl.load(),
                                  clampTo (data.hpFreq.value.load() - data.hpFreq.modulationReach(), 0.00001f, 0.999999f));
    const float lpMax = std::max (tailState.lpCtl.load(),
                                  clampTo (data.lpFreq.value.load() + data.lpFreq.modulationReach(), 0.00001f, 0.999999f));
    const auto prewarped = [&] (int curve, float control) {
        const float hz = vo::fx::safeCutoff (sharedTable->processSample (curve, control), rate);
        return std::tan (juce::MathConstants<double>::pi * hz / rate);
    };
    const double a = prewarped (SharedTable::hz20to1200, hpMin);
    const double b = prewarped (SharedTable::hz500to20000, lpMax);
    // Example: feedback 0.5 with a = 0.01 and b = 0.5 gives 0.5 x 0.98 = 0.49, times passGain.
    const double loopGain = (double) fbMax * (b / (a + b)) * (double) traits.passGain;
    // A loop that loses no level never decays below the silence level, so the tail is infinite.
    if (loopGain >= 1.0)
        return std::numeric_limits<double>::infinity();

    // The loudest first echo: wet gain, the ping-pong sum of both inputs, a 2x margin.
    const float gainMax = std::max (tailState.gain.load(),
                                    dbToGain (24.0f * clampTo (data.gain.value.load() + data.gain.modulationReach(), 0.000001f, 1.0f) - 12.0f));
    const double first = (double) gainMax * 1.5 * 2.0 * (double) traits.leadGain;
    // These are the passes until the echo falls below -120 dB: first = 0.1 with loopGain 0.5 needs
    // ceil(log(1e-5) / log(0.5)) = 17, plus 1, so 18 passes.
    const double passes = first <= (double) silenceLevel
                              ? 1.0
                              : std::max (1.0, std::ceil (std::log ((double) silenceLevel / first) / std::log (loopGain)) + 1.0);

    // The longest pass through the line, with every time modulation at its top.
    const auto worst = computeTimes (data.time.modulationReach(), data.offset.modulationReach(),
                                     data.lrOffset.modulationReach(), currentBpm(), tailState.maxSec.load());
    const double limit = (double) tailState.limitSec.load();
    const double now = (double) tailState.longestSec.load();
    // Each channel takes the larger of the time in use now and the worst modulated time within the
    // line's limit.
    const double left = std::max (now, std::min ((double) worst.left, limit));
    const double right = std::max (now, std::min ((double) worst.right, limit));
    // Ping-pong echoes cross both channels, so one pass takes the left time plus the right time.
    const double pass = (data.pingPong.load() ? left + right : std::max (left, right)) + traits.passSeconds;

    // A reverse that is on, or still in the tail state, adds its one-second window to the lead.
    const double lead = traits.leadSeconds + (data.reverse.load() || tailState.reversing.load() ? 1.0 : 0.0);
    return lead + passes * pass + 0.25; // filter ring-out and glide margin
}
