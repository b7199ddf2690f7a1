/*
 * Drives the barber-pole flanger processor from the unit's properties. setParamVal stores each
 * incoming value into an atomic or a knob parameter, chosen by the first letter of its name.
 * readControls reads those values back with their modulation and writes them into the processor's
 * fields, pushing each group with update. The remaining overrides prepare, reset, power off, skip
 * silence for and run the processor on audio pieces, and getTailSeconds bounds how long its
 * feedback loop can ring.
 */
#include "BbpFlangerEngine.h"

#include "ModUnitCommon.h"

#include <cmath>

BbpFlangerEngine::BbpFlangerEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, {})
{
    watch (flanger);
    // Filled once here; readControls looks up the free-running rate in this table.
    vo::fx::fillRateTable (rateTable, 0.1f, 2.9f, 64.0f);
    loadUnitStateFromVt (unitVt);
}

void BbpFlangerEngine::setParamVal (const juce::String& name, float value)
{
    // Only the first character is examined, so any name starting with a listed letter lands in
    // that case; other letters are ignored.
    switch (name[0])
    {
        case 'a': takePower (name, value); break;
        // Any value whose truncated integer is not 0 selects 1, so 0.7 stays falling while 1.0 and
        // -1.0 both give rising.
        case 'b': direction = vo::truncToInt (value) == 0 ? 0 : 1; break;
        case 'c': rate.handleParamVals (name, value); break;
        case 'd': depth.handleParamVals (name, value); break;
        case 'e': feedback.handleParamVals (name, value); break;
        case 'f': stereo.handleParamVals (name, value); break;
        case 'g': gain.handleParamVals (name, value); break;
        case 'h': mix.handleParamVals (name, value); break;
        // Clamped into 0..1, with non-finite input falling back to the field's initial value.
        case 'i': highPassBox = vo::clampFinite (value, 0.0f, 1.0f, 0.0f); break;
        case 'j': lowPassBox = vo::clampFinite (value, 0.0f, 1.0f, 0.9f); break;
        case 'k': sync = isOn (value); break;
        default: break;
    }
}

float BbpFlangerEngine::readControls()
{
    flanger.direction = direction.load();
    flanger.tone.setBoxes (*sharedTable, highPassBox.load(), lowPassBox.load());

    // Rate: the modulation offset counts 0.8 times.
    const bool synced = sync.load();
    const auto r = evalKnob (rate, 0);
    // Unsynced, v is clamped to 0.00001..1 before the lookup; synced, it reaches lfoRateHz
    // unclamped, together with the host's bpm.
    const float v = rate.value.load() + modDepthScale * r.m;
    flanger.rate = vo::fx::lfoRateHz (rateTable, synced ? v : vo::clampFinite (v, 0.00001f, 1.0f, 0.00001f), synced,
                                      masterData.bpm.load());
    // update is called after each group of assignments, so rate, then depth, then feedback reach
    // the processor before the next group is set.
    flanger.update();

    // Depth never falls below 0.05: knob 0 gives 0.05, knob 0.5 gives 0.525 and knob 1 gives 1.0.
    flanger.depth = 0.05f + 0.95f * evalKnob (depth, 1).v;
    flanger.update();
    flanger.feedback = flanger.feedbackOf (evalKnob (feedback, 2).v);
    flanger.update();
    // At the full stereo knob the right LFO is offset by half a cycle.
    flanger.setStereoTarget (0.5f * evalKnob (stereo, 3).v);
    flanger.setGainTarget (vo::fx::knobGain (evalKnob (gain, 4).v));
    flanger.mix = evalKnob (mix, 5).v;
    flanger.update();
    // startingAs holds a value only on a start; the processor then settles, told whether the start
    // is a power-on.
    if (const auto start = startingAs())
        flanger.settle (*start == Start::poweredOn);
    return 1.0f;
}

void BbpFlangerEngine::lockToHost (bool afterStart)
{
    // Whether the rate is modulated is passed along so that the helper decides itself whether to
    // follow the host.
    vo::fx::lockPhaseToHost (flanger.phasor, sync.load(), rate.modulated.load(), masterData, afterStart);
}

void BbpFlangerEngine::skipSilence (int numSamples) noexcept
{
    flanger.skipSilence (numSamples);
}

void BbpFlangerEngine::powerOff()
{
    // The wet share drops to 0 and is pushed through update.
    flanger.mix = 0.0f;
    flanger.update();
}

void BbpFlangerEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    // Copied because the replacing context needs a non-const block; the copy still refers to the
    // same sample memory.
    auto own = block;
    flanger.process (juce::dsp::ProcessContextReplacing<float> (own));
}

double BbpFlangerEngine::getTailSeconds()
{
    // Each unit's loop holds at most 6 ms and scales by at most |feedback| per pass
    // (the tanh never adds gain); +12 dB of output gain and the tone filters come on top.
    const float fb = feedback.modulated.load() ? 0.95f : std::abs (flanger.feedbackOf (feedback.value.load()));
    // Modulated feedback counts as the worst case 0.95, and any value is raised to at least 0.15;
    // the extra 0.25 s covers the output gain and tone filters.
    return vo::fx::feedbackTailSeconds (VoBbpFlanger::maxDelayMs * 0.001, std::max (fb, 0.15f)) + 0.25;
}
