/*
 * Gates the signal with an envelope fired from a trigger knob, then applies an output gain. Each
 * block, readControls fires when the trigger reads at or above 0.5 with armed clear, and clears
 * armed once it falls below. fire sets the envelope's times and starts it. processPiece renders
 * the envelope into curve, multiplies every channel by it and runs outGain. powerOff keeps armed
 * in step with the trigger while off.
 */
#include "TrigEnvEngine.h"

#include "effects/FxEngineFrame.h"
#include "engine/SharedFuncs.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float lo = 0.0000001f, hi = 0.9999999f;
} // namespace

TrigEnvEngine::TrigEnvEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, { VoDryWetMixer<float>::linear, 0, false })
{
    loadUnitStateFromVt (unitVt);
}

void TrigEnvEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        case 'b': attackKnob.handleParamVals (name, value); break;
        case 'c': holdKnob.handleParamVals (name, value); break;
        case 'd': decayKnob.handleParamVals (name, value); break;
        case 'e': mixKnob.handleParamVals (name, value); break;
        case 'f': shapeBox = vo::clampFinite (value, 0.0f, 1.0f, 1.0f); break;
        case 'g': gainBox = vo::clampFinite (value, 0.0f, 1.0f, 0.0f); break;
        case 'h': trigger.handleParamVals (name, value); break;
        default: break;
    }
}

float TrigEnvEngine::ratioFromShape (float f) noexcept
{
    // The shape is inverted to 1 - f, with both ends pinned just inside the range. The ratio is
    // 1.9999 x getLogScaledLin (q) + 0.0001, kept above 1e-8.
    const float q = f < lo ? hi : (f > hi ? 0.00000011920929f : 1.0f - f);
    return std::max (0.00000001f, 1.9999f * SharedFuncs::getLogScaledLin (q) + 0.0001f);
}

float TrigEnvEngine::wetShare (float w) noexcept
{
    // NaN and negative sums give lo, and sums above 1 give 1; 0.5 gives 0.5^2.1, about 0.233.
    if (! (w >= 0.0f))
        return lo;
    if (w > 1.0f)
        return 1.0f;
    return std::clamp (std::pow (w, 2.1f), lo, 1.0f);
}

void TrigEnvEngine::prepareUnit (const juce::dsp::ProcessSpec& stereo)
{
    envelope.sampleRate = stereo.sampleRate;
    envelope.recalculateRates();
    outGain.prepare (stereo);
    outGain.setRampDurationSeconds (gainRampSec);
    // curve holds one block; processPiece renders at most that many samples.
    curve.assign ((size_t) stereo.maximumBlockSize, 0.0f);
}

void TrigEnvEngine::resetUnit()
{
    // A sounding envelope falls linearly to 0 within 50 ms (no click at a transport start).
    envelope.startRelease (0.05f);
    // Clearing armed lets a trigger still held high fire again after a reset.
    armed = false;
    outGain.reset();
}

float TrigEnvEngine::readControls()
{
    const float v = evalKnob (trigger, 0, lo, hi).v;
    envelope.targetRatio = ratioFromShape (shapeBox.load());
    outGain.setGainLinear (vo::fx::knobGain (gainBox.load()));

    const float a = evalKnob (attackKnob, 1, lo, hi).v;
    const float h = evalKnob (holdKnob, 2, lo, hi).v;
    const float d = evalKnob (decayKnob, 3, lo, hi).v;
    const float share = wetShare (evalKnob (mixKnob, 4, lo, hi).raw);

    if (v >= 0.5f && ! armed)
        fire (a, h, d);
    else if (v < 0.5f)
        armed = false;
    if (settling())
        outGain.reset();
    return share;
}

void TrigEnvEngine::powerOff()
{
    // Nothing is published or fired while off, but a trigger that falls below 0.5 is armed
    // again, so the next rise fires (a trigger written meanwhile fires at the first powered
    // block; one held high all along does not fire twice).
    if (trigger.value.load() + vo::fx::modOffset (masterData, trigger) < 0.5f)
        armed = false;
}

void TrigEnvEngine::fire (float attack, float hold, float decay) noexcept
{
    armed = true;
    trigger.value = 0.0f; // the engine's copy: an unmodulated trigger fires once per write

    const auto fs = envelope.sampleRate;
    // Attack spans 1..500 ms and decay 5..1000 ms as getLogScaledLin runs from 0 to 1; hold
    // becomes whole samples of that fraction of a second.
    envelope.attackSec = 0.001f * (1.0f + 499.0f * SharedFuncs::getLogScaledLin (attack));
    envelope.decaySec = 0.001f * (5.0f + 995.0f * SharedFuncs::getLogScaledLin (decay));
    envelope.holdSamples = (int) std::floor ((double) SharedFuncs::getLogScaledLin (hold) * fs);
    envelope.sustainLevel = 0.0f;
    envelope.releaseSec = 0.005f;
    envelope.recalculateRates();
    envelope.trigger();
}

void TrigEnvEngine::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    const auto n = (int) std::min (piece.getNumSamples(), curve.size());
    envelope.render (curve.data(), n);
    for (size_t ch = 0; ch < piece.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply (piece.getChannelPointer (ch), curve.data(), n);
    // A copy of the block, because the replacing context needs a non-const block.
    auto own = piece;
    outGain.process (juce::dsp::ProcessContextReplacing<float> (own));
}
