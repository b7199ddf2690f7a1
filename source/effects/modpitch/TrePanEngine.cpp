/*
 * Drives the tremolo/auto-pan processor VoTrePan. setParamVal stores the properties. readControls
 * sets the wave, rate, depth, shape, start position, offset and gain before each piece, and
 * publishes the wave and the base knob values to the display. When synced, the rate follows the
 * host's bpm, and lockToHost ties the phasor to the host's position.
 */
#include "TrePanEngine.h"

#include "ModUnitCommon.h"

#include <cmath>

TrePanEngine::TrePanEngine (int id, juce::ValueTree& masterTree, MasterData& md)
    : FxUnitFrame (id, masterTree, md, {})
{
    watch (trePan);
    loadUnitStateFromVt (unitVt);
}

float TrePanEngine::freeRateHz (float x) noexcept
{
    // x = 0 gives 0.05 Hz, x = 1 gives 20 Hz, and x = 0.5 gives 0.05 + 19.95 x 8.80 / 95 ≈ 1.90
    // Hz.
    return 0.05f + 19.95f * (std::pow (96.0f, vo::clamp01 (x)) - 1.0f) / 95.0f;
}

void TrePanEngine::setParamVal (const juce::String& name, float value)
{
    switch (name[0])
    {
        // Here takePower's result is not needed, because the case ends anyway.
        case 'a': takePower (name, value); break;
        case 'b': sync = isOn (value); break;
        case 'c': rate.handleParamVals (name, value); break;
        case 'd': depth.handleParamVals (name, value); break;
        case 'e': shape.handleParamVals (name, value); break;
        case 'f': startPos.handleParamVals (name, value); break;
        case 'g': lrOffset.handleParamVals (name, value); break;
        case 'h': gain.handleParamVals (name, value); break;
        case 'i': wave = vo::fx::clampIndex (vo::truncToInt (value), VoTrePan::numWaves); break;
        default: break;
    }
}

float TrePanEngine::readControls()
{
    trePan.setWave (wave.load());
    publishDisp (51, (float) wave.load());

    const bool synced = sync.load();
    const auto r = evalKnob (rate, 0, 0.0f, 1.0f);
    // A synced rate turns the knob into a tempo division's Hz at the host's bpm. A free rate uses
    // the curve above.
    trePan.setRateTarget (synced ? CalcUtils::getSyncedRateHz2 (r.v, masterData.bpm.load()) : freeRateHz (r.v));

    publishDisp (55, depth.value.load());
    // The 0.75 power raises low settings. For example, a depth of 0.5 gives a wet share of about
    // 0.59.
    trePan.setWet (std::pow (evalKnob (depth, 1).v, 0.75f));
    publishDisp (54, shape.value.load());
    trePan.setShape (evalKnob (shape, 2).v);
    publishDisp (53, startPos.value.load());
    trePan.setStartPosition (evalKnob (startPos, 3).v);
    publishDisp (52, lrOffset.value.load());
    trePan.setOffsetTarget (evalKnob (lrOffset, 4).v);
    trePan.setGainTarget (vo::fx::knobGain (evalKnob (gain, 5).v));
    // Settling fades in only after a power-on start.
    if (const auto start = startingAs())
        trePan.settle (*start == Start::poweredOn);
    return 1.0f;
}

void TrePanEngine::lockToHost (bool afterStart)
{
    vo::fx::lockPhaseToHost (trePan.phasor, sync.load(), rate.modulated.load(), masterData, afterStart);
}

void TrePanEngine::skipSilence (int numSamples) noexcept
{
    trePan.skipSilence (numSamples);
}

void TrePanEngine::processPiece (const juce::dsp::AudioBlock<float>& block)
{
    auto own = block;
    trePan.process (juce::dsp::ProcessContextReplacing<float> (own));
}

void TrePanEngine::publishDisplay (int, bool)
{
    // Key 50 is set to 1 after every block, whatever the arguments.
    publishDisp (50, 1.0f);
}
