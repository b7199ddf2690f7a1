#include "PlateReverbBase.h"

#include "core/Intake.h"
#include "effects/FxCommon.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double mixerRampSeconds = 0.05;      // the unit mixer's volume ramps
constexpr double preDelayGlideSeconds = 0.03;  // the diffuser's pre-delay glide
constexpr double diffuserSamples = 139.0 + 107.0 + 379.0 + 277.0;

// Level, relative to the input, that the tank's output stays below under a sustained
// full-scale input at unity output gain: the five output taps per channel (x 0.6) and
// the build-up of a recirculating loop, counted as if the decay were at least 0.9, plus
// 3 dB for the unit's own stages after the tank (a tremolo or chorus mixer).
double headroomDb (double c) noexcept
{
    const auto loop = std::max (c, 0.9);
    return 20.0 * std::log10 (3.0) + 20.0 * std::log10 (1.0 / (1.0 - loop * loop)) + 3.0;
}
} // namespace

PlateReverbBase::PlateReverbBase (int id, juce::ValueTree& masterTree, MasterData& md, Letters l, MixCurve curve)
    : VoFxEngineBase (id, masterTree, md),
      letters (l),
      mixCurve (curve)
{
    mixer.setMixingRule (VoDryWetMixer<float>::squareRoot3dB);
}

//==============================================================================
float PlateReverbBase::decayFromControl (float x) noexcept
{
    return 0.11f + 0.8895f * std::pow (clampControl (x), 0.4f);
}

float PlateReverbBase::outputGainFromControl (float j) noexcept
{
    const auto db = 24.0f * vo::clamp01 (j) - 12.0f;
    return juce::Decibels::decibelsToGain (db, -100.0f);
}

PlateReverbBase::Modulated PlateReverbBase::readParam (const MyParam<float>& p, int key) noexcept
{
    const float value = p.value.load();
    return { value, evalKnob (p, key).m };
}

float PlateReverbBase::cutoffFromTable (int table, float s) const noexcept
{
    const auto hz = sharedTable->processSample (table, s);
    return vo::clampFinite (hz, 1.0f, lowPassLimit, lowPassLimit);
}

float PlateReverbBase::wetShare (float x) const noexcept
{
    if (mixCurve == MixCurve::table)
        return vo::clamp01 (sharedTable->processSample (SharedTable::power21, vo::clampFinite (x, 0.000001f, 0.9999999f, 0.000001f)));

    if (! (x >= 0.000001f))
        return 0.0000001f;
    if (x > 0.9999999f)
        return 0.99999976f;
    return vo::clampFinite (std::pow (x, 2.1f), 0.0000001f, 0.9999999f, 0.0000001f);
}

//==============================================================================
void PlateReverbBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();

    const auto stereo = vo::fx::stereoSpec (spec);
    const auto fs = stereo.sampleRate;
    // The first-order filters stay below Nyquist at every rate (at 32 kHz the curve's
    // 20 kHz would lie above it).
    lowPassLimit = (float) std::min (0.495 * fs, 20000.0);

    tailRate = (float) fs;
    tailBlock = (int) stereo.maximumBlockSize;
    highPass.prepare (fs);
    lowPass.prepare (fs);
    diffuser.prepare (stereo);
    tank.prepare (stereo);
    outputGain.prepare (stereo);
    mixer.prepare (stereo);
    mixer.setDryBlock (workBlk5);
    prepareExtra (stereo);
    ducker.prepare (stereo);

    outputGain.setRampDurationSeconds (gainRampSec);
    // The mixer starts at the stored mix, so a new unit's dry signal does not dip. The
    // output gain and the tank's decay start from their initial values and glide to the
    // unit's settings in the first blocks (a new unit fades in).
    mixer.setWetMixProportion (power.load() ? wetShare (mixControl.value.load()) : 0.0f);
    restartState();
    settleOnNextBlock = false;
}

void PlateReverbBase::reset()
{
    restartState();
    settleOnNextBlock = true;
    needsUpdate = true;
}

void PlateReverbBase::restartState() noexcept
{
    const auto fs = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    const auto steps = vo::fx::rampSteps (0.0004, fs);
    highPassSmoother.reset (steps);
    lowPassSmoother.reset (steps);
    highPass.setCutoffFrequency (cutoffFromTable (SharedTable::hz20to1300, highPassSmoother.getCurrentValue()));
    lowPass.setCutoffFrequency (cutoffFromTable (SharedTable::hz300to20000, lowPassSmoother.getCurrentValue()));

    highPass.reset();
    lowPass.reset();
    diffuser.restart();
    tank.restart();
    outputGain.reset();
    mixer.reset();
    ducker.reset();
    resetExtra();
}

void PlateReverbBase::setParamVal (const juce::String& name, float value)
{
    const auto letter = name[0];
    switch (letter)
    {
        case 'a': power = vo::isOn (value); return;
        case 'b': preDelay.handleParamVals (name, value); return;
        case 'c': damping.handleParamVals (name, value); return;
        case 'd': decay.handleParamVals (name, value); return;
        case 'e': highPassControl.handleParamVals (name, value); return;
        case 'f': lowPassControl.handleParamVals (name, value); return;
        case 'g': mixControl.handleParamVals (name, value); return;
        default: break;
    }

    if (letter == letters.duckSensitivity)
        duckSensitivity = vo::clamp01 (value);
    else if (letter == letters.duckRelease)
        duckRelease = vo::clampFinite (value, 0.0f, 1.0f, 0.5f);
    else if (letter == letters.outputGain)
        outputGainControl = vo::clampFinite (value, 0.0f, 1.0f, 0.5f);
    else
        setExtraParam (letter, name, value);
}

//==============================================================================
void PlateReverbBase::updateSharedControls() noexcept
{
    diffuser.setPreDelay (clampControl (readParam (preDelay, 0).sum()));
    tank.setDamp (clampControl (readParam (damping, 1).sum()));
    tank.setDecay (decayFromControl (readParam (decay, 2).sum()));

    // The cutoffs move one step per block.
    highPassSmoother.setTargetValue (clampControl (readParam (highPassControl, 3).sum()));
    highPass.setCutoffFrequency (cutoffFromTable (SharedTable::hz20to1300, highPassSmoother.getNextValue()));
    lowPassSmoother.setTargetValue (clampControl (readParam (lowPassControl, 4).sum()));
    lowPass.setCutoffFrequency (cutoffFromTable (SharedTable::hz300to20000, lowPassSmoother.getNextValue()));

    mixer.setWetMixProportion (wetShare (readParam (mixControl, 5).sum()));
    outputGain.setGainLinear (outputGainFromControl (outputGainControl.load()));
}

void PlateReverbBase::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    const auto n = (int) block.getNumSamples();
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        vo::fx::limitInput (block.getChannelPointer (ch), n);
    if (block.getNumChannels() < 2 || n == 0)
        return;

    if (power.load())
    {
        updateSharedControls();
        updateExtra();
        takeNeedsUpdate();
    }
    else
    {
        wasOff = true;
        mixer.setWetMixProportion (0.0f);
    }
    beginBlockExtra();

    // After a reset every glide starts at the value that this block's controls (and their
    // modulation) ask for, not at what the last block before the reset asked for: the
    // same settings then always give the same output. Nothing has run since the reset, so
    // clearing again loses nothing.
    if (settleOnNextBlock)
    {
        restartState();
        settleOnNextBlock = false;
    }

    const auto sensitivity = duckSensitivity.load();
    const bool duck = sensitivity > 0.0f;
    if (duck)
        ducker.setControls (sensitivity, duckRelease.load());

    // Pieces fit the ducker's gain block and the shared dry store.
    vo::fx::forEachPiece (block, 2, vo::fx::chunkLimit (spec, workBlk5), [this, duck] (auto piece) { processPiece (piece, duck); });

    if (duck)
        duckingActive = true;
    else if (duckingActive)
    {
        ducker.reset();
        duckingActive = false;
    }

    // Decaying filter states end in exact zeros.
    highPass.snapToZero();
    lowPass.snapToZero();
    sanitise (block.getSubsetChannelBlock (0, 2));
}

void PlateReverbBase::advanceWhileResting (int numSamples) noexcept
{
    vo::fx::forEachPieceLength (numSamples, vo::fx::chunkLimit (spec, workBlk5), [this] (int n) {
        skipExtra (n);
        tank.skipSilence (n);
    });
}

bool PlateReverbBase::keepsRunningInSilence() const noexcept
{
    return tank.isGliding() || highPassSmoother.isSmoothing() || lowPassSmoother.isSmoothing() || extraGliding();
}

void PlateReverbBase::processPiece (juce::dsp::AudioBlock<float> piece, bool duck) noexcept
{
    if (duck)
        ducker.pushSourceSamples (piece);
    mixer.pushDrySamples (piece);

    processBeforeReverb (piece);

    // High-pass and low-pass per channel and the mono sum, fused into the diffuser's loop.
    auto* left = piece.getChannelPointer (0);
    auto* right = piece.getChannelPointer (1);
    const auto n = (int) piece.getNumSamples();
    using OnePole = PlateOnePole<2>;
    const auto gh = highPass.coefficient(), gl = lowPass.coefficient();
    float h0 = highPass.states()[0], h1 = highPass.states()[1], s0 = lowPass.states()[0], s1 = lowPass.states()[1];
    diffuser.processMonoFrom (left, n, [&] (int i)
                              {
                                  const auto l = OnePole::lowPassStep (gl, s0, left[i] - OnePole::lowPassStep (gh, h0, left[i]));
                                  const auto r = OnePole::lowPassStep (gl, s1, right[i] - OnePole::lowPassStep (gh, h1, right[i]));
                                  return (vo::fx::limitInput (l) + vo::fx::limitInput (r)) * 0.707f;
                              });
    highPass.states() = { h0, h1 };
    lowPass.states() = { s0, s1 };
    std::copy (left, left + n, right);

    processAfterDiffuser (piece);
    juce::dsp::ProcessContextReplacing<float> ctx (piece);
    tank.process (ctx);
    outputGain.process (ctx);
    processAfterReverb (piece);

    if (duck)
        ducker.processBlock (piece);
    mixer.mixWetSamples (piece);
}

//==============================================================================
double PlateReverbBase::getTailSeconds()
{
    if (! power.load())
        return mixerRampSeconds;

    const auto fs = (double) tailRate.load();

    // The highest decay and pre-delay the controls and their modulation can reach.
    const auto c = (double) decayFromControl (decay.value.load() + decay.modulationReach());
    const auto x = clampControl (preDelay.value.load() + preDelay.modulationReach());
    const auto preDelaySeconds = 0.5 * (std::pow (20.0, (double) x) - 1.0) / 19.0;

    // The tank's decay glides one step per block (floor(0.0007 fs) blocks): count the
    // whole glide as extra time at the earlier decay.
    const auto glideSeconds = 0.0007 * (double) tailBlock.load() + preDelayGlideSeconds;

    const auto gainDb = 24.0 * (double) vo::clamp01 (outputGainControl.load()) - 12.0;
    const auto startDb = gainDb + headroomDb (c);
    const auto dbPerSample = -40.0 * std::log10 (c) / slowestHalfLoopSamples;
    const auto decaySeconds = (startDb + 120.0) / dbPerSample / fs;

    const auto transitSeconds = (diffuserSamples + 2.0 * slowestHalfLoopSamples) / fs;
    return preDelaySeconds + glideSeconds + transitSeconds + mixerRampSeconds + extraTailSeconds() + decaySeconds;
}
