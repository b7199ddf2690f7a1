#include "TapeStpEngine.h"

#include "BufferUnitCommon.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float minStopSeconds = 0.005f;
constexpr float openCutoffHz = 20000.0f;
constexpr float fadeStart = 0.9f;
constexpr float fadeSpan = 1.0f - fadeStart; // the tape fades out while S runs from 0.9 to 1
} // namespace

TapeStpEngine::TapeStpEngine (int unitId, juce::ValueTree& masterTree, MasterData& md)
    : VoFxEngineBase (unitId, masterTree, md)
{
    mixer.setMixingRule (VoDryWetMixer<float>::balanced);
    mixer.setWetMixProportion (0.0f);
    for (auto& lp : lowpass)
        lp.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
    loadUnitStateFromVt (unitVt);
}

TapeStpEngine::~TapeStpEngine() = default;

//==============================================================================
void TapeStpEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    const auto stereo = vo::fx::stereoSpec (newSpec);
    sampleRate = (float) stereo.sampleRate;

    mixer.prepare (stereo);
    mixer.setDryBlock (workBlk5);
    chunkLen = vo::fx::chunkLimit (stereo, workBlk5);

    for (auto& lp : lowpass)
    {
        lp.prepare ({ stereo.sampleRate, stereo.maximumBlockSize, 1 });
        lp.setCutoffFrequency (vo::fx::safeCutoff (openCutoffHz, sampleRate));
    }

    // The tape holds the longest stop at any tempo: the delay never exceeds T / 2.
    tape.allocate (2, vo::buffer::bufferSamples (sampleRate));

    curve.assign (stereo.maximumBlockSize, 0.0f);
    for (auto& s : speed)
        s.reset (speedSmoothSteps);

    reset();
}

void TapeStpEngine::reset()
{
    tape.clear();
    mixer.setWetMixProportion (0.0f);
    mixer.reset();
    for (auto& lp : lowpass)
        lp.reset();
    for (auto& s : speed)
        s.setCurrentAndTargetValue (s.getTargetValue());

    curveRamp.setCurrentAndTargetValue (curveRamp.getTargetValue());
    triggerOn = false;
    stopping = false; // a trigger still held restarts the stop from full speed
    needsUpdate = true;
}

void TapeStpEngine::setDryBlk (juce::dsp::AudioBlock<float>& blk)
{
    mixer.setDryBlock (blk);
    if (chunkLen > 0)
        chunkLen = vo::fx::chunkLimit (spec, blk);
}

void TapeStpEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': power = vo::isOn (value); break;
        case 'b': sync = vo::isOn (value); break;
        case 'c': timeParam.handleParamVals (name, value); break;
        case 'd': stopParam.handleParamVals (name, value); break;
        default: break;
    }
}

double TapeStpEngine::getTailSeconds()
{
    const bool mayStop = stopping || stopParam.modulated.load() || vo::buffer::triggerIsOn (stopParam.value.load());
    if (mayStop)
    {
        // A sample entering the tape is read back within one stop time, at the latest when
        // the read head stands still; then the mixer's ramp.
        const float bpm = vo::buffer::tempoOf (masterData);
        const float longest = sync.load() ? stopTimeFor (1.0f, true, bpm) : maxFreeSeconds;
        return (double) juce::jmax (longest, stopTime) + 0.06;
    }
    return mixer.isRamping() ? 0.06 : 0.0;
}

float TapeStpEngine::stopTimeFor (float y, bool synced, float bpm) const noexcept
{
    if (synced)
    {
        // Divisions "1/64" (index 2) .. "1/1" (index 17).
        const int index = y < 1.0e-5f ? 2 : (y > 0.999999f ? 17 : 2 + vo::truncToInt (15.5f * y));
        const float t = CalcUtils::getSyncedDelayTime3 (index, 1.0f / bpm);
        return juce::jlimit (minStopSeconds, vo::buffer::maxTimeFor (bpm), t);
    }

    const float x = vo::clampFinite (y, 1.0e-5f, 0.999999f, 1.0e-5f);
    return minStopSeconds + (maxFreeSeconds - minStopSeconds) * sharedTable->processSample (SharedTable::logLin20, x);
}

//==============================================================================
void TapeStpEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (curve.empty()) // not prepared
    {
        sanitise (block);
        return;
    }
    vo::fx::forEachPiece (block, block.getNumChannels(), chunkLen, [this] (const juce::dsp::AudioBlock<float>& b) { processChunk (b); });
}

void TapeStpEngine::processChunk (const juce::dsp::AudioBlock<float>& block)
{
    const bool powered = checkPower (power.load());
    takeNeedsUpdate(); // everything below is computed from the settings in every block

    if (! powered)
        mixer.setWetMixProportion (0.0f);
    else
    {
        const float stopMod = vo::fx::modOffset (masterData, stopParam);
        triggerOn = vo::buffer::triggerIsOn (stopParam.value.load() + stopMod);
        publishDisp (0, stopMod);

        const float timeMod = vo::fx::modOffset (masterData, timeParam);
        publishDisp (1, timeMod);

        if (triggerOn && ! stopping)
            startStop (timeMod, vo::buffer::tempoOf (masterData));
        else if (! triggerOn && stopping)
        {
            stopping = false;
            mixer.setWetMixProportion (0.0f);
        }
    }

    // Settled on the dry side the output is the dry signal itself: the tape is not needed.
    // Nothing of it is carried into the next stop (which starts at delay 0 with fresh
    // filter and speed states), so it may rest meanwhile.
    if (mixer.getTargetGains().wet == 0.0f && ! mixer.isRamping())
    {
        sanitise (block);
        return;
    }

    mixer.pushDrySamples (block);
    fillCurve ((int) block.getNumSamples());
    runTape (block);
    mixer.mixWetSamples (block);
    sanitise (block);
}

void TapeStpEngine::startStop (float timeMod, float bpm)
{
    stopTime = stopTimeFor (timeParam.value.load() + timeMod, sync.load(), bpm);
    stopping = true;

    // S = ramp^2 with the ramp running from 0 to 1 over T.
    curveRamp.reset (juce::jmax (1, (int) std::floor (stopTime * sampleRate)));
    curveRamp.setCurrentAndTargetValue (0.0f);
    curveRamp.setTargetValue (1.0f);

    for (auto& s : speed)
        s.setCurrentAndTargetValue (0.0f);
    for (auto& lp : lowpass)
    {
        lp.reset();
        lp.setCutoffFrequency (vo::fx::safeCutoff (openCutoffHz, sampleRate));
    }

    mixer.setWetMixProportion (1.0f); // the mixer's own ramp crossfades from dry to tape
}

void TapeStpEngine::fillCurve (int n) noexcept
{
    if (! curveRamp.isSmoothing())
    {
        const float r = curveRamp.getTargetValue();
        std::fill (curve.begin(), curve.begin() + n, r * r);
        return;
    }

    for (int j = 0; j < n; ++j)
    {
        const float r = curveRamp.getNextValue(); // takes its target exactly on the last step
        curve[(size_t) j] = r * r;
    }
}

void TapeStpEngine::runTape (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const int n = (int) block.getNumSamples();
    const int numCh = (int) juce::jmin ((size_t) 2, block.getNumChannels());
    const float delayPerS = stopTime * sampleRate * 0.5f;

    for (int ch = 0; ch < numCh; ++ch)
    {
        float* d = block.getChannelPointer ((size_t) ch);
        float* mem = tape.channel (ch);
        auto& smoother = speed[(size_t) ch];
        auto& lp = lowpass[(size_t) ch];

        for (int j = 0; j < n; ++j)
        {
            const float s = curve[(size_t) j];
            const float fade = s > fadeStart ? (1.0f - s) / fadeSpan : 1.0f; // exactly 0 at S = 1

            smoother.setTargetValue (s);
            const float b = smoother.getNextValue();
            if (j % cutoffInterval == 0)
                lp.setCutoffFrequency (vo::fx::safeCutoff (openCutoffHz - openCutoffHz * b, sampleRate));

            const int at = tape.frameIndex (j);
            mem[at] = sanitise (d[j]) * fade;
            d[j] = lp.processSample (0, tape.read (mem, at, tape.tap (s * delayPerS))) * fade;
        }
    }
    tape.advance (n);
}
