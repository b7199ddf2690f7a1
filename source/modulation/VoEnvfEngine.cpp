/*
 * Implements the envelope follower's audio path. Each process call copies a mono input block into
 * inputBlock, filters it with the filter settings from the previous block, reads the knobs, and
 * turns the block in place into a running RMS level. It then either runs the one-pole follower or
 * fires the VoAHDR2 envelope into the output block, and publishes the result. inputBlock is the
 * one scratch buffer that takeInput, the filter, measureRms and follow or fireEnvelope overwrite
 * in turn, so their order matters. prepare must run first: it sizes that buffer and sets the
 * follower and envelope rates.
 */
#include "VoEnvfEngine.h"

#include "VoSourceClock.h"
#include "engine/SharedFuncs.h"

#include <cmath>

namespace
{
using vo::clock::clampKnob;
using vo::clock::flushed;
using vo::clock::knobCeiling;

// A usable sample rate: NaN and rates of 0 or less read 44100.
double rateOr44100 (double fs) noexcept { return std::isfinite (fs) && fs > 0.0 ? fs : 44100.0; }
} // namespace

VoEnvfEngine::VoEnvfEngine (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoModEngineBase (id, masterTree, md, sharedTables),
      scBlock (md.audioBlockSlots[0])
{
    filter.q = 0.7071f;
    filter.cutoff = 1000.0f;
    filter.update();
    // The envelope's first coefficients are computed with the same ratio that readKnobs writes on
    // every block.
    envelope.targetRatio = targetRatio;
    envelope.recalculateRates();

    // Claim every key this source writes, so that the audio thread only updates them.
    for (int k : { 0, 1, 2, 3, 4, 50 })
        setDisp (k, 0.0f);
}

VoEnvfEngine::~VoEnvfEngine() = default;

void VoEnvfEngine::setParamVal (const juce::String& name, float value)
{
    record.setParamVal (name, value);
}

float VoEnvfEngine::followerCoef (float seconds, float sampleRate) noexcept
{
    // The follower time in samples. For example, 10 ms at 48 kHz gives 480, and exp(-1.0024 / 480)
    // gives a factor of about 0.99791.
    const float span = seconds * sampleRate;
    // A span of one sample or less, and a NaN span, both fail this test and return the one-sample
    // factor.
    if (! (span > 1.0f))
        return 0.367f;
    return juce::dsp::FastMathApproximations::exp (ln0367 / span);
}

float VoEnvfEngine::inputGainOf (float v) noexcept
{
    // A control of 0 gives -24 dB (x 0.0631), 0.5 gives 0 dB (x 1), and 1 gives +24 dB (x 15.85).
    const float db = 48.0f * v - 24.0f;
    return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

void VoEnvfEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    VoModEngineBase::prepare (newSpec);
    // The side-chain view is taken from slot 0 again on every prepare, not only at construction.
    scBlock = masterData.audioBlockSlots[0];

    const double fs = rateOr44100 (newSpec.sampleRate);
    const int maxBlock = (int) newSpec.maximumBlockSize;
    filter.prepare (fs, juce::jmax (1, (int) newSpec.numChannels));
    // The buffer holds at least one sample even when the maximum block size is 0.
    inputBlock.assign ((size_t) juce::jmax (1, maxBlock), 0.0f);
    prepareSliders();

    followerRate = (float) fs;
    envelope.sampleRate = fs;
    // A time constant of 1000 samples at every rate.
    rmsCoef = 1.0f - std::exp (-1.0f / (float) rmsTimeConstantSamples);

    prepareBlk (maxBlock, 1);
    // Clears the scratch buffer, the follower and RMS states, the envelope and the filter for the
    // new settings.
    reset();
}

void VoEnvfEngine::reset()
{
    std::fill (inputBlock.begin(), inputBlock.end(), 0.0f);
    followerState = 0.0f;
    envelope.reset();
    rmsState = 0.0f;
    filter.reset();
    resetSliders();
    outBlock.clear();
}

void VoEnvfEngine::takeInput (const juce::dsp::ProcessContextReplacing<float>& context, int n) noexcept
{
    float* const in = inputBlock.data();
    int taken = 0;

    if (record.sideChain.load())
    {
        if (scBlock.getNumChannels() > 0)
        {
            taken = juce::jmin (n, (int) scBlock.getNumSamples());
            juce::FloatVectorOperations::copy (in, scBlock.getChannelPointer (0), taken);
        }
    }
    else
    {
        const auto& block = context.getInputBlock();
        if (block.getNumChannels() > 0)
        {
            taken = juce::jmin (n, (int) block.getNumSamples());
            juce::FloatVectorOperations::copy (in, block.getChannelPointer (0), taken);
            if (block.getNumChannels() > 1)
            {
                juce::FloatVectorOperations::add (in, block.getChannelPointer (1), taken);
                // The stereo sum is scaled so that two equal channels give about 1.414 times one
                // channel instead of 2.
                juce::FloatVectorOperations::multiply (in, stereoSumGain, taken);
            }
        }
    }

    // A missing or short block reads silence.
    juce::FloatVectorOperations::clear (in + taken, n - taken);

    // Only the copied samples need this check, because the rest were just cleared. Non-finite
    // samples read 0, and the others are limited to plus or minus 1e4.
    for (int i = 0; i < taken; ++i)
        in[i] = vo::clampFinite (std::isfinite (in[i]) ? in[i] : 0.0f, -inputLimit, inputLimit, 0.0f);
}

void VoEnvfEngine::readKnobs() noexcept
{
    const float vIn = clampKnob (record.inGain.value.load() + modulationOf (record.inGain, 0));

    // The makeup gain resets every block, and only the band-pass type raises it. Types outside
    // 1..3 keep the previous block's mix.
    filterMakeup = 1.0f;
    switch (record.filterType.load())
    {
        case 1: mixLP = 1.0f; mixBP = 0.0f; mixHP = 0.0f; break;
        case 2: mixLP = 0.0f; mixBP = 1.0f; mixHP = 0.0f; filterMakeup = bandPassMakeup; break;
        case 3: mixLP = 0.0f; mixBP = 0.0f; mixHP = 1.0f; break;
        default: break;
    }

    const float vFreq = vo::clampFinite (record.filterFreq.value.load() + modulationOf (record.filterFreq, 1), 0.0f, knobCeiling, 0.0f);
    // The modulated control in 0..knobCeiling maps log-scaled onto 20 Hz..22 kHz. This takes
    // effect in the next block, because process filters before calling readKnobs.
    filter.cutoff = SharedFuncs::getLogScaledFilterCutoff (vFreq, 20.0f, 22000.0f);
    filter.update();

    vRise = clampKnob (record.rise.value.load() + modulationOf (record.rise, 2));
    vFall = clampKnob (record.fall.value.load() + modulationOf (record.fall, 3));
    threshold = clampKnob (record.threshold.value.load() + modulationOf (record.threshold, 4));
    envelope.targetRatio = targetRatio;
    gain = inputGainOf (vIn);
}

void VoEnvfEngine::measureRms (int n) noexcept
{
    float* const x = inputBlock.data();
    float s = rmsState;
    for (int i = 0; i < n; ++i)
    {
        // A one-pole mean of the squared input, and each sample is replaced by its square root.
        // For a steady input of 1 starting from 0, s is about 0.632 after 1000 samples, so the
        // output is about 0.795.
        s = (1.0f - rmsCoef) * s + rmsCoef * x[i] * x[i];
        x[i] = std::sqrt (s);
    }
    rmsState = flushed (s);
}

void VoEnvfEngine::follow (float* out, int n) noexcept
{
    const auto& curves = tables.table();
    // The rise and fall times come from the shared curves at the knob values, and their factors
    // are recomputed on every block.
    riseCoef = followerCoef (curves.processSample (SharedTable::envRise, vRise), followerRate);
    fallCoef = followerCoef (curves.processSample (SharedTable::envFall, vFall), followerRate);

    float* const level = inputBlock.data();
    if (gain != 1.0f)
        juce::FloatVectorOperations::multiply (level, gain, n);
    juce::FloatVectorOperations::abs (level, level, n);

    float state = followerState;
    for (int i = 0; i < n; ++i)
    {
        const float x = level[i];
        // The state moves toward x by (1 - factor) of the distance. With state 0, x 1 and factor
        // 0.99791, it becomes 0.00209.
        state = x + (state - x) * (x > state ? riseCoef : fallCoef);
        out[i] = state;
    }
    followerState = flushed (state);
}

void VoEnvfEngine::fireEnvelope (float* out, int n) noexcept
{
    const auto& curves = tables.table();
    // Both the attack and release times follow the Rise knob through separate curves. A decay time
    // of 0 makes an ended attack or hold go straight to the release.
    envelope.attackSec = curves.processSample (SharedTable::envAttack, vRise);
    envelope.releaseSec = curves.processSample (SharedTable::envRelease, vRise);
    envelope.decaySec = 0.0f;
    envelope.decayEndLevel = 1.0f;
    envelope.holdSec = SharedFuncs::getLogScaledLin (vFall);
    // Recomputed on every block, and this also moves a running envelope out of a segment that the
    // new times removed.
    envelope.recalculateRates();

    float* const level = inputBlock.data();
    juce::FloatVectorOperations::multiply (level, gain, n);
    // The peak of the gained RMS level over this block decides the trigger, and an empty block
    // reads 0.
    const float peak = n > 0 ? juce::FloatVectorOperations::findMaximum (level, n) : 0.0f;

    // Every block whose peak reaches the threshold (re)starts the attack from the current value.
    if (peak >= threshold)
        envelope.trigger();

    // Once the envelope is idle, the rest of the block is written as 0.
    envelope.render (out, n);
}

void VoEnvfEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const int n = renderLength (context);

    if (! record.power.load())
    {
        publishOff (n);
        return;
    }

    takeInput (context, n);

    // The filter settings are those that the previous block's knobs set.
    if (record.filterType.load() > 0)
    {
        filter.process (0, inputBlock.data(), n, mixLP, mixBP, mixHP);
        filter.flushStates();
        if (filterMakeup != 1.0f)
            juce::FloatVectorOperations::multiply (inputBlock.data(), filterMakeup, n);
    }

    // Read before the knobs, and kept for updateDispSig to choose which value to display.
    dynamic = record.dynamicMode.load();
    readKnobs();
    measureRms (n);

    // With no output channel nothing is rendered, but the block is still published.
    float* const out = outBlock.getNumChannels() > 0 ? outBlock.getChannelPointer (0) : nullptr;
    if (out != nullptr)
    {
        if (dynamic)
            fireEnvelope (out, n);
        else
            follow (out, n);
    }

    publishRendered (modId, n);
}

void VoEnvfEngine::updateDispSig()
{
    const float v = dynamic ? envelope.getValue() : followerState;
    // Shows the envelope value in dynamic mode and the follower state otherwise, limited to
    // 0..knobCeiling, with non-finite values reading 0.
    setDisp (50, vo::clampFinite (v, 0.0f, knobCeiling, 0.0f));
}
